/*
 * Checks how CameraFit turns the screen's shape, a main area and two snap modes into a camera's
 * orthographic size or field of view plus an offset in its projection. Each test builds a FitWorld
 * from a FitSetup, which sets the screen, fills the fit's fields and steps once so that the first
 * fit has run. A changed screen or camera needs another step before it is read, since the refit
 * happens in a frame; the fit's own setters are read back without one. With the default 9 : 16
 * area and vertical size 5, the horizontal size is 5 * 9 / 16 = 2.8125, where several expectations
 * start.
 */
#include "display/CameraFit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Matrix.h"
#include "support/Harness.h"

namespace sw::test {
namespace {

// A plane in front of the camera, where both projections can be measured alike.
constexpr float kAhead = 10;

// Cases name just what differs from these defaults. Designated initialisers must follow the order
// of declaration, so moving a field breaks the tables below.
struct FitSetup {
  Vec2 screen{1080, 2400};
  AdjustMode mode = AdjustMode::Dynamic;
  bool orthographic = true;
  Vec2 mainArea{9, 16};
  VerticalSnapMode vertical = VerticalSnapMode::Middle;
  HorizontalSnapMode horizontal = HorizontalSnapMode::Center;
  float verticalSize = 5;
  float verticalFOV = 60;
};

// A camera at the origin with its fit, as a scene would hold them, started.
class FitWorld {
 public:
  explicit FitWorld(FitSetup s) {
    // Set before the fit exists, so that the step below already fits to this screen.
    h.world.SetScreenSize(s.screen);
    h.Build([&](World& w) {
      ObjectRef o = w.Create("Main Camera");
      Camera& c = o->Add<Camera>();
      c.orthographic = s.orthographic;
      CameraFit& f = o->Add<CameraFit>();
      // Written as fields and not through the setters, so nothing derives one value of a pair from
      // the other; both have to be given here and agree with the main area's ratio.
      f._adjustMode = s.mode;
      f._verticalSnapMode = s.vertical;
      f._horizontalSnapMode = s.horizontal;
      f._mainAreaWidth = s.mainArea.x;
      f._mainAreaHeight = s.mainArea.y;
      f._verticalSize = s.verticalSize;
      f._horizontalSize = s.verticalSize * s.mainArea.x / s.mainArea.y;
      f._verticalFOV = s.verticalFOV;
      // 60 degrees on a 9 : 16 area give 2 * atan(tan 30 * 0.5625), about 35.98 degrees across.
      f._horizontalFOV = CameraFit::ConvertFOV(s.verticalFOV, s.mainArea.x / s.mainArea.y);
      camera = o;
      return o;
    });
    h.Step();
  }
  Camera& Cam() { return *camera->Get<Camera>(); }
  CameraFit& Fit() { return *camera->Get<CameraFit>(); }
  // How far the picture is moved in normalised device coordinates.
  Vec2 Offset() {
    // In an orthographic matrix the fourth column is added to x and y as it stands, because w is
    // 1. Perspective divides by depth, so there AxisShift measures the shift instead.
    const Mat4 p = Cam().ProjectionMatrix();
    return {p.At(0, 3), p.At(1, 3)};
  }
  // The same for either projection: where the point ahead of the camera lands, from the
  // screen's centre, in normalised device coordinates.
  Vec2 AxisShift() {
    const Vec2 screen = h.world.ScreenSize();
    const Vec2 at = Cam().WorldToScreen({0, 0, kAhead});
    // Screen y grows downwards and device y upwards, hence the flipped sign: y 960 of 2400 gives 1
    // - 0.4 * 2 = 0.2.
    return {at.x / screen.x * 2 - 1, 1 - at.y / screen.y * 2};
  }

