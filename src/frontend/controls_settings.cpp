// Controls page: rows made from the key table, the press-a-key wait, saving the choices.
#include "frontend/controls_settings.h"

#include "core/stored_bindings.h"
#include "platform/ui/key_bindings.h"
#include "platform/ui/key_names.h"
#include "platform/ui/ui_build.h"

namespace sw {
namespace {
// Builds the controls page at run time and lets the player rebind each action. start() makes the
// rows once from the KeyBindings table, and refresh() repaints them from the bindings. A press on
// a row's control goes through wait(), which starts a capture; the captured name comes back to
// captured(), which binds and saves it. waitingRow and waitingPad carry the pending choice between
// these steps, and refresh() reads them to mark the control that is waiting.
const Color kRowColor{0.04f, 0.07f, 0.13f, 0.45f};
const Color kKeyColor{0.18f, 0.55f, 1, 1};
const Color kPadColor{0.56f, 0.36f, 0.96f, 1};
const Color kWaitColor{1, 0.62f, 0.11f, 1};

// The first of a list, and how many more: "W +1".
std::string firstOf(const std::vector<std::string>& names, bool pad) {
  if (names.empty()) return "-";
  // Pad labels lose their first four characters here, so keyLabel must give at least four for a
  // pad name; substr throws on a shorter one.
  std::string s = pad ? keyLabel(names.front()).substr(4) : names.front();
  if (names.size() > 1) s += " +" + std::to_string(names.size() - 1);
  return s;
}
}  // namespace

void ControlsSettings::start() {
  build();
  refresh();
}

void ControlsSettings::onDisable() {
  // A capture is cancelled only if this page has a row waiting.
  if (KeyBindings* kb = engine().findService<KeyBindings>(); kb && waitingRow >= 0)
    kb->cancelCapture();
  waitingRow = -1;
}

// Makes one clickable box in a row, spanning x0 to x1 of its width. The click binding is assembled
// by hand: op is looked up by name, so it must match one registered in describe(), and index
// reaches it as the row number.
SceneObject& ControlsSettings::control(SceneObject& row, const std::string& name, float x0,
                                       float x1, const Color& color, const char* op, int index) {
  SceneObject& o = engine().createObject(name, &row);
  ui::rect(o, {x0, 0.1f}, {x1, 0.9f});
  ui::image(o, "panel", color);
  auto* b = o.add<Button>();
  Binding call;
  call.target = &object();
  call.component = this;
  call.op = std::string("ControlsSettings.") + op;
  call.info = findOp(*this, op);
  call.arg = index;
  b->onClick.calls.push_back(call);
  return o;
}

void ControlsSettings::build() {
  KeyBindings* kb = engine().findService<KeyBindings>();
  // Rows already made are kept, so a second call adds no duplicates.
  if (!kb || !list || !rows_.empty()) return;
  const auto& actions = kb->actions();
  // Rounds up so the first column takes the odd row: 7 actions give 4 per column, and index 5
  // lands in column 1, row 1.
  const int perColumn = static_cast<int>((actions.size() + 1) / 2);
  for (size_t i = 0; i < actions.size(); ++i) {
    const int col = static_cast<int>(i) / perColumn, r = static_cast<int>(i) % perColumn;
    SceneObject& row = engine().createObject("Row" + std::to_string(i + 1), list.get());
    // Anchors count up from the bottom, so row 0 of 4 spans 0.75 to 1, at the top.
    ui::rect(row, {col * 0.5f, 1 - (r + 1.0f) / perColumn},
             {(col + 1) * 0.5f, 1 - r * 1.0f / perColumn}, {0, 0}, {-16, -4});
    ui::image(row, "panel", kRowColor, false);
    SceneObject& name = engine().createObject("Action", &row);
    ui::rect(name, {0, 0}, {0.46f, 1}, {10, 0}, {-14, 0});
    ui::text(name, actions[i].label, 17, 0);
    Row out{actions[i].id, nullptr, nullptr};
    // An axis action gets a pad control only; its key label stays null, which refresh() checks
    // for.
    if (!actions[i].axis) {
      SceneObject& k =
          control(row, "Key", 0.47f, 0.725f, kKeyColor, "RebindKey", static_cast<int>(i));
      out.key = &ui::label(engine(), k, "Label", "", 16, 1, {-12, 0});
    }
    SceneObject& p =
        control(row, "Pad", 0.74f, 0.995f, kPadColor, "RebindPad", static_cast<int>(i));
    out.pad = &ui::label(engine(), p, "Label", "", 16, 1, {-12, 0});
    // Every action adds a row, in table order, so the index given to the controls is also the
    // index into rows_.
    rows_.push_back(out);
  }
}

void ControlsSettings::refresh() {
  KeyBindings* kb = engine().findService<KeyBindings>();
  if (!kb) return;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    const bool waiting = static_cast<int>(i) == waitingRow;
    if (r.key) {
      r.key->text = waiting && !waitingPad ? "PRESS..." : firstOf(kb->keysOf(r.id), false);
      // The colour belongs to the control's image, which is the label's parent.
      if (Image* img = r.key->object().parent()->get<Image>())
        img->color = waiting && !waitingPad ? kWaitColor : kKeyColor;
    }
    if (r.pad) {
      r.pad->text = waiting && waitingPad ? "PRESS..." : firstOf(kb->padsOf(r.id), true);
      if (Image* img = r.pad->object().parent()->get<Image>())
        img->color = waiting && waitingPad ? kWaitColor : kPadColor;
    }
  }
}

