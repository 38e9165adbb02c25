// The controls settings page: every action of the key table with its key and pad button.
#pragma once
#include <vector>

#include "frontend/settings_page.h"
#include "platform/ui/controls.h"

namespace sw {

/// Makes one row per rebindable action under `list` (two columns, table order): the action's
/// name, its key and its pad button. Pressing a key or pad control waits for the next key or
/// button (Escape cancels), binds it, and keeps the choice in the store; `ResetDefaults` brings
/// back the table's keys.
class ControlsSettings : public SettingsPage {
 public:
  Ref<SceneObject> list;
  Ref<Text> hint;  ///< what the page is waiting for, or how it went
  /// The row whose key (0) or pad button (1) waits for a press, -1 when none.
  int waitingRow = -1;
  int waitingPad = 0;
  void RebindKey(int row);
  void RebindPad(int row);
  void ResetDefaults();
  void start() override;
  void onDisable() override;
  static void describe(TypeInfo<ControlsSettings>& t);

 protected:
  void refresh() override;

 private:
  void build();
  void wait(int row, bool pad);
  void captured(int row, bool pad, const std::string& name);
  SceneObject& control(SceneObject& row, const std::string& name, float x0, float x1,
                       const Color& color, const char* op, int index);
  struct Row {
    std::string id;
    Ref<Text> key, pad;
  };
  std::vector<Row> rows_;
};

}  // namespace sw
