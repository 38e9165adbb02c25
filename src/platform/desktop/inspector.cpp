// Inspector windows: fields are shown through their JSON form so every reflected type reads alike.
#include "platform/desktop/inspector.h"

#include <SDL.h>
#include <imgui.h>

#include <cstring>

#include "platform/engine/scene_loader.h"

namespace sw {
namespace {
// Draws a filterable tree of the active and the persistent scene, and a second window that edits
// the object picked there. A click stores the object in selected_, and the same draw then shows
// its details because the tree comes first. Each field is saved to JSON, a widget edits a copy,
// and only a change is loaded back. The filter, which is case-sensitive, keeps an object when it
// or a descendant contains the text, so the way down to a match stays visible.
bool matches(const SceneObject& o, const char* filter) {
  if (!*filter) return true;
  if (o.name.find(filter) != std::string::npos) return true;
  for (auto& c : o.children())
    if (matches(*c, filter)) return true;
  return false;
}

// Plain values edit in place; anything else shows as JSON text.
void fieldRow(Behaviour* b, const FieldInfo& f) {
  json v;
  try {
    v = f.save(b);
  } catch (const std::exception& e) {
    // A save that throws leaves a red row; returning before PushID keeps ImGui's ID stack
    // balanced.
    ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s: %s", f.name.c_str(), e.what());
    return;
  }
  ImGui::PushID(f.name.c_str());
  const std::string label = f.name + (f.isStatic ? " (static)" : "");
  json edited;
  bool changed = false;
  if (v.is_boolean()) {
    bool x = v.get<bool>();
    if (ImGui::Checkbox(label.c_str(), &x)) edited = x, changed = true;
  } else if (v.is_number_integer()) {
    int x = v.get<int>();
    if (ImGui::DragInt(label.c_str(), &x)) edited = x, changed = true;
  } else if (v.is_number()) {
    // is_number() also holds for integers, so the integer case has to be tested first.
    float x = v.get<float>();
    if (ImGui::DragFloat(label.c_str(), &x, 0.01f)) edited = x, changed = true;
  } else {
    std::string s = v.is_string() ? v.get<std::string>() : v.dump();
    // 157 characters plus three dots make a cut text exactly 160 long.
    if (s.size() > 160) s = s.substr(0, 157) + "...";
    ImGui::TextWrapped("%s: %s", label.c_str(), s.c_str());
  }
  if (changed) {
    try {
      if (f.isStatic) {
        // A static field has no owning object, so it loads with a null instance and a context that
        // names the inspector as the source.
        LoadContext ctx;
        ctx.file = "(inspector)";
        f.load(nullptr, edited, ctx, "/" + f.name);
      } else {
        setFieldFromJson(*b, f, edited);
      }
    } catch (const std::exception& e) {
      log::warn(std::string("inspector: ") + e.what());
    }
  }
  ImGui::PopID();
}
}  // namespace

// Recurses into the children while the node is open, and each child is filtered again: with
// "Brake" typed, HUD stays because of its child Brake, while a childless sibling Speed is hidden.
void Inspector::tree(SceneObject& o) {
  if (!matches(o, filter_)) return;
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  // The object's address is the node's ID, so siblings with the same name open and close
  // separately.
  const bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.name.c_str());
  if (!o.activeInHierarchy()) ImGui::PopStyleColor();
  // Asks about the last item submitted, so it has to come before the children are drawn.
  if (ImGui::IsItemClicked()) selected_ = &o;
  if (open) {
    for (auto& c : o.children()) tree(*c);
    ImGui::TreePop();
  }
}

void Inspector::details(Engine&, SceneObject& o) {
  ImGui::Text("%s", o.path().c_str());
  bool active = o.activeSelf();
  if (ImGui::Checkbox("active", &active)) o.setActive(active);
  const Vec3 p = o.localPosition(), e = o.localEulerAngles(), s = o.localScale();
  ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
  ImGui::Text("rotation %.1f %.1f %.1f   scale %.2f %.2f %.2f", e.x, e.y, e.z, s.x, s.y, s.z);
  if (!o.tag.empty()) ImGui::Text("tag %s  layer %d", o.tag.c_str(), o.layer);
  for (auto& c : o.components()) {
    Behaviour* b = c.get();
    // Two components of one type can share a header text; the pointer keeps their widgets apart.
    ImGui::PushID(b);
    const std::string head = b->typeName() + (b->enabled() ? "" : " (disabled)");
    if (ImGui::CollapsingHeader(head.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      bool en = b->enabled();
      if (ImGui::Checkbox("enabled", &en)) b->setEnabled(en);
      if (const TypeDesc* d = b->type()) {
        for (const FieldInfo& f : d->fields) fieldRow(b, f);
        for (const FieldInfo& f : d->statics) fieldRow(b, f);
        if (b->runningSequences() > 0) ImGui::Text("sequences running: %d", b->runningSequences());
      }
    }
    ImGui::PopID();
  }
}

bool Inspector::handleEvent(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN) return false;
  // A held F1 sends repeats, which would flip the windows on and off.
  if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
    visible_ = !visible_;
    return true;
  }
  // Typing into a field must not drive the train.
  return visible_ && ImGui::GetIO().WantCaptureKeyboard;
}

bool Inspector::capturesPointer() const {
  return visible_ && ImGui::GetIO().WantCaptureMouse;
}

void Inspector::draw(const OverlayFrame& f) {
  if (visible_) draw(f.engine, f.stats);
}

void Inspector::draw(Engine& engine, const std::string& stats) {
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(330, 480), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.88f);
  if (ImGui::Begin("Objects")) {
    ImGui::TextUnformatted(stats.c_str());
    const Clock& c = engine.clock();
    ImGui::Text("scene %s  time %.1f  scale %.3f",
                engine.activeScene() ? engine.activeScene()->name.c_str() : "-", c.time,
                c.timeScale);
    ImGui::InputText("filter", filter_, sizeof filter_);
    ImGui::Separator();
    if (Scene* s = engine.activeScene())
      for (auto& r : s->roots()) tree(*r);
    if (!engine.persistentScene().roots().empty()) {
      ImGui::Separator();
      ImGui::TextDisabled("kept across scenes");
      for (auto& r : engine.persistentScene().roots()) tree(*r);
    }
  }
  // ImGui wants End after every Begin, even one that returned false.
  ImGui::End();
  if (SceneObject* o = selected_.get()) {
    ImGui::SetNextWindowPos(ImVec2(350, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 480), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    bool open = true;
    if (ImGui::Begin("Components", &open)) details(engine, *o);
    ImGui::End();
    // Without dropping the selection the window would be back in the next frame.
    if (!open) selected_ = nullptr;
  }
}

}  // namespace sw
