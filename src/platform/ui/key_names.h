// Key and pad button names as the key table writes them, with stable numbers for the store.
#pragma once
#include <string>
#include <string_view>

namespace sw {

/// The stored number of a key ("W", "Left Shift") or pad button ("pad:a") name, compared without
/// case; 0 for a name that cannot be bound. Numbers never change: the table only grows.
int keyCode(std::string_view name);
/// The name of a stored number; empty for 0 or an unknown number.
std::string keyNameOf(int code);
/// True for "pad:" names.
bool isPadKey(std::string_view name);
/// True for the pad's sticks and triggers ("pad:lefty", "pad:lefttrigger").
bool isPadAxis(std::string_view name);
/// How a settings panel shows a name: pad buttons as "Pad A", "Pad LB"; keys as they are.
std::string keyLabel(std::string_view name);

}  // namespace sw
