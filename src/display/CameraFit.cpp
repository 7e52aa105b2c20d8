/*
 * Turns a main area, sizes and fields of view into a camera's size or angle and, in Dynamic mode,
 * an offset projection. Setters store a value, derive the other axis where the mode asks for it,
 * copy both to the `_last` fields and refit. Update refits when the screen or projection type
 * changes, and takes a camera value that differs from the `_applied` one as a new setting.
 * SettingsEdited finds directly written fields by comparing them with their `_last` copies, so
 * code that changes a setting must keep those copies in step.
 */
#include "display/CameraFit.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Trig.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr float kDegToRadF = 0.017453292f;
constexpr float kRadToDegF = 57.29578f;
// The limits keep the half angle off 0, where the view is empty, and off 90 degrees, where the
// tangent has no finite value.
constexpr float kMinFOV = 1;
constexpr float kMaxFOV = 179;

}  // namespace

// Scales the tangent of the half angle, since extents grow with the tangent and not with the
// angle: 90 degrees with k = 2 gives about 126.9, not 180.
float CameraFit::ConvertFOV(float f, float k) {
  float half = f * 0.5f;
  half = half * kDegToRadF;
  float t = Tan(half);
  t = t * k;
  float angle = Atan(t);
  angle = angle + angle;
  return angle * kRadToDegF;
}

// With w and h at 1, as the callers here pass them, m1 changes nothing and m2 shifts the picture
// by -2x and -2y in clip space: y = -0.1 lifts it by 0.2.
Mat4 CameraFit::ScissorProjection(float x, float y, float w, float h, const Mat4& p) {
  const Mat4 m1 = Mat4::Translation({1 / w - 1, 1 / h - 1, 0}) * Mat4::Scale({1 / w, 1 / h, 1});
  const Mat4 m2 = Mat4::Translation({x * -2 / w, y * -2 / h, 0});
  return m2 * m1 * p;
}

// The aspect of the safe area when there are insets, else of all the pixels. It divides by the
// height, so callers check ScreenKnown first.
float CameraFit::GetScreenAspect() const {
  const Insets insets = SafeInsets();
  if (!insets.None()) {
    const Vec2 safe =
        UiArea{{static_cast<float>(_camera->PixelWidth()), static_cast<float>(_camera->PixelHeight())},
               insets}
            .Size();
    return safe.x / safe.y;
  }
  return static_cast<float>(_camera->PixelWidth()) / static_cast<float>(_camera->PixelHeight());
}

Insets CameraFit::SafeInsets() const {
  return _camera ? _camera->GetWorld().SafeInsets() : Insets{};
}

// A minimised window has no shape to fit: the fit waits until it has one again.
bool CameraFit::ScreenKnown() const {
  return _camera && _camera->PixelWidth() != 0 && _camera->PixelHeight() != 0;
}

// --- properties --------------------------------------------------------------------------------

void CameraFit::verticalSize(float x) {
  // Zero is ignored and the earlier size kept; as a divisor or a camera size it would leave
  // nothing to show.
  if (x == 0) return;
  _verticalSize = x;
  // With a 9 by 16 main area, a vertical size of 8 gives a horizontal size of 4.5.
  if (_adjustMode == AdjustMode::Dynamic) _horizontalSize = MainAspect() * x;
  _lastHorizontalSize = _horizontalSize;
  _lastVerticalSize = x;
  ApplyOrthographic();
}

void CameraFit::horizontalSize(float x) {
  if (x == 0) return;
  _horizontalSize = x;
  if (_adjustMode == AdjustMode::Dynamic) _verticalSize = x / MainAspect();
  _lastHorizontalSize = x;
  _lastVerticalSize = _verticalSize;
  ApplyOrthographic();
}

void CameraFit::mainAreaWidth(float x) {
  _mainAreaWidth = std::max(x, 1.0f);
  _lastMainAreaWidth = _mainAreaWidth;
  // A new width holds the vertical settings and, in Dynamic mode, derives the horizontal ones
  // again: at vertical size 8, going from 9 by 16 to 12 by 16 moves the horizontal size from 4.5
  // to 6.
  verticalSize(_verticalSize);
  verticalFOV(_verticalFOV);
}

