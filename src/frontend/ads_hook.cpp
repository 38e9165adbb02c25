// Name-based calls into the ads service, so the front end runs the same with or without it.
#include "frontend/ads_hook.h"

#include "platform/engine/scene_loader.h"

namespace sw::frontend {

// Reaches the ads component by its registered type name, so callers need no ads header. Each
// helper looks the component up afresh and keeps no pointer between calls; a missing engine, type
// or component gives null, which the helpers turn into false or a skipped event.
Behaviour* adsService() {
  if (!Engine::exists()) return nullptr;
  const TypeDesc* d = registry().find("AdsManager");
  return d ? Engine::current().findFirst(*d) : nullptr;
}

bool adsCall(const std::string& op, const OpArg& arg) {
  Behaviour* s = adsService();
  if (!s) return false;
  const OpInfo* info = findOp(*s, op);
  if (!info) {
    log::error("AdsManager has no operation '" + op + "' (called by the menus)");
    return false;
  }
  // Runs inside the engine's guard under the operation's name, and the guard's result is what the
  // caller gets.
  return s->engine().guarded(*s, op.c_str(), [&] { callOp(*s, *info, arg); });
}

bool adsFlag(const std::string& field) {
  Behaviour* s = adsService();
  if (!s || !s->type()) return false;
  const FieldInfo* f = s->type()->field(field);
  if (!f) return false;
  const json v = f->save(s);
  // A numeric field also works as a flag: 1 reads true, 0 reads false. Text or null reads false.
  return v.is_boolean() ? v.get<bool>() : (v.is_number() && v.get<double>() != 0);
}

bool adsSet(const std::string& field, int value) {
  Behaviour* s = adsService();
  if (!s || !s->type()) return false;
  const FieldInfo* f = s->type()->field(field);
  if (!f) {
    log::error("AdsManager has no field '" + field + "' (set by the menus)");
    return false;
  }
  setFieldFromJson(*s, *f, json(value));
  return true;
}

void sendEvent(const std::string& name) {
  if (!adsService()) {
    log::info("event " + name + " skipped: no ads service");
    return;
  }
  log::info("event " + name);
  adsCall("LogEvent", OpArg{name});
}

}  // namespace sw::frontend
