// A bonus item names itself the first time a player sees one of its kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Bonuses.h"
#include "display/Callout.h"
#include "display/FirstSight.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Settings.h"
#include "platform/Template.h"
#include "platform/Ui.h"
#include "progress/Teaching.h"
#include "support/Harness.h"
#include "support/TempFolder.h"

namespace sw::test {
namespace {

// The director's order of the items.
enum Kind { kLife, kGun, kStar, kRocket };

// An empty field with the camera and canvas of a level, as its own scene, so that a test can
// also load it again.
class Field {
 public:
  explicit Field(Harness& harness) : h(harness) {
    h.world.RegisterScene("Field", [](World& w) {
      ObjectRef camera = w.Create("Main Camera");
      camera->transform.SetPosition({0, -1.75f, -10});
      camera->Add<Camera>().orthographicSize = 10.5f;
      w.Create(std::string(vocab::name::Canvas));
    });
    h.world.OpenScene("Field");
    h.Step();
  }

  ObjectRef Drop(Kind kind, float x) {
    return h.world.Spawn(items[kind], {x, rules::field::kItemEntry, 0});
  }
  std::vector<ObjectRef> Names() const { return h.Named("Item name"); }
  // Steps until the item is gone or `seconds` have passed; the most names seen at once.
  std::size_t Watch(const ObjectRef& item, double seconds) {
    std::size_t most = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60) && item; ++i) {
      h.Step();
      most = std::max(most, Names().size());
    }
    return most;
  }
  ScreenBox Box(const ObjectRef& name) const {
    return Place(name->Get<Text>()->rect, h.world.ScreenSize());
  }
  Vec2 OnScreen(Vec3 at) const { return h.world.MainCamera()->WorldToScreen(at); }

  Harness& h;
  std::vector<Template> items = content::BonusItems();
};

// Steps for the item to fall from where it enters to fully below the top of the field.
constexpr double kIntoView = (rules::field::kItemEntry - rules::field::kTop + 0.5) / 2 + 0.05;

