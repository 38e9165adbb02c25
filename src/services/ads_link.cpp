// Name-based calls into the ad service.
#include "services/ads_link.h"

#include "platform/engine/scene_loader.h"

namespace sw::ads {

// Searches anew on each call, because the component can come and go with its scene. No engine, an
// unregistered type and no live instance all give nullptr.
Behaviour* service() {
  if (!Engine::exists()) return nullptr;
  const TypeDesc* d = registry().find("AdsManager");
  return d ? Engine::current().findFirst(*d) : nullptr;
}

// An absent service is a normal case and stays silent, while an unknown operation name is logged
// as an error.
bool call(const std::string& op, const OpArg& arg) {
  Behaviour* s = service();
  if (!s) return false;
  const OpInfo* info = findOp(*s, op);
  if (!info) {
    log::error("AdsManager has no operation '" + op + "'");
    return false;
  }
  return s->engine().guarded(*s, op.c_str(), [&] { callOp(*s, *info, arg); });
}

bool set(const std::string& field, const json& value) {
  Behaviour* s = service();
  if (!s || !s->type()) return false;
  const FieldInfo* f = s->type()->field(field);
  if (!f) {
    log::error("AdsManager has no field '" + field + "'");
    return false;
  }
  setFieldFromJson(*s, *f, value);
  return true;
}

// Numeric fields count as true when non-zero, so an int field holding 1 reads as true; other kinds
// of value read as false.
bool flag(const std::string& field) {
  Behaviour* s = service();
  if (!s || !s->type()) return false;
  const FieldInfo* f = s->type()->field(field);
  if (!f) return false;
  const json v = f->save(s);
  return v.is_boolean() ? v.get<bool>() : (v.is_number() && v.get<double>() != 0);
}

void logEvent(const std::string& name) {
  if (!service()) {
    log::info("event " + name + " skipped: no ads service");
    return;
  }
  log::info("event " + name);
  call("LogEvent", OpArg{name});
}

}  // namespace sw::ads
