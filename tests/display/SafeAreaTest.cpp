// The HUD, the panels and the camera's fit keep out of a phone's safe-area insets (a notch, a
// home bar), and a screen without insets is laid out exactly as it always was.
#include <gtest/gtest.h>

#include <string>

#include "display/CameraFit.h"
#include "display/Lettering.h"
#include "menus/MenuFixture.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Matrix.h"
#include "platform/Ui.h"

namespace sw::test {
namespace {

// A 390 x 844 phone at 3x: its notch and its home bar, and a landscape turn with the notch aside.
constexpr Vec2 kPhone{1170, 2532};
constexpr Insets kNotch{141, 0, 102, 0};
constexpr Insets kNotchLeft{0, 40, 63, 141};

bool Inside(const ScreenBox& b, Vec2 screen, const Insets& in) {
  constexpr float kSlack = 0.01f;  // rounding of the layout itself
  return b.x >= in.left - kSlack && b.y >= in.top - kSlack &&
         b.x + b.w <= screen.x - in.right + kSlack && b.y + b.h <= screen.y - in.bottom + kSlack;
}

TEST(SafeArea, RectsAnchorToTheSafeAreaAndScaleWithIt) {
  struct Case {
    const char* what;
    UiRect rect;
  };
  const Case cases[] = {
      {"top left, the life bar", {.anchor = {0, 0}, .offset = {40, 150}, .size = {420, 34}}},
      {"top right, pause", {.anchor = {1, 0}, .offset = {-40, 250}, .size = {130, 130}}},
      {"bottom", {.anchor = {0.5f, 1}, .offset = {0, -20}, .size = {600, 150}}},
      {"centre", {.anchor = {0.5f, 0.5f}, .offset = {300, 560}, .size = {240, 170}}},
  };
  for (const Insets& insets : {kNotch, kNotchLeft}) {
    const Vec2 screen = insets.left > 0 ? Vec2{kPhone.y, kPhone.x} : kPhone;
    const UiArea area{screen, insets};
    const Vec2 safe = area.Size();
    EXPECT_FLOAT_EQ(UiScale(area), UiScale(safe));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const ScreenBox b = Place(c.rect, area);
      EXPECT_TRUE(Inside(b, screen, insets)) << b.x << " " << b.y << " " << b.w << " " << b.h;
      const ScreenBox plain = Place(c.rect, safe);  // the same, moved by the top-left insets
      EXPECT_FLOAT_EQ(b.x, plain.x + insets.left);
      EXPECT_FLOAT_EQ(b.y, plain.y + insets.top);
      EXPECT_FLOAT_EQ(b.w, plain.w);
    }
  }
  // Without insets, to the bit what the screen alone gives.
  for (const Case& c : cases) {
    const ScreenBox a = Place(c.rect, UiArea{kPhone, {}}), b = Place(c.rect, kPhone);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.h, b.h);
  }
}

TEST(SafeArea, WordsOverTheFieldStayOnTheirPoint) {
  const UiArea area{kPhone, kNotch};
  for (const float align : {0.0f, 0.5f, 1.0f}) {
    const Vec2 at{400, 1300};
    const UiRect rect = lettering::WordsAt(at, area, align, {300, 60});
    const ScreenBox b = Place(rect, area);
    EXPECT_NEAR(b.x + align * b.w, at.x, 0.01f) << align;
    EXPECT_NEAR(b.y + b.h / 2, at.y, 0.01f) << align;
  }
}

// The play field's camera as the game sets it up, on a screen with insets.
class FittedCamera {
 public:
  FittedCamera(Vec2 screen, Insets insets) {
    h.world.SetScreenSize(screen);
    h.world.SetSafeInsets(insets);
    h.Build([&](World& w) {
      ObjectRef o = w.Create("Main Camera");
      o->transform.SetPosition({0, 0, -10});
      o->Add<Camera>().orthographicSize = 8;
      CameraFit& f = o->Add<CameraFit>();
      f._adjustMode = AdjustMode::Dynamic;
      f._verticalSnapMode = VerticalSnapMode::Bottom;
      f._mainAreaWidth = 9;
      f._mainAreaHeight = 16;
      f._verticalSize = 8;
      f._horizontalSize = 4.5f;
      f._verticalFOV = 60;
      f._horizontalFOV = CameraFit::ConvertFOV(60, 9.0f / 16);
      camera = o->GetRef<Camera>();
      return o;
    });
    h.Step();
  }
  Harness h;
  Ref<Camera> camera;
};

