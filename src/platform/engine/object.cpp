// Scene object hierarchy, transforms, activation and the Behaviour helpers.
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/reflection.h"

namespace sw {

// Keeps the object tree, derives world poses from it and tells the engine when components become
// active or inactive. Parents own their children and components through unique_ptr, while parent_
// is a plain back pointer. World values are not cached: each getter walks up the parents, and the
// world setters convert to a local value and store it through the local setters, which count
// writes for watched objects. setActive, setParent, attach and setEnabled change the state first
// and only then call the engine's enableBehaviour or disableBehaviour. Behaviour's sequence and
// invoke helpers forward to the engine with themselves as owner.
const std::string& TriggerContact::tag() const {
  static const std::string empty;
  return other ? other->tag : empty;
}

SceneObject::~SceneObject() {
  // Children first, then components, so a component's destructor never sees a half-dead subtree.
  children_.clear();
  components_.clear();
}

Engine& SceneObject::engine() const {
  return *engine_;
}

bool SceneObject::isDying(const Behaviour& b) {
  return b.destroyed_;
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// With onlyEnabled, disabled components and whole inactive subtrees are left out; without it
// everything below is listed, sleeping children included, so callers that wake components must
// filter the result. A component comes before those of its object's children.
void SceneObject::collectBehaviours(std::vector<Behaviour*>& out, bool onlyEnabled) {
  for (auto& c : components_)
    if (!onlyEnabled || c->enabled_) out.push_back(c.get());
  for (auto& ch : children_)
    if (ch->activeSelf_ || !onlyEnabled) ch->collectBehaviours(out, onlyEnabled);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  const bool before = activeInHierarchy();
  activeSelf_ = active;
  const bool after = activeInHierarchy();
  // The flag is stored even when nothing visible changes: under an inactive parent, before and
  // after are both false, so no component is told until that parent is shown.
  if (before == after || !engine_ || destroyed_) return;
  std::vector<Behaviour*> list;
  if (after) {
    // Only objects now active in the hierarchy wake up; inactive children stay asleep.
    std::function<void(SceneObject&)> rec = [&](SceneObject& o) {
      if (!o.activeSelf_) return;
      // Building comes before the loops below, so the components and children it adds are
      // collected in the same pass.
      if (o.unbuilt_) engine_->buildPart(o);  // a part is built the first time it shows
      for (auto& c : o.components_) list.push_back(c.get());
      for (auto& ch : o.children_) rec(*ch);
    };
    rec(*this);
    // Callbacks start only after the walk is complete, so one that adds components or children
    // cannot disturb the vectors being iterated.
    for (Behaviour* b : list) engine_->enableBehaviour(*b);
  } else {
    collectBehaviours(list, false);
    for (Behaviour* b : list) engine_->disableBehaviour(*b);
  }
}

std::string SceneObject::path() const {
  std::string p;
  for (const SceneObject* o = this; o; o = o->parent_) p = "/" + o->name + p;
  return p;
}

// Descends one name at a time, taking the first living child that matches. There is no
// backtracking: with two siblings "A" of which only the second holds "B", "A/B" gives nullptr. An
// empty path gives this object itself.
SceneObject* SceneObject::find(std::string_view rel) const {
  const SceneObject* cur = this;
  while (!rel.empty()) {
    const size_t slash = rel.find('/');
    const std::string_view part = rel.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name == part && !c->destroyed_) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    rel = rel.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  for (const SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // refusing a cycle keeps the tree a tree
  // World pose and activity are read while the old parent is still linked; after the move they
  // would be computed through the new one.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const bool before = activeInHierarchy();
  std::unique_ptr<SceneObject> self;
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      // Ownership is taken out of the old list before the slot is erased, otherwise the erase
      // would destroy this object.
      self = std::move(*it);
      from.erase(it);
      break;
    }
  parent_ = newParent;
  posed();  // a new parent moves it as surely as a new pose
  if (newParent) {
    scene_ = newParent->scene_;
    newParent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
    // The whole subtree takes the new scene pointer, since each object stores its own.
    o.scene_ = scene_;
    for (auto& c : o.children_) setScene(*c);
  };
  setScene(*this);
  if (keepWorldPose) {
    // Only position and rotation are restored. The local scale stays as it was, so the world size
    // changes if the new parent is scaled differently.
    setPosition(wp);
    setRotation(wr);
  }
  const bool after = activeInHierarchy();
  if (before != after && engine_) {
    std::vector<Behaviour*> list;
    collectBehaviours(list, false);
    for (Behaviour* b : list) {
      // The list also holds components under inactive children, which must stay asleep, hence the
      // check per object.
      if (after && b->object().activeInHierarchy())
        engine_->enableBehaviour(*b);
      else if (!after)
        engine_->disableBehaviour(*b);
    }
  }
}

glm::mat4 SceneObject::localMatrix() const {
  // Translation × rotation × scale written out: the same entries as the three matrices'
  // product, without two full matrix multiplications.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  glm::mat4 m(1);
  for (int i = 0; i < 3; ++i) m[i] = glm::vec4(r[i] * localScale_[i], 0);
  m[3] = glm::vec4(localPosition_, 1);
  return m;
}

glm::mat4 SceneObject::localToWorld() const {
  const glm::mat4 m = localMatrix();
  return parent_ ? parent_->localToWorld() * m : m;
}

Vec3 SceneObject::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void SceneObject::setPosition(const Vec3& p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

Quat SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void SceneObject::setRotation(const Quat& q) {
  // Removes the parent's turn from the wanted world rotation. Normalizing keeps rounding errors
  // from building up over repeated writes.
  setLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

Vec3 SceneObject::lossyScale() const {
  // Scales multiply axis by axis and rotations in between are ignored: a parent of (2, 1, 1) and a
  // child of (3, 1, 1) give (6, 1, 1) however the child is turned.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

// Points go through each pose of the chain in turn (scale, turn, shift and back), which needs
// neither the chain's matrix nor its inverse.
Vec3 SceneObject::transformPoint(const Vec3& p) const {
  const Vec3 q = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->transformPoint(q) : q;
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& p) const {
  // Undoes transformPoint from the root downwards, then shift, turn and scale in reverse order.
  // Each component of localScale_ must be nonzero for a finite result.
  const Vec3 q = parent_ ? parent_->inverseTransformPoint(p) : p;
  return (glm::inverse(localRotation_) * (q - localPosition_)) / localScale_;
}

void SceneObject::lookAt(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation is left alone.
  if (glm::length(d) < 1e-6f) return;
  setRotation(lookRotation(d, up));
}

Behaviour* SceneObject::attach(std::unique_ptr<Behaviour> b, bool runCallbacks) {
  Behaviour* raw = b.get();
  // The back pointer is set before anything else, because the engine callbacks below reach the
  // object through it.
  raw->object_ = this;
  if (const TypeDesc* d = raw->type())
    for (const auto& f : d->fields) f.nameRefs(raw);
  components_.push_back(std::move(b));
  if (runCallbacks && engine_ && activeInHierarchy() && !destroyed_) engine_->enableBehaviour(*raw);
  return raw;
}

// ---- Behaviour ----

Behaviour::~Behaviour() = default;

Engine& Behaviour::engine() const {
  return object_->engine();
}

void Behaviour::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // On an inactive object only the flag changes and no callback is delivered.
  if (!object_ || !object_->engine_ || !object_->activeInHierarchy()) return;
  if (e)
    object_->engine_->enableBehaviour(*this);
  else
    object_->engine_->disableBehaviour(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return live_ && !destroyed_;
}

const TypeDesc* Behaviour::type() const {
  return registry().of(typeid(*this));
}

std::string Behaviour::typeName() const {
  if (const TypeDesc* d = type()) return d->name;
  return typeid(*this).name();
}

void Behaviour::invoke(std::string_view op, float secs) {
  engine().invoke(*this, op, secs);
}
void Behaviour::startSequence(Sequence seq) {
  engine().startSequence(*this, std::move(seq));
}
void Behaviour::stopAllSequences() {
  engine().stopAllSequences(*this);
}
void Behaviour::stopSequences(std::string_view group) {
  engine().stopSequences(*this, group);
}
int Behaviour::runningSequences() const {
  return engine().runningSequences(*this);
}

}  // namespace sw