void CameraFit::mainAreaHeight(float x) {
  _mainAreaHeight = std::max(x, 1.0f);
  _lastMainAreaHeight = _mainAreaHeight;
  // The mirror of the width setter: here the horizontal settings hold and the vertical ones
  // follow.
  horizontalSize(_horizontalSize);
  horizontalFOV(_horizontalFOV);
}

void CameraFit::FitFOVPair(float x, float ratio, float inverse, float& self, float& other) {
  const float f = std::clamp(x, kMinFOV, kMaxFOV);
  if (_adjustMode == AdjustMode::Dynamic) {
    const float derived = ConvertFOV(f, ratio);
    if (derived >= kMinFOV && derived <= kMaxFOV) {
      other = derived;
      self = f;
    } else {
      // The other axis would leave 1 to 179: it stops at the limit and this one follows it.
      other = derived < kMinFOV ? kMinFOV : kMaxFOV;
      // With a main aspect of 2, a vertical 179 would need about 179.5 across, so the horizontal
      // stops at 179 and the vertical comes back as about 178.
      self = ConvertFOV(other, inverse);
    }
  } else {
    self = f;
  }
  // `self` and `other` refer to these two fields, so both already hold their new values here.
  _lastVerticalFOV = _verticalFOV;
  _lastHorizontalFOV = _horizontalFOV;
  ApplyPerspective();
}

void CameraFit::verticalFOV(float x) {
  const float m = MainAspect();
  FitFOVPair(x, m, 1 / m, _verticalFOV, _horizontalFOV);
}

void CameraFit::horizontalFOV(float x) {
  const float m = MainAspect();
  FitFOVPair(x, 1 / m, m, _horizontalFOV, _verticalFOV);
}

// --- the fit -----------------------------------------------------------------------------------

void CameraFit::ApplyToCamera() {
  if (!_camera) return;
  if (_camera->orthographic)
    ApplyOrthographic();
  else
    ApplyPerspective();
}

void CameraFit::ApplyOrthographic() {
  if (!ScreenKnown()) return;
  Camera& camera = *_camera;
  const float r = GetScreenAspect();
  const float m = MainAspect();
  switch (_adjustMode) {
    case AdjustMode::FixedHeight:
      camera.orthographicSize = _verticalSize;
      break;
    case AdjustMode::FixedWidth:
      // The camera's size is a half height, so a half width is divided by the aspect: 4.5 on a 0.5
      // screen gives 9.
      camera.orthographicSize = _horizontalSize / r;
      break;
    case AdjustMode::Dynamic: {
      // The share of the view's height (a) and width (b) that the main area fills. A screen
      // narrower than the main area has a < 1, a wider one b < 1, and one of the same shape
      // neither.
      const float a = std::min(1.0f, r / m);
      const float b = std::min(1.0f, m / r);
      // The larger size keeps both axes visible: sizes 8 and 4.5 on a 0.45 screen give 10, and the
      // main area fills 8 / 10 = 0.8 of the height, which is a.
      camera.orthographicSize = std::max(_verticalSize, _horizontalSize / r);
      if (const Insets insets = SafeInsets(); !insets.None())
        SnapIntoSafeArea(a, b, insets);
      else
        SnapMainArea(a, b);
      break;
    }
  }
  // Remembered so that Update can tell a size written by other code from the fit's own.
  _appliedOrthographicSize = camera.orthographicSize;
}

void CameraFit::ApplyPerspective() {
  if (!ScreenKnown()) return;
  Camera& camera = *_camera;
  const float r = GetScreenAspect();
  const float m = MainAspect();
  switch (_adjustMode) {
    case AdjustMode::FixedHeight:
      camera.fieldOfView = _verticalFOV;
      break;
    case AdjustMode::FixedWidth:
      camera.fieldOfView = ConvertFOV(_horizontalFOV, 1 / r);
      break;
    case AdjustMode::Dynamic: {
      const float a = std::min(1.0f, r / m);
      const float b = std::min(1.0f, m / r);
      // On a narrow screen 1 / a is m / r, which opens the vertical angle until the main area's
      // full width fits.
      camera.fieldOfView = ConvertFOV(_verticalFOV, 1 / a);
      if (const Insets insets = SafeInsets(); !insets.None())
        SnapIntoSafeArea(a, b, insets);
      else
        SnapMainArea(a, b);
      break;
    }
  }
  _appliedFieldOfView = camera.fieldOfView;
}