TEST(SafeArea, TheWholeMainAreaFitsInsideTheInsetsSnappedToTheirBottom) {
  for (const Insets& insets : {kNotch, kNotchLeft}) {
    const Vec2 screen = insets.left > 0 ? Vec2{kPhone.y, kPhone.x} : kPhone;
    FittedCamera fit(screen, insets);
    const Vec2 bottomLeft = fit.camera->WorldToScreen({-4.5f, -8, 0});
    const Vec2 topRight = fit.camera->WorldToScreen({4.5f, 8, 0});
    const float safeBottom = screen.y - insets.bottom;
    EXPECT_NEAR(bottomLeft.y, safeBottom, 0.5f) << "snapped to the safe area's bottom";
    EXPECT_GE(topRight.y, insets.top - 0.5f);
    EXPECT_GE(bottomLeft.x, insets.left - 0.5f);
    EXPECT_LE(topRight.x, screen.x - insets.right + 0.5f);
    // One of the safe area's sides is filled: the fit is as large as it can be.
    const float width = topRight.x - bottomLeft.x, height = bottomLeft.y - topRight.y;
    const Vec2 safe = UiArea{screen, insets}.Size();
    EXPECT_TRUE(std::abs(width - safe.x) < 0.5f || std::abs(height - safe.y) < 0.5f)
        << width << " x " << height;
    // A finger lands where the picture shows the field.
    const Vec2 back = fit.h.world.ScreenToWorld(bottomLeft);
    EXPECT_NEAR(back.x, -4.5f, 1e-3f);
    EXPECT_NEAR(back.y, -8, 1e-3f);
  }
}

TEST(SafeArea, InsetsThatComeOrGoRefitAtTheNextFrameAndNoneIsThePlainFit) {
  FittedCamera plain(kPhone, {});
  FittedCamera fit(kPhone, kNotch);
  const Mat4 notched = fit.camera->ProjectionMatrix();
  fit.h.world.SetSafeInsets({});
  fit.h.Step();
  EXPECT_TRUE(fit.camera->ProjectionMatrix() == plain.camera->ProjectionMatrix());
  fit.h.world.SetSafeInsets(kNotch);
  fit.h.Step();
  EXPECT_TRUE(fit.camera->ProjectionMatrix() == notched);
  EXPECT_FALSE(notched == plain.camera->ProjectionMatrix());
}

class SafeAreaPlay : public MenuTest {};

TEST_F(SafeAreaPlay, TheHudAndThePausePanelKeepClearOfANotchAndAHomeBar) {
  h.world.SetScreenSize(kPhone);
  h.world.SetSafeInsets(kNotch);
  h.Step();
  Tap(vocab::name::Playbutton);
  ASSERT_EQ(h.world.ActiveScene(), vocab::scene::Play);
  h.StepSeconds(1);
  auto check = [&](const char* when) {
    int controls = 0;
    for (const ObjectRef& ref : h.world.Objects()) {
      const GameObject& o = *ref;
      if (!o.ActiveInHierarchy()) continue;
      auto expect = [&](const UiRect& rect) {
        ++controls;
        const ScreenBox b = Place(rect, h.world.Area());
        EXPECT_TRUE(Inside(b, kPhone, kNotch))
            << when << ": " << o.Name() << " at " << b.x << " " << b.y << " " << b.w << " x "
            << b.h;
      };
      if (const Text* t = o.Get<Text>(); t && !t->text.empty()) expect(t->rect);
      if (const Slider* s = o.Get<Slider>()) expect(s->rect);
      if (const Button* b = o.Get<Button>(); b && b->onClick) expect(b->rect);
    }
    EXPECT_GE(controls, 4) << when;  // the life bar, the score, the level, pause at least
  };
  check("in flight");
  // Where the score stands: below the notch, lower than on the same screen without it.
  const ScreenBox score = Place(h.world.FindComponent<Text>("Score")->rect, h.world.Area());
  EXPECT_GT(score.y, Place(h.world.FindComponent<Text>("Score")->rect, kPhone).y + 100);
  Tap("Pause");
  ASSERT_TRUE(Shown(vocab::name::Pausemenu));
  check("paused");
}

}  // namespace
}  // namespace sw::test
