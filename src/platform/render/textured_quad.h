// A flat textured rectangle in the scene: cloud layers, track beds, anything a texture shows.
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace sw {

/// A rectangle lying in its object's local XZ plane, centred on the origin and facing +Y (turn
/// the object to stand it up), showing a generated texture (see generateTexture). It is unlit,
/// drawn from both sides after the sky and blended by the texture's alpha.
class TexturedQuad : public Behaviour {
 public:
  std::string mainTexture = "clouds";
  Vec2 size{10, 10};             ///< metres along local x and local z
  Vec2 mainTextureScale{1, 1};   ///< repeats of the texture across the quad
  Vec2 mainTextureOffset{0, 0};  ///< shift in texture widths; the texture repeats, so 1 is 0
  Color color{1, 1, 1, 1};       ///< tint; its alpha scales the texture's
  float edgeFade = 0;            ///< share of the quad at each edge that fades out (0..0.5)

  /// Logs once when the texture name is unknown (the quad then draws its colour alone).
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  static void describe(TypeInfo<TexturedQuad>& t);
};

}  // namespace sw
