// The focus scope's reflection.
#include "platform/ui/focus_scope.h"

namespace sw {

// Lists the scope's four settings under the names by which the type registry knows its fields.
void FocusScope::describe(TypeInfo<FocusScope>& t) {
  t.field("first", &FocusScope::first)
      .field("navigable", &FocusScope::navigable)
      .field("takeFocus", &FocusScope::takeFocus)
      .field("focusOnOpen", &FocusScope::focusOnOpen);
}

}  // namespace sw