TEST(FirstSight, EachKindNamesItselfOnceWithItsPickupWords) {
  struct Case {
    Kind kind;
    const char* says;
    std::string_view key;
  };
  const Case cases[] = {{kLife, "LIFE +100", progress::kSeenLifeKey},
                        {kGun, "GUN +1", progress::kSeenGunKey},
                        {kStar, "STAR SHOT", progress::kSeenStarKey},
                        {kRocket, "ROCKETS", progress::kSeenRocketKey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Harness h;
    Field f(h);
    const ObjectRef first = f.Drop(c.kind, 2);
    h.StepSeconds(kIntoView - 0.2);
    EXPECT_TRUE(f.Names().empty()) << "not while it is still above the field";
    EXPECT_FALSE(progress::IsSet(h.settings, c.key));
    h.StepSeconds(0.2);
    ASSERT_EQ(f.Names().size(), 1u);
    const Text& words = *f.Names().front()->Get<Text>();
    EXPECT_EQ(words.text, c.says);
    EXPECT_EQ(words.text, first->Get<PickupName>()->name) << "the words of its pickup callout";
    EXPECT_TRUE(progress::IsSet(h.settings, c.key));

    // For a moment only; the item falls on without it.
    h.StepSeconds(ItemName::kSeconds);
    EXPECT_TRUE(f.Names().empty());
    ASSERT_TRUE(first);

    // The next of its kind says nothing all the way down; the other kinds are not yet seen.
    EXPECT_EQ(f.Watch(f.Drop(c.kind, -1), 15), 0u);
    for (const Case& other : cases) {
      if (other.kind != c.kind) {
        EXPECT_FALSE(progress::IsSet(h.settings, other.key)) << other.key;
      }
    }
  }
}

TEST(FirstSight, TheNameKeepsBesideItsItemOnTheSideTowardsTheMiddle) {
  for (const float x : {3.5f, -3.5f, 0.0f}) {
    SCOPED_TRACE(x);
    Harness h;
    Field f(h);
    const ObjectRef item = f.Drop(kGun, x);
    h.StepSeconds(kIntoView);
    ASSERT_EQ(f.Names().size(), 1u);
    for (int i = 0; i < 3; ++i) {
      const Vec3 p = item->transform.Position();
      const ScreenBox box = f.Box(f.Names().front());
      const Vec2 centre = f.OnScreen(p);
      const Vec2 left = f.OnScreen({p.x - ItemName::kGap, p.y, p.z});
      const Vec2 right = f.OnScreen({p.x + ItemName::kGap, p.y, p.z});
      if (x > 0) {
        EXPECT_EQ(f.Names().front()->Get<Text>()->rect.anchor.x, 1) << "words end by it";
        EXPECT_NEAR(box.x + box.w, left.x, 1.0f);
      } else {
        EXPECT_EQ(f.Names().front()->Get<Text>()->rect.anchor.x, 0) << "words start by it";
        EXPECT_NEAR(box.x, right.x, 1.0f);
      }
      // Level with the item as it falls, drifting up a little.
      EXPECT_LE(box.Centre().y, centre.y + 0.5f);
      EXPECT_GE(box.Centre().y, f.OnScreen({p.x, p.y + ItemName::kRise, p.z}).y - 0.5f);
      h.StepSeconds(0.5);
    }
  }
}

TEST(FirstSight, ATakenItemsNameGoesAndItsPickupCalloutShowsAsBefore) {
  Harness h;
  Field f(h);
  ObjectRef ship;
  h.Build([&](World& w) {
    ship = w.Create("Ship");
    ship->SetTag(vocab::tag::Player);
    ship->transform.SetPosition({2, 5, 0});
    ship->Add<BoxCollider>(Vec2{1, 1});
    return ship;
  });
  const ObjectRef item = f.Drop(kGun, 2);
  h.StepSeconds(kIntoView);
  ASSERT_EQ(f.Names().size(), 1u);
  const Color ink = f.Names().front()->Get<Text>()->color;
  const float size = f.Names().front()->Get<Text>()->fontSize;
  for (int i = 0; i < 120 && item; ++i) h.Step();
  ASSERT_FALSE(item) << "taken by the ship";
  h.Step();
  EXPECT_TRUE(f.Names().empty());
  const std::vector<ObjectRef> callouts = h.Named("Callout");
  ASSERT_EQ(callouts.size(), 1u);
  const Text& said = *callouts.front()->Get<Text>();
  EXPECT_EQ(said.text, "GUN +1");
  // One look for both: the name is the callout's ink and size (at full strength, not fading).
  EXPECT_EQ(said.fontSize, size);
  EXPECT_EQ((Color{said.color.r, said.color.g, said.color.b, 1}), (Color{ink.r, ink.g, ink.b, 1}));
}

// A real save folder: what a player has seen stays seen in the next scene and the next run.
class FirstSightSaved : public TempFolderTest {
 protected:
  void Open(Harness& h) {
    progress::RegisterTeachingKeys(h.settings);
    h.settings.Open(dir_);
  }
};

TEST_F(FirstSightSaved, SeenStaysSeenInANewSceneAndANewRun) {
  // A damaged flag is as good as none; a good one is kept.
  WriteText(dir_ / "settings.ini", "SeenGun=9\nSeenLife=1\n");
  {
    Harness h;
    Open(h);
    Field f(h);
    EXPECT_EQ(f.Watch(f.Drop(kGun, 1), 15), 1u) << "a damaged SeenGun reads as not seen";
    EXPECT_EQ(f.Watch(f.Drop(kLife, 1), 15), 0u) << "stored as seen already";
    EXPECT_NE(ReadText(dir_ / "settings.ini").find("SeenGun=1\n"), std::string::npos);

    h.world.LoadScene("Field");
    h.Step();
    EXPECT_EQ(f.Watch(f.Drop(kGun, 1), 15), 0u) << "a new scene";
  }
  Harness next;
  Open(next);
  Field f(next);
  EXPECT_EQ(f.Watch(f.Drop(kGun, 1), 15), 0u) << "a new run";
  EXPECT_EQ(f.Watch(f.Drop(kRocket, 1), 15), 1u) << "a kind not seen yet";
}

}  // namespace
}  // namespace sw::test
