// A small probe component and scene helpers shared by the UI and input tests.
#pragma once
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/controls.h"

namespace sw::test {

/// Counts what the controls call on it.
class UiProbe : public Behaviour {
 public:
  int hits = 0, downs = 0, ups = 0;
  float last = -1;
  int values = 0;
  void Hit() { ++hits; }
  void Down() { ++downs; }
  void Up() { ++ups; }
  void Value(float v) {
    last = v;
    ++values;
  }
  static void describe(TypeInfo<UiProbe>& t) {
    t.field("hits", &UiProbe::hits)
        .op("Hit", &UiProbe::Hit)
        .op("Down", &UiProbe::Down)
        .op("Up", &UiProbe::Up)
        .op("Value", &UiProbe::Value);
  }
};

inline void registerUiTestTypes() {
  registerUiTypes(registry());
  registerRenderTypes(registry());
  registry().add<UiProbe>("UiProbe");
}

/// A binding list calling one probe operation.
inline json calls(const std::string& op) {
  return json::array({{{"target", "/Probe"}, {"op", "UiProbe." + op}}});
}

/// A RectTransform component by anchors, pivot, position and size.
inline json rect(Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  return {{"type", "RectTransform"},
          {"anchorMin", {aMin.x, aMin.y}},
          {"anchorMax", {aMax.x, aMax.y}},
          {"pivot", {pivot.x, pivot.y}},
          {"anchoredPosition", {pos.x, pos.y}},
          {"sizeDelta", {size.x, size.y}}};
}

}  // namespace sw::test
