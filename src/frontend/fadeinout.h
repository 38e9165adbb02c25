// A full-screen image that fades in or out, for the changes between menu scenes.
#pragma once
#include "platform/engine/tween.h"
#include "platform/ui/controls.h"

namespace sw {

/// Fades `ImageFade` on scaled time; scene controls and cues call its four operations.
class fadeinout : public Behaviour {
 public:
  /// The fader that started last; absent once its scene is gone.
  static Ref<fadeinout> instnce;
  Ref<Image> ImageFade;           ///< the image whose opacity fades
  Ref<SceneObject> Image_object;  ///< shown and hidden with object_open and object_close

  void start() override;
  /// Opacity 0 at once, then up to 1 over 2 s.
  void fade_in();
  /// Opacity 1 at once, then down to 0 over 1 s.
  void Fade_out();
  void object_open();
  void object_close();
  static void describe(TypeInfo<fadeinout>& t);

 private:
  void crossFade(float from, float to, double seconds);
  Tween fade_;
};

}  // namespace sw
