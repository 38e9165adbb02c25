// The best grade on a level button.
#include "frontend/level_grade.h"

#include "core/level_selection.h"
#include "core/settings_keys.h"
#include "core/stored.h"

namespace sw {

// Polls the stored best grade on every update and rewrites the caption only when its letter
// differs, so a changed mode choice needs no event to show.
void LevelGrade::update() {
  if (!label) return;
  static const char* const letters[] = {"", "D", "C", "B", "A"};
  const int m = mode == 1 || mode == 2 ? mode : LevelSelection::mode2 == 1 ? 2 : 1;
  const int grade = stored::getInt(keys::bestGrade(m, index));
  // Grade 4 shows A and 1 shows D; 0 or 7 shows an empty caption.
  const char* shown = grade >= 1 && grade <= 4 ? letters[grade] : "";
  if (label->text != shown) label->text = shown;
}

void LevelGrade::describe(TypeInfo<LevelGrade>& t) {
  t.field("mode", &LevelGrade::mode)
      .field("index", &LevelGrade::index)
      .field("label", &LevelGrade::label);
}

}  // namespace sw
