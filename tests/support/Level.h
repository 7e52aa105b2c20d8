#pragma once

#include <string>

#include "content/ManagerTemplate.h"
#include "flow/Barlife.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "support/Harness.h"

namespace sw::test {

// The scene objects every level component expects: "Manage", the HUD "Barlife", the shared audio
// objects and a camera. Started by the first Step; no scene is loaded, so the manager's splash
// finds no "Menu" and the level stays.
class LevelHarness : public Harness {
 public:
  LevelHarness() {
    Build([this](World& w) {
      ObjectRef camera = w.Create("Main Camera");
      camera->transform.SetPosition({0, -1.75f, -10});
      camera->Add<Camera>().orthographicSize = 10.5f;
      manageObject = BuildManager(w);
      ObjectRef hud = w.Create(std::string(vocab::name::Barlife));
      hud->Add<Slider>();
      Barlife& bar = hud->Add<Barlife>();
      (void)bar;
      w.Create("Score")->Add<Text>();
      for (std::string_view name : {vocab::name::Collisionaudio, vocab::name::Rocketaudio,
                                    vocab::name::Levelaudio, vocab::name::Bulletaudio})
        w.Create(std::string(name))->Add<AudioSource>(std::string(name));
      return ObjectRef();
    });
    ObjectRef score = world.Find("Score");
    world.Find(vocab::name::Barlife)->Get<Barlife>()->Scorelevel = score->GetRef<Text>();
    Step();
    manage = manageObject->GetRef<Manage>();
    log.Clear();  // the splash's "no scene named Menu" is not the test's business
  }

  AudioSource& Audio(std::string_view name) { return *world.Find(name)->Get<AudioSource>(); }
  Barlife& Hud() { return *world.Find(vocab::name::Barlife)->Get<Barlife>(); }

  ObjectRef manageObject;
  Ref<Manage> manage;
};

}  // namespace sw::test
