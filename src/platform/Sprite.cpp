#include "platform/Sprite.h"

#include "platform/World.h"

namespace sw {

void SpriteRenderer::Created() { born_ = GetWorld().GameSeconds(); }

float SpriteRenderer::Age() const { return static_cast<float>(GetWorld().GameSeconds() - born_); }

}  // namespace sw