// Every dynamic fit starts from the plain projection: an offset written for an earlier screen
// was scaled for that screen's shape, and at the main area's exact shape nothing replaces it.
void CameraFit::SnapMainArea(float a, float b) {
  Camera& camera = *_camera;
  camera.ResetProjectionMatrix();
  if (a < 1) {
    float y = 0;
    switch (_verticalSnapMode) {
      case VerticalSnapMode::Top:
        // For a = 0.8 the main area spans -0.8 to 0.8 in clip space; y = -0.1 lifts it by 0.2, to
        // end at the top edge, 1.
        y = a * 0.5f - 0.5f;
        break;
      case VerticalSnapMode::Bottom:
        y = 0.5f - a * 0.5f;
        break;
      case VerticalSnapMode::Middle:
        break;
    }
    if (_verticalSnapMode != VerticalSnapMode::Middle)
      camera.SetProjectionMatrix(ScissorProjection(0, y, 1, 1, camera.ProjectionMatrix()));
  }
  if (b < 1) {
    float x = 0;
    switch (_horizontalSnapMode) {
      case HorizontalSnapMode::Right:
        x = b * 0.5f - 0.5f;
        break;
      case HorizontalSnapMode::Left:
        x = 0.5f - b * 0.5f;
        break;
      case HorizontalSnapMode::Center:
        return;
    }
    camera.SetProjectionMatrix(ScissorProjection(x, 0, 1, 1, camera.ProjectionMatrix()));
  }
}

void CameraFit::SnapIntoSafeArea(float a, float b, const Insets& insets) {
  Camera& camera = *_camera;
  const float w = static_cast<float>(camera.PixelWidth());
  const float h = static_cast<float>(camera.PixelHeight());
  const Vec2 safe = UiArea{{w, h}, insets}.Size();
  const float r = safe.x / safe.y;
  // Built here rather than read from the camera because it needs the safe area's aspect; the
  // scaling below then leaves shapes undistorted.
  Mat4 p = camera.orthographic
               ? Mat4::Orthographic(camera.orthographicSize, r, camera.nearClipPlane,
                                    camera.farClipPlane)
               : Mat4::Perspective(camera.fieldOfView, r, camera.nearClipPlane,
                                   camera.farClipPlane);
  if (a < 1 && _verticalSnapMode != VerticalSnapMode::Middle) {
    const float y = _verticalSnapMode == VerticalSnapMode::Top ? a * 0.5f - 0.5f : 0.5f - a * 0.5f;
    p = ScissorProjection(0, y, 1, 1, p);
  }
  if (b < 1 && _horizontalSnapMode != HorizontalSnapMode::Center) {
    const float x = _horizontalSnapMode == HorizontalSnapMode::Right ? b * 0.5f - 0.5f
                                                                     : 0.5f - b * 0.5f;
    p = ScissorProjection(x, 0, 1, 1, p);
  }
  // From the safe area's clip space into the screen's: scaled to its share of the screen and
  // moved to its centre (clip y runs up, so the bottom inset lifts it).
  const Mat4 into = Mat4::Translation({(insets.left - insets.right) / w,
                                       (insets.bottom - insets.top) / h, 0}) *
                    Mat4::Scale({safe.x / w, safe.y / h, 1});
  // With a height of 2000 and insets of 100 above and 60 below, the scale is 0.92 and the shift
  // -0.02, so the safe area spans -0.94 to 0.9.
  camera.SetProjectionMatrix(into * p);
}

void CameraFit::ResetFromCamera() {
  if (!ScreenKnown()) return;
  const float r = GetScreenAspect();
  if (r > 1) {
    // The shorter side becomes 1, so neither falls below the setters' minimum: an aspect of 0.5
    // gives 1 by 2. The fields are written directly because the setters would refit the camera
    // before its own size is read below.
    _mainAreaWidth = r;
    _mainAreaHeight = 1;
  } else {
    _mainAreaWidth = 1;
    _mainAreaHeight = 1 / r;
  }
  _lastMainAreaWidth = _mainAreaWidth;
  _lastMainAreaHeight = _mainAreaHeight;
  const Camera& camera = *_camera;
  switch (_adjustMode) {
    case AdjustMode::FixedHeight:
    case AdjustMode::Dynamic:
      verticalSize(camera.orthographicSize);
      verticalFOV(camera.fieldOfView);
      break;
    case AdjustMode::FixedWidth:
      horizontalSize(camera.orthographicSize * MainAspect());
      horizontalFOV(ConvertFOV(camera.fieldOfView, MainAspect()));
      break;
  }
  _lastAdjustMode = _adjustMode;
}

