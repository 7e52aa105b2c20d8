/*
 * Notes the game time a sprite is made and derives its age.
 */
#include "platform/Sprite.h"

namespace sw {

void SpriteRenderer::Created() { born_ = GameSeconds(); }

float SpriteRenderer::Age() const { return static_cast<float>(GameSeconds() - born_); }

}  // namespace sw
