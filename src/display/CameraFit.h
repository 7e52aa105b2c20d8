#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Matrix.h"
#include "platform/Ui.h"

namespace sw {

class Camera;

enum class ProjectionType : std::int32_t { Orthographic = 0, Perspective = 1 };
enum class AdjustMode : std::int32_t { FixedHeight = 0, FixedWidth = 1, Dynamic = 2 };
enum class VerticalSnapMode : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };
enum class HorizontalSnapMode : std::int32_t { Left = 0, Center = 1, Right = 2 };

// Keeps a chosen rectangle of the world, the main area, on screen whatever the screen's shape,
// for an orthographic or a perspective camera on the same object. In `Dynamic` mode the whole
// main area is always visible: where the screen has room to spare the projection is offset so
// that the main area meets the chosen edge, and on a screen of exactly its shape the plain
// projection shows it edge to edge, whatever an earlier screen had offset.
// All arithmetic is single precision, in a fixed order, so a fit is the same everywhere.
// A dynamic fit keeps out of the world's safe-area insets (a notch, a home bar): the main area
// fits the screen less them, and what lies beyond it still shows under them. Without insets it
// is the fit above, to the bit.
class CameraFit : public Component {
 public:
  // The ten settings, as stored with the scene; the `_last` fields shadow what was applied.
  ProjectionType _ct = ProjectionType::Orthographic;
  AdjustMode _adjustMode = AdjustMode::FixedHeight;

 private:
  AdjustMode _lastAdjustMode = AdjustMode::FixedHeight;

 public:
  VerticalSnapMode _verticalSnapMode = VerticalSnapMode::Middle;
  HorizontalSnapMode _horizontalSnapMode = HorizontalSnapMode::Center;

 private:
  float _lastMainAreaWidth = 0;

 public:
  float _mainAreaWidth = 0;

 private:
  float _lastMainAreaHeight = 0;

 public:
  float _mainAreaHeight = 0;

 private:
  Ref<Camera> _camera;
  float _lastVerticalFOV = 0;

 public:
  float _verticalFOV = 0;

 private:
  float _lastHorizontalFOV = 0;

 public:
  float _horizontalFOV = 0;

 private:
  float _lastVerticalSize = 0;

 public:
  float _verticalSize = 0;

 private:
  float _lastHorizontalSize = 0;

 public:
  float _horizontalSize = 0;

 private:
  float _appliedOrthographicSize = 0;
  float _appliedFieldOfView = 0;
  float _lastPixelWidth = 0;
  float _lastPixelHeight = 0;
  Insets _lastInsets;

 public:
  // Properties: reading gives the field, setting runs the fit.
  float verticalSize() const { return _verticalSize; }
  void verticalSize(float x);
  float horizontalSize() const { return _horizontalSize; }
  void horizontalSize(float x);
  float mainAreaWidth() const { return _mainAreaWidth; }
  void mainAreaWidth(float x);
  float mainAreaHeight() const { return _mainAreaHeight; }
  void mainAreaHeight(float x);
  float verticalFOV() const { return _verticalFOV; }
  void verticalFOV(float x);
  float horizontalFOV() const { return _horizontalFOV; }
  void horizontalFOV(float x);

  void Created() override;
  void Start() override;
  void Update() override;
  // A setting was edited (in the editor, or by code that wrote a field directly).
  void SettingsEdited();
  // Makes the current screen the main area and takes the camera's size and field of view.
  void ResetFromCamera();

  // The field of view along the other axis of a view whose half-extent tangents are in ratio k.
  static float ConvertFOV(float f, float k);
  static Mat4 ScissorProjection(float x, float y, float w, float h, const Mat4& p);

 private:
  float GetScreenAspect() const;
  float MainAspect() const { return _mainAreaWidth / _mainAreaHeight; }
  bool ScreenKnown() const;
  void ApplyToCamera();
  void ApplyOrthographic();
  void ApplyPerspective();
  void SnapMainArea(float a, float b);
  // The insets of the world, none while the camera has no world's screen.
  Insets SafeInsets() const;
  // SnapMainArea for a screen with insets: the projection is built for the safe area's shape,
  // snapped inside it, then fitted into it.
  void SnapIntoSafeArea(float a, float b, const Insets& insets);
  // The field of view setters: `self` is the axis set, `other` the one derived through `ratio`
  // (`inverse` its reciprocal, as computed by the caller, so both directions round alike).
  void FitFOVPair(float x, float ratio, float inverse, float& self, float& other);
};

}  // namespace sw
