// Null-safe reads and writes of the game's stored values, for components that run without a store.
#pragma once
#include <string>

namespace sw::stored {

/// The stored int, or 0 when the key is absent or no store is open.
int getInt(const std::string& key);
/// The stored float, or 0.0 when the key is absent or no store is open.
float getFloat(const std::string& key);
/// Stores an int; with no store open, logs one line naming the key.
void setInt(const std::string& key, int v);
/// Adds to a stored int, saturating at the int32 limits instead of wrapping (coin balances).
void addInt(const std::string& key, int delta);
/// Stores a float; with no store open, logs one line naming the key.
void setFloat(const std::string& key, float v);

}  // namespace sw::stored
