// Procedural low-poly shapes placed in scenes: track furniture, scenery, trains and figures.
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace sw {

/// A generated low-poly mesh at its object's pose, sized by `size` (metres, x wide, y tall, z
/// long). Every shape stands on its origin (base centre at y = 0); buildings face +Z; trains and
/// tunnels run along +Z with the rail top at y = 0.
/// Shapes: "box", "cylinder", "sphere", "ground" (a flat field), "platform" (station platform with
/// an edge stripe), "station" (building with a roof and canopy), "tunnel" (portal and tube along
/// +Z), "crossing" (road deck across the track with two barriers, style 1 without), "barrier"
/// (one boom along +X), "road", "tree", "pine", "building", "house", "rock", "hill", "car" (train
/// car, `style` 0..5 picks one of six liveries and noses), "locomotive" (the leading car), "wagon"
/// (cargo car), "roadcar", "helicopter" (style 1 without its blades), "rotor" (blades about a hub,
/// size.x across), "signal" (style 0..2 lights red, yellow or green, 3 none), "pole", "person",
/// "driver", "bolt" (a lightning stroke, size.y tall), "rails" (a straight track along +Z). Unknown
/// shapes draw a box and log once.
class MeshShape : public Behaviour {
 public:
  std::string shape = "box";
  Vec3 size{1, 1, 1};
  Color color{1, 1, 1, 1};  ///< main colour; white keeps each shape's own palette
  int style = 0;            ///< variant: train livery 0..5, tree or building kind
  int seed = 0;             ///< varies scenery shapes that come in many copies
  bool emissive = false;    ///< drawn at full colour without light (lamps, signals)
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  static void describe(TypeInfo<MeshShape>& t);
  /// True for a shape name the renderer knows.
  static bool knownShape(const std::string& name);
};

/// A weather or dust effect drawn around the current camera (or its own object).
class Particles : public Behaviour {
 public:
  std::string kind = "rain";  ///< "rain", "snow" or "sand"
  float rate = 1;             ///< density, 1 = a steady shower
  Vec3 area{60, 30, 60};      ///< box the particles fill
  bool followCamera = true;   ///< centre the box on the current camera instead of the object
  Color color{1, 1, 1, 1};    ///< tint over the kind's own colour
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  static void describe(TypeInfo<Particles>& t);
};

}  // namespace sw
