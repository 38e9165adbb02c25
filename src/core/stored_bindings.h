// The player's key bindings in the store: one key and one pad button number per action.
#pragma once

namespace sw {

class KeyBindings;

/// Applies the stored choices ("Key_" and "Pad_" + action id) to the bindings.
void restoreKeyBindings(KeyBindings& bindings);
/// Stores every action's choice (0 where it keeps the table's keys).
void saveKeyBindings(const KeyBindings& bindings);

}  // namespace sw
