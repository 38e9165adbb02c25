// The hold brake of hurdles and revives.
#include "driving/on_pointer_downscript.h"

namespace sw {

Ref<OnPointerDownscript> OnPointerDownscript::instance;

void OnPointerDownscript::start() {
  instance = this;
}

void OnPointerDownscript::describe(TypeInfo<OnPointerDownscript>& t) {
  describeHold(t);
}

}  // namespace sw
