// The fader.
#include "frontend/fadeinout.h"

#include "platform/ui/ui_tweens.h"

namespace sw {

Ref<fadeinout> fadeinout::instnce;

void fadeinout::start() {
  instnce = this;
}

void fadeinout::crossFade(float from, float to, double seconds) {
  Image& image = *ImageFade;
  // A new fade takes over from one still running, as a second press of a fade control would.
  fade_.cancel();
  image.color.a = from;
  fade_ = tween::fade(image, to, seconds);
}

void fadeinout::fade_in() {
  crossFade(0, 1, 2);
}

void fadeinout::Fade_out() {
  crossFade(1, 0, 1);
}

void fadeinout::object_open() {
  Image_object->setActive(true);
}

void fadeinout::object_close() {
  Image_object->setActive(false);
}

void fadeinout::describe(TypeInfo<fadeinout>& t) {
  t.staticField("instnce", &fadeinout::instnce)
      .field("ImageFade", &fadeinout::ImageFade)
      .field("Image_object", &fadeinout::Image_object)
      .op("fade_in", &fadeinout::fade_in)
      .op("Fade_out", &fadeinout::Fade_out)
      .op("object_open", &fadeinout::object_open)
      .op("object_close", &fadeinout::object_close);
}

}  // namespace sw
