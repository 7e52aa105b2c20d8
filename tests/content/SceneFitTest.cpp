// The Play scene on screens of every shape: the whole field in view, the HUD above it.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdNetwork.h"
#include "content/Scenes.h"
#include "flow/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

TEST(SceneFit, EveryShapeShowsTheWholeFieldWithTheHudAboveIt) {
  const Vec2 screens[] = {{1080, 2400}, {1080, 2520}, {1080, 1920}, {1536, 2048}, {1920, 1080},
                          {720, 1280}};
  for (const Vec2 screen : screens) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    Harness h;
    h.world.SetScreenSize(screen);
    ads::NetworkOf(h.world).Configure(ads::Fill::Off, 0);
    RegisterScenes(h.world);
    h.world.OpenScene(vocab::scene::Start);
    h.StepSeconds(3.6);  // the splash, then the menu
    h.world.LoadScene(vocab::scene::Play);
    h.Step(2);
    const Camera& camera = *h.world.MainCamera();
    const float slack = 0.5f;  // pixels of rounding
    for (Vec3 corner : {Vec3{-5.5f, -11.5f, 0}, Vec3{5.5f, -11.5f, 0}, Vec3{-5.5f, 8, 0},
                        Vec3{5.5f, 8, 0}}) {
      const Vec2 p = camera.WorldToScreen(corner);
      EXPECT_GE(p.x, -slack) << corner.x << "," << corner.y;
      EXPECT_LE(p.x, screen.x + slack) << corner.x << "," << corner.y;
      EXPECT_GE(p.y, -slack) << corner.x << "," << corner.y;
      EXPECT_LE(p.y, screen.y + slack) << corner.x << "," << corner.y;
    }
    // The field fills the screen along its tighter side.
    const Vec2 low = camera.WorldToScreen({-5.5f, -11.5f, 0});
    const Vec2 high = camera.WorldToScreen({5.5f, 8, 0});
    EXPECT_TRUE(std::abs((high.x - low.x) - screen.x) < 1 || low.y > screen.y - 1)
        << "neither the width nor the bottom is used";

    // Every HUD element ends above the top of the field.
    const float fieldTop = camera.WorldToScreen({0, 8, 0}).y;
    for (const char* name : {"Score", "Level label", "Pause", "Boss name", "Boss life",
                             vocab::name::Barlife.data()}) {
      const std::vector<ObjectRef> found = h.Named(name);  // the boss bar waits hidden
      ASSERT_EQ(found.size(), 1u) << name;
      const ObjectRef& o = found[0];
      UiRect rect;
      if (const auto* t = o->Get<Text>()) rect = t->rect;
      if (const auto* s = o->Get<Slider>()) rect = s->rect;
      if (const auto* i = o->Get<Image>()) rect = i->rect;
      const ScreenBox box = Place(rect, screen);
      EXPECT_LE(box.y + box.h, fieldTop + slack) << name;
      EXPECT_GE(box.x, -slack) << name;
      EXPECT_LE(box.x + box.w, screen.x + slack) << name;
    }
  }
}

}  // namespace
}  // namespace sw::test