  Harness h;
  ObjectRef camera;
};

TEST(CameraFit, DynamicOrthographicFitsTheWholeMainAreaAndSnapsIt) {
  struct Case {
    const char* what;
    FitSetup setup;
    float size;
    Vec2 offset;
  };
  const Case cases[] = {
      {"tall, middle", {.screen = {1080, 2400}}, 6.25f, {0, 0}},
      {"tall, top", {.screen = {1080, 2400}, .vertical = VerticalSnapMode::Top}, 6.25f, {0, 0.2f}},
      {"tall, bottom",
       {.screen = {1080, 2400}, .vertical = VerticalSnapMode::Bottom}, 6.25f,
       {0, -0.2f}},
      {"wide, right",
       {.screen = {2400, 1080}, .mainArea = {16, 9}, .horizontal = HorizontalSnapMode::Right},
       5, {0.2f, 0}},
      {"wide, left",
       {.screen = {2400, 1080}, .mainArea = {16, 9}, .horizontal = HorizontalSnapMode::Left},
       5, {-0.2f, 0}},
      {"wide, centre", {.screen = {2400, 1080}, .mainArea = {16, 9}}, 5, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FitWorld w(c.setup);
    EXPECT_FLOAT_EQ(w.Cam().orthographicSize, c.size);
    EXPECT_NEAR(w.Offset().x, c.offset.x, 1e-5);
    EXPECT_NEAR(w.Offset().y, c.offset.y, 1e-5);
  }
  // The horizontal size follows the vertical one through the main area's ratio.
  FitWorld w({});
  w.Fit().verticalSize(5);
  EXPECT_FLOAT_EQ(w.Fit().horizontalSize(), 2.8125f);
}

// Half the fitted angle is atan(tan 30 * 0.5625 / 0.45) = 35.82 degrees. ConvertFOV scales the
// tangent of the half angle, not the angle itself, so 60 degrees at 16 : 9 become 91.49 and not
// 106.67.
TEST(CameraFit, DynamicPerspectiveWidensTheFieldOfViewForATallScreen) {
  FitWorld w({.orthographic = false});
  EXPECT_NEAR(w.Cam().fieldOfView, 71.64f, 0.01f);
  EXPECT_NEAR(CameraFit::ConvertFOV(60, 16.0f / 9), 91.49f, 0.01f);
  EXPECT_NEAR(CameraFit::ConvertFOV(60, 1), 60, 1e-4);
}

TEST(CameraFit, FieldOfViewSettersStayWithinOneTo179Degrees) {
  struct Case {
    AdjustMode mode;
    Vec2 mainArea;
    float set;
    float vertical, horizontal;  // a negative horizontal is not checked
  };
  // In Dynamic mode a limit reached by the horizontal angle feeds back into the vertical one. 178
  // degrees on a 4 : 1 area would be 179.5 across; that is held at 179, and the vertical angle
  // recomputed from it is 176. Likewise 2 degrees on 1 : 4 would be 0.5 across, which is raised to
  // 1 and brings the vertical angle to 4.
  const Case cases[] = {
      {AdjustMode::Dynamic, {4, 1}, 178, 176.0f, 179},
      {AdjustMode::Dynamic, {1, 4}, 2, 4.0f, 1},
      {AdjustMode::FixedHeight, {9, 16}, 200, 179, -1},
      {AdjustMode::FixedHeight, {9, 16}, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    FitWorld w({.mode = c.mode, .mainArea = c.mainArea});
    w.Fit().verticalFOV(c.set);
    EXPECT_NEAR(w.Fit().verticalFOV(), c.vertical, 0.05f);
    if (c.horizontal >= 0) {
      EXPECT_NEAR(w.Fit().horizontalFOV(), c.horizontal, 1e-4);
    }
  }
  // From the other side: 0.5 is raised to 1 first, and the vertical angle follows from the limited
  // value, about 4 degrees.
  FitWorld w({.mode = AdjustMode::Dynamic, .mainArea = {1, 4}});
  w.Fit().horizontalFOV(0.5f);
  EXPECT_FLOAT_EQ(w.Fit().horizontalFOV(), 1);
  EXPECT_NEAR(w.Fit().verticalFOV(), CameraFit::ConvertFOV(1, 4), 1e-4);
}

TEST(CameraFit, ZeroSizesChangeNothingAndTheMainAreaIsAtLeastOne) {
  // Snapped to the top so that the matrix holds an offset of 0.2; the comparison below then also
  // notices an offset that is lost.
  FitWorld w({.vertical = VerticalSnapMode::Top});
  const Mat4 projection = w.Cam().ProjectionMatrix();
  w.Fit().verticalSize(0);
  w.Fit().horizontalSize(0);
  EXPECT_FLOAT_EQ(w.Fit().verticalSize(), 5);
  EXPECT_FLOAT_EQ(w.Fit().horizontalSize(), 2.8125f);
  EXPECT_FLOAT_EQ(w.Cam().orthographicSize, 6.25f);
  EXPECT_EQ(w.Cam().ProjectionMatrix(), projection);

  // 0.5 is raised to 1, which makes the area 1 : 16 and the horizontal size 5 / 16 = 0.3125.
  w.Fit().mainAreaWidth(0.5f);
  EXPECT_FLOAT_EQ(w.Fit().mainAreaWidth(), 1);
  EXPECT_FLOAT_EQ(w.Fit().verticalSize(), 5) << "the vertical values stay";
  EXPECT_FLOAT_EQ(w.Fit().horizontalSize(), 5.0f / 16) << "the horizontal ones follow";
}

// A screen of exactly the main area's shape needs no offset; whatever an earlier, offset fit
// wrote must not outlive it, or the picture keeps the old screen's stretch.
TEST(CameraFit, AnExactAspectAfterAnotherFitShowsTheMainAreaWithSquarePixels) {
  struct Case {
    const char* what;
    FitSetup before;
    Vec2 exact;
  };
  constexpr float kTan30 = 0.57735027f;
  const Case cases[] = {
      {"tall, top", {.screen = {1080, 2400}, .vertical = VerticalSnapMode::Top}, {900, 1600}},
      {"tall, bottom",
       {.screen = {1080, 2400}, .vertical = VerticalSnapMode::Bottom},
       {1080, 1920}},
      {"tablet, left",
       {.screen = {1536, 2048}, .horizontal = HorizontalSnapMode::Left},
       {900, 1600}},
      {"landscape, right",
       {.screen = {2400, 1080}, .horizontal = HorizontalSnapMode::Right},
       {1080, 1920}},
      {"perspective, tall, top",
       {.screen = {1080, 2400}, .orthographic = false, .vertical = VerticalSnapMode::Top},
       {900, 1600}},
      {"perspective, landscape, left",
       {.screen = {2400, 1080}, .orthographic = false, .horizontal = HorizontalSnapMode::Left},
       {1080, 1920}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FitWorld w(c.before);
    // Without a shift here, the checks after the resize would pass even if an old offset survived.
    ASSERT_GT(std::abs(w.AxisShift().x) + std::abs(w.AxisShift().y), 0.1f)
        << "the earlier fit snaps";
    w.h.world.SetScreenSize(c.exact);
    w.h.Step();
    EXPECT_NEAR(w.AxisShift().x, 0, 1e-5);
    EXPECT_NEAR(w.AxisShift().y, 0, 1e-5);
    const Vec2 origin = w.Cam().WorldToScreen({0, 0, kAhead});
    // Pixels per world unit, each way. On 900 x 1600 with a half height of 5 both are 1600 / 10 =
    // 160; a projection kept from another aspect would make them differ.
    const float across = w.Cam().WorldToScreen({1, 0, kAhead}).x - origin.x;
    const float up = origin.y - w.Cam().WorldToScreen({0, 1, kAhead}).y;
    EXPECT_NEAR(across, up, 1e-3f * up) << "square pixels";
    // The screen's corners are the main area's, 9 : 16 about the centre.
    // Half its height: the vertical size, or what 60 degrees show at that distance.
    const float half = c.before.orthographic ? 5 : kAhead * kTan30;
    const Vec2 topLeft = w.Cam().ScreenToWorld({0, 0}, kAhead);
    const Vec2 bottomRight = w.Cam().ScreenToWorld(c.exact, kAhead);
    EXPECT_NEAR(topLeft.x, -half * 9 / 16, 1e-3f);
    EXPECT_NEAR(topLeft.y, half, 1e-3f);
    EXPECT_NEAR(bottomRight.x, half * 9 / 16, 1e-3f);
    EXPECT_NEAR(bottomRight.y, -half, 1e-3f);
  }
}

// A size written to the camera is turned into the fit's vertical size: 9 * 0.45 = 4.05 across, and
// 4.05 / 0.5625 = 7.2. The width is still fitted to the horizontal size of 2.8125, so the same
// step puts the camera back to 6.25.
TEST(CameraFit, FixedWidthTakesAnOutsideSizeAndRefitsInTheSameFrame) {
  FitWorld w({.mode = AdjustMode::FixedWidth});
  const float r = 1080.0f / 2400;
  const float m = 9.0f / 16;
  ASSERT_FLOAT_EQ(w.Cam().orthographicSize, 2.8125f / r);
  w.Cam().orthographicSize = 9;
  w.h.Step();
  EXPECT_FLOAT_EQ(w.Fit().verticalSize(), 9 * r / m);
  EXPECT_FLOAT_EQ(w.Cam().orthographicSize, 2.8125f / r);

  // The same exchange in angles: 40 degrees convert by r / m = 0.8 to about 32.5.
  FitWorld p({.mode = AdjustMode::FixedWidth, .orthographic = false});
  const float fitted = p.Cam().fieldOfView;
  p.Cam().fieldOfView = 40;
  p.h.Step();
  EXPECT_NEAR(p.Fit().verticalFOV(), CameraFit::ConvertFOV(40, r / m), 1e-4);
  EXPECT_FLOAT_EQ(p.Cam().fieldOfView, fitted);
}

TEST(CameraFit, RefitsOnTheNextFrameAfterARotationOrAProjectionSwitch) {
  FitWorld w({.vertical = VerticalSnapMode::Top});
  // Now the area fills the screen from top to bottom, which leaves the top snap nothing to move;
  // the earlier 0.2 has to go.
  w.h.world.SetScreenSize({2400, 1080});
  w.h.Step();
  EXPECT_FLOAT_EQ(w.Cam().orthographicSize, 5) << "height-bound on a wide screen";
  EXPECT_NEAR(w.Offset().y, 0, 1e-6) << "reset: the main area is centred across";

  // Changing the flag is enough: the next step notices it, records the new type and fits the field
  // of view, a plain 60 as the height still binds.
  w.Cam().orthographic = false;
  w.h.Step();
  EXPECT_EQ(w.Fit()._ct, ProjectionType::Perspective);
  EXPECT_NEAR(w.Cam().fieldOfView, 60, 1e-3);
}

// A minimised window reports a size of 0: no fit then, and one as soon as the size is back.
TEST(CameraFit, AScreenOfNoSizeWaitsForItsSizeToComeBack) {
  FitWorld w({});
  w.h.world.SetScreenSize({0, 0});
  // The ratio 0 / 0 is not a number and would spread through the matrix; several frames show that
  // the last fit is kept meanwhile.
  w.h.Step(3);
  EXPECT_FLOAT_EQ(w.Cam().orthographicSize, 6.25f);
  EXPECT_TRUE(std::isfinite(w.Cam().ProjectionMatrix().At(0, 0)));
  w.h.world.SetScreenSize({2400, 1080});
  w.h.Step();
  EXPECT_FLOAT_EQ(w.Cam().orthographicSize, 5);
}

TEST(CameraFit, TouchesLandWhereTheFittedPictureShowsThem) {
  FitWorld w({.vertical = VerticalSnapMode::Top});
  // The main area's top edge meets the top of the screen; the width is the tighter side.
  const Vec2 topLeft = w.h.world.ScreenToWorld({0, 0});
  EXPECT_NEAR(topLeft.x, -2.8125f, 1e-4);
  EXPECT_NEAR(topLeft.y, 5, 1e-4);
  const Vec2 bottomRight = w.h.world.ScreenToWorld({1080, 2400});
  EXPECT_NEAR(bottomRight.x, 2.8125f, 1e-4);
  EXPECT_NEAR(bottomRight.y, 5 - 12.5f, 1e-4);
  // Depth 3 is arbitrary: an orthographic camera puts the point at the same pixel at any depth.
  const Vec2 back = w.Cam().WorldToScreen({topLeft.x, topLeft.y, 3});
  EXPECT_NEAR(back.x, 0, 1e-2);
  EXPECT_NEAR(back.y, 0, 1e-2);
}

}  // namespace
}  // namespace sw::test
