// Input axes and pointer state as the game reads them ("Mouse X", "Mouse Y", pointer held).
#pragma once
#include <string>
#include <string_view>

#include "platform/engine/math.h"

namespace sw {

/// The game's view of the pointer. Front ends feed device motion each frame; scripts may pin an
/// axis (`axis NAME VALUE`), and a pinned value wins until it is released (`axis NAME release`).
struct Input {
  /// Pointer-movement axis: "Mouse X" (right positive) or "Mouse Y" (up positive); 0 for other
  /// names.
  static float axis(std::string_view name);
  /// Device motion of this frame (front ends call it once per frame, zero when the pointer is
  /// still).
  static void setDeviceAxis(std::string_view name, float value);
  /// Pins an axis to a value until released.
  static void pinAxis(std::string_view name, float value);
  static void releaseAxis(std::string_view name);
  /// True while a mouse button or a finger is down.
  static bool pointerHeld();
  static void setPointerHeld(bool held);
  /// Last pointer position in screen pixels (top-left origin).
  static Vec2 pointerPosition();
  static void setPointerPosition(Vec2 p);
  /// Clears every axis, pin and pointer state (scene tests start clean).
  static void reset();
  /// Pixel motion to axis units (a drag of 10 pixels in a frame reads 1).
  static constexpr float kPixelsToAxis = 0.1f;
};

}  // namespace sw