// --- engine hooks ------------------------------------------------------------------------------

void CameraFit::Created() {
  _camera = Object().GetRef<Camera>();
  _ct = _camera && !_camera->orthographic ? ProjectionType::Perspective
                                          : ProjectionType::Orthographic;
  // The copies start equal to the stored settings, so loaded values don't pass for edits.
  _lastAdjustMode = _adjustMode;
  _lastMainAreaWidth = _mainAreaWidth;
  _lastMainAreaHeight = _mainAreaHeight;
  _lastHorizontalSize = _horizontalSize;
  _lastVerticalSize = _verticalSize;
  _lastHorizontalFOV = _horizontalFOV;
  _lastVerticalFOV = _verticalFOV;
  if (_camera) {
    _lastPixelWidth = static_cast<float>(_camera->PixelWidth());
    _lastPixelHeight = static_cast<float>(_camera->PixelHeight());
    _lastInsets = SafeInsets();
  }
}

void CameraFit::Start() { ApplyToCamera(); }

void CameraFit::Update() {
  if (!ScreenKnown()) return;
  Camera& camera = *_camera;
  const float w = static_cast<float>(camera.PixelWidth());
  const float h = static_cast<float>(camera.PixelHeight());
  const Insets insets = SafeInsets();
  if (w != _lastPixelWidth || h != _lastPixelHeight || insets != _lastInsets) {
    _lastPixelWidth = w;
    _lastPixelHeight = h;
    _lastInsets = insets;
    ApplyToCamera();
  }
  if (camera.orthographic) {
    // The refit comes before the comparison below, so a size left from before the switch is not
    // taken for a new setting.
    if (_ct == ProjectionType::Perspective) {
      _ct = ProjectionType::Orthographic;
      ApplyToCamera();
    }
    if (camera.orthographicSize != _appliedOrthographicSize) {
      float s = camera.orthographicSize;
      // When the width decided the fit, the camera's size is not the vertical size and is
      // converted back. With r = 0.45 and m = 0.5625, a camera set from 10 to 12 gives 9.6, which
      // in Dynamic mode fits to 12 again.
      if (_appliedOrthographicSize != _verticalSize) s = s * GetScreenAspect() / MainAspect();
      verticalSize(s);
    }
  } else {
    if (_ct == ProjectionType::Orthographic) {
      _ct = ProjectionType::Perspective;
      ApplyToCamera();
    }
    if (camera.fieldOfView != _appliedFieldOfView) {
      float f = camera.fieldOfView;
      if (_appliedFieldOfView != _verticalFOV) f = ConvertFOV(f, GetScreenAspect() / MainAspect());
      verticalFOV(f);
    }
  }
}

void CameraFit::SettingsEdited() {
  if (!_camera) _camera = Object().GetRef<Camera>();
  if (!ScreenKnown()) return;
  // The first difference found decides and the rest are not looked at: in Dynamic mode a changed
  // vertical size replaces a horizontal one edited with it.
  if (_verticalSize != _lastVerticalSize) return verticalSize(_verticalSize);
  if (_horizontalSize != _lastHorizontalSize) return horizontalSize(_horizontalSize);
  if (_mainAreaHeight != _lastMainAreaHeight) return mainAreaHeight(_mainAreaHeight);
  if (_mainAreaWidth != _lastMainAreaWidth) return mainAreaWidth(_mainAreaWidth);
  if (_horizontalFOV != _lastHorizontalFOV) return horizontalFOV(_horizontalFOV);
  if (_verticalFOV != _lastVerticalFOV) return verticalFOV(_verticalFOV);
  // Snap modes have no copies to compare, so their edits arrive here and need just a refit; a new
  // adjust mode starts over from the camera and screen as they are.
  if (_adjustMode == _lastAdjustMode)
    ApplyToCamera();
  else
    ResetFromCamera();
}

}  // namespace sw