void ControlsSettings::wait(int row, bool pad) {
  click();
  KeyBindings* kb = engine().findService<KeyBindings>();
  const KeyAction* a = kb && row >= 0 && row < static_cast<int>(rows_.size())
                           ? kb->find(rows_[static_cast<size_t>(row)].id)
                           : nullptr;
  if (!a) return;
  waitingRow = row;
  waitingPad = pad ? 1 : 0;
  // The callback goes through a Ref, so a press that arrives after the page is gone does nothing.
  Ref<ControlsSettings> self = this;
  kb->beginCapture([self, row, pad](const std::string& name) {
    if (ControlsSettings* page = self.get()) page->captured(row, pad, name);
  });
  if (hint)
    hint->text = std::string(pad ? "Press a gamepad " : "Press a key ") + "for " + a->label +
                 " (Escape cancels)";
  refresh();
}

// Ends the wait with the name pressed; an empty name changes nothing. The row was range-checked in
// wait(), and rows_ never shrinks.
void ControlsSettings::captured(int row, bool pad, const std::string& name) {
  waitingRow = -1;
  KeyBindings* kb = engine().findService<KeyBindings>();
  const KeyAction* a = kb ? kb->find(rows_[static_cast<size_t>(row)].id) : nullptr;
  if (!a) return;
  std::string say;
  if (name.empty()) {
    say = "Nothing changed.";
  } else if (isPadKey(name) != pad) {
    // The wrong kind of device is turned down before bind() can change anything.
    say =
        pad ? "That was a key: press a gamepad button." : "That was a gamepad button: press a key.";
  } else if (!kb->bind(a->id, name)) {
    say = (pad ? keyLabel(name) : name) + " cannot be used for " + a->label + ".";
  } else {
    // Reached only when bind() accepted the name, so a refused press is not saved.
    saveKeyBindings(*kb);
    say = a->label + ": " + (pad ? keyLabel(name) : name) + ".";
  }
  if (hint) hint->text = say;
  refresh();
}

void ControlsSettings::RebindKey(int row) {
  wait(row, false);
}

void ControlsSettings::RebindPad(int row) {
  wait(row, true);
}

void ControlsSettings::ResetDefaults() {
  click();
  if (KeyBindings* kb = engine().findService<KeyBindings>()) {
    kb->cancelCapture();
    kb->resetAll();
    saveKeyBindings(*kb);
  }
  // Cleared before refresh(), or the row would still read "PRESS...".
  waitingRow = -1;
  if (hint) hint->text = "Every action has its first keys again.";
  refresh();
}

void ControlsSettings::describe(TypeInfo<ControlsSettings>& t) {
  t.inherit<SettingsPage>()
      .field("list", &ControlsSettings::list)
      .field("hint", &ControlsSettings::hint)
      .field("waitingRow", &ControlsSettings::waitingRow)
      .field("waitingPad", &ControlsSettings::waitingPad)
      .op("RebindKey", &ControlsSettings::RebindKey)
      .op("RebindPad", &ControlsSettings::RebindPad)
      .op("ResetDefaults", &ControlsSettings::ResetDefaults);
}

}  // namespace sw
