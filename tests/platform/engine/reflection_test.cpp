// Reflection tables: every field type through scene JSON and back, operations by kind, statics,
// Ref.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"

namespace sw {
namespace {

// Loads one scene that fills a component with many kinds of field, then works its reflection table
// from several sides: JSON into members, members back to JSON, operations called through an event
// or by name, and statics without an object. The types are registered before the load, because
// scene data names components by their registered names. Loading a field collects errors in a
// LoadContext, while setFieldFromJson throws. A second fixture needs no scene and covers Ref
// alone: it tests false once its target is destroyed, throws when used, and keeps its own field
// name.
class RfPeer : public Behaviour {
 public:
  int id = 0;
  static void describe(TypeInfo<RfPeer>& t) { t.field("id", &RfPeer::id); }
};

// A plain struct rather than a component: describeFields gives it a table of its own, so it can be
// nested in a component as a single field or as vector elements. The scene's route entries leave
// out some keys.
struct RfWaypoint {
  Vec3 at{0, 0, 0};
  float pause = 0;
  Ref<SceneObject> look;
  static void describeFields(StructInfo<RfWaypoint>& s) {
    s.field("at", &RfWaypoint::at)
        .field("pause", &RfWaypoint::pause)
        .field("look", &RfWaypoint::look);
  }
};

// The gap at 1 lets a test show that a number must match a listed value, not merely lie between
// the lowest and highest.
enum class RfMode { Idle = 0, Run = 2 };
}  // namespace
// An explicit specialization cannot be written inside the unnamed namespace when its primary
// template is declared outside, so that namespace is closed before this and reopened after it.
template <>
struct EnumNames<RfMode> {
  static constexpr std::pair<RfMode, const char*> values[] = {{RfMode::Idle, "Idle"},
                                                              {RfMode::Run, "Run"}};
};
namespace {

// Holds the field kinds under test and operations taking nothing, an int, a float, a bool or a
// string. Each operation writes its kind and value to calls, so a test can see which one ran and
// what it received.
class RfAll : public Behaviour {
 public:
  int i = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  std::string s;
  Vec3 v{0, 0, 0};
  Vec2 v2{0, 0};
  // Two members of one type, because a color can be written as a hex string or as an array of
  // numbers.
  Color hex, rgba;
  Ref<SceneObject> obj;
  Ref<RfPeer> peer;
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<std::string> strings;
  std::vector<Vec3> points;
  std::vector<Ref<SceneObject>> objs;
  std::vector<Ref<RfPeer>> peers;
  Event onEvent;
  RfWaypoint stop;
  std::vector<RfWaypoint> route;
  RfMode mode = RfMode::Idle;
  static int counter;
  // Being static, this outlives the engine and its scenes, so it can still refer to an object that
  // is gone; it must then read as absent.
  static Ref<RfAll> instance;

  // Left out of the table below, so scene data neither sets nor saves it.
  std::vector<std::string> calls;
  void None() { calls.push_back("none"); }
  void Int(int x) { calls.push_back("int " + std::to_string(x)); }
  void Float(float x) { calls.push_back("float " + std::to_string(x)); }
  void Bool(bool x) { calls.push_back(x ? "bool true" : "bool false"); }
  void Str(std::string x) { calls.push_back("string " + x); }
  // Takes its string by reference where Str takes it by value; both must accept the same JSON
  // argument.
  void StrRef(const std::string& x) { calls.push_back("cstring " + x); }

  static void describe(TypeInfo<RfAll>& t) {
    t.field("i", &RfAll::i)
        .field("f", &RfAll::f)
        .field("d", &RfAll::d)
        .field("b", &RfAll::b)
        .field("s", &RfAll::s)
        .field("v", &RfAll::v)
        .field("v2", &RfAll::v2)
        .field("hex", &RfAll::hex)
        .field("rgba", &RfAll::rgba)
        .field("obj", &RfAll::obj)
        .field("peer", &RfAll::peer)
        .field("ints", &RfAll::ints)
        .field("floats", &RfAll::floats)
        .field("strings", &RfAll::strings)
        .field("points", &RfAll::points)
        .field("objs", &RfAll::objs)
        .field("peers", &RfAll::peers)
        .field("onEvent", &RfAll::onEvent)
        .field("stop", &RfAll::stop)
        .field("route", &RfAll::route)
        .field("mode", &RfAll::mode)
        .staticField("counter", &RfAll::counter)
        .staticField("instance", &RfAll::instance)
        .op("None", &RfAll::None)
        .op("Int", &RfAll::Int)
        .op("Float", &RfAll::Float)
        .op("Bool", &RfAll::Bool)
        .op("Str", &RfAll::Str)
        .op("StrRef", &RfAll::StrRef);
  }
};
int RfAll::counter = 0;
Ref<RfAll> RfAll::instance;

// A derived type that inherits its base's table and adds to it.
class RfDerived : public RfPeer {
 public:
  int extra = 0;
  static void describe(TypeInfo<RfDerived>& t) {
    t.inherit<RfPeer>().field("extra", &RfDerived::extra);
  }
};

// All comes before Peers, so its references name objects that appear later in the data and cannot
// be bound while reading from top to bottom. The event mixes an operation name with a type prefix
// and names without one, and its Float binding has no fixed argument on purpose.
const char* kScene = R"({"objects": [
  {"name": "All", "components": [{"type": "RfAll",
    "i": 7, "f": 1.5, "d": 2.25, "b": true, "s": "Station Ahead", "v": [1, 2, 3], "v2": [4, 5],
    "hex": "#FF800040", "rgba": [0.1, 0.2, 0.3],
    "obj": "/Peers/P1", "peer": "/Peers/P2",
    "ints": [3, 1, 2], "floats": [0.5, 2], "strings": ["a", "b c"], "points": [[0, 0, 1], [0, 1, 0]],
    "objs": ["/Peers/P1", "/Peers"], "peers": ["/Peers/P2", "/Peers/P1"],
    "onEvent": [{"target": "/All", "op": "RfAll.Int", "arg": 4}, {"target": "/All", "op": "Float"},
                {"target": "/All", "op": "Bool", "arg": true}, {"target": "/All", "op": "Str", "arg": "hi"},
                {"target": "/All", "op": "None"}],
    "stop": {"at": [9, 8, 7], "pause": 3, "look": "/Peers"},
    "route": [{"at": [1, 1, 1]}, {"pause": 2, "look": "/Peers/P2"}],
    "mode": 2}]},
  {"name": "Peers", "children": [
    {"name": "P1", "components": [{"type": "RfPeer", "id": 1}]},
    {"name": "P2", "components": [{"type": "RfPeer", "id": 2}]}]}]})";

class ReflectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry().add<RfPeer>("RfPeer");
    registry().add<RfAll>("RfAll");
    registry().add<RfDerived>("RfDerived");
    // The log level is not part of the engine, so it would carry over to later tests if TearDown
    // did not set it again.
    log::setMinLevel(log::Level::Error);
    engine.loadSceneJson(json::parse(kScene), "Rf", "rf.json");
    all = engine.findObject("/All")->get<RfAll>();
    ASSERT_NE(all, nullptr);
  }
  void TearDown() override { log::setMinLevel(log::Level::Info); }
  // The path must lead to an existing object, since the result of the lookup is used without a
  // null check.
  RfPeer* peer(const char* path) { return engine.findObject(path)->get<RfPeer>(); }
  Engine engine;
  // Borrowed from the loaded scene, so it is good only until that scene is replaced or the object
  // destroyed.
  RfAll* all = nullptr;
};

TEST_F(ReflectionTest, EveryFieldTypeLoadsFromSceneData) {
  EXPECT_EQ(all->i, 7);
  EXPECT_FLOAT_EQ(all->f, 1.5f);
  EXPECT_DOUBLE_EQ(all->d, 2.25);
  EXPECT_TRUE(all->b);
  EXPECT_EQ(all->s, "Station Ahead");
  EXPECT_EQ(all->v, Vec3(1, 2, 3));
  EXPECT_EQ(all->v2, Vec2(4, 5));
  EXPECT_FLOAT_EQ(all->hex.r, 1.0f);
  // The digits are read as red, green, blue, alpha: in #FF800040 green is 0x80, or 128, and alpha
  // is 0x40, or 64, each divided by 255.
  EXPECT_NEAR(all->hex.g, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(all->hex.b, 0.0f);
  EXPECT_NEAR(all->hex.a, 64 / 255.0f, 1e-6);
  EXPECT_EQ(all->rgba, (Color{0.1f, 0.2f, 0.3f, 1.0f})) << "alpha defaults to 1";
  EXPECT_EQ(all->obj.get(), engine.findObject("/Peers/P1"));
  EXPECT_EQ(all->peer.get(), peer("/Peers/P2"));
  EXPECT_EQ(all->ints, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(all->floats, (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(all->strings, (std::vector<std::string>{"a", "b c"}));
  EXPECT_EQ(all->points, (std::vector<Vec3>{{0, 0, 1}, {0, 1, 0}}));
  ASSERT_EQ(all->objs.size(), 2u);
  EXPECT_EQ(all->objs[1].get(), engine.findObject("/Peers"));
  ASSERT_EQ(all->peers.size(), 2u);
  // The scene lists P2 before P1, so ids 2 and 1 show that list order is kept.
  EXPECT_EQ(all->peers[0]->id, 2);
  EXPECT_EQ(all->peers[1]->id, 1);
  EXPECT_EQ(all->stop.at, Vec3(9, 8, 7));
  EXPECT_FLOAT_EQ(all->stop.pause, 3);
  EXPECT_EQ(all->stop.look.get(), engine.findObject("/Peers"));
  ASSERT_EQ(all->route.size(), 2u);
  EXPECT_EQ(all->route[1].look.get(), engine.findObject("/Peers/P2"));
  EXPECT_EQ(all->mode, RfMode::Run);
  EXPECT_EQ(all->onEvent.calls.size(), 5u);
}

TEST_F(ReflectionTest, SavingAFieldGivesBackWhatTheSceneSaid) {
  const TypeDesc* d = all->type();
  auto save = [&](const char* f) { return d->field(f)->save(all); };
  EXPECT_EQ(save("i"), 7);
  EXPECT_EQ(save("s"), "Station Ahead");
  EXPECT_EQ(save("v"), json::parse("[1.0, 2.0, 3.0]"));
  EXPECT_EQ(save("obj"), "/Peers/P1");
  EXPECT_EQ(save("peer"), "/Peers/P2") << "a component reference saves as its object's path";
  EXPECT_EQ(save("peers"), json::parse(R"(["/Peers/P2", "/Peers/P1"])"));
  EXPECT_EQ(save("stop")["look"], "/Peers");
  EXPECT_EQ(save("mode"), "Run") << "an enum saves by name";
  // The operation name comes back with the type prefix it was written with.
  EXPECT_EQ(save("onEvent")[0], json::parse(R"({"target": "/All", "op": "RfAll.Int", "arg": 4})"));
  engine.destroy(*engine.findObject("/Peers/P1"));
  // The frame lets the destruction finish before the reference is saved again.
  engine.frame();
  EXPECT_TRUE(save("obj").is_null()) << "a destroyed target saves as null";
}

// An enum field reads its names and their values; anything else is an error at the field.
TEST_F(ReflectionTest, EnumFieldsLoadByNameAndRefuseValuesOutOfRange) {
  const FieldInfo& mode = *all->type()->field("mode");
  // A null message marks a value that must be accepted.
  const std::pair<json, const char*> cases[] = {
      {"Idle", nullptr},
      {2, nullptr},
      {"Running", "/mode: \"Running\" is not one of Idle (0), Run (2)"},
      {1, "/mode: 1 is not one of Idle (0), Run (2)"},
      {true, "/mode: expected one of Idle (0), Run (2)"},
  };
  for (const auto& [value, error] : cases) {
    // Starting from Run, which is not the zero value, shows that a refused value neither changes
    // the field nor resets it to Idle.
    all->mode = RfMode::Run;
    // A new context for each case keeps one case's errors out of the next.
    LoadContext ctx;
    ctx.file = "rf.json";
    mode.load(all, value, ctx, "/mode");
    if (!error) {
      EXPECT_TRUE(ctx.errors.empty()) << value;
      // Numbers are accepted as input but saved by name, so 2 comes back as "Run".
      EXPECT_EQ(mode.save(all), value.is_string() ? value : json("Run"));
      continue;
    }
    EXPECT_EQ(ctx.errors, std::vector<std::string>{std::string("rf.json: ") + error}) << value;
    EXPECT_EQ(all->mode, RfMode::Run) << "a refused value leaves the field alone";
  }
}

TEST_F(ReflectionTest, BindingsCallOperationsOfEveryArgumentKind) {
  all->onEvent.invoke();
  EXPECT_EQ(all->calls,
            (std::vector<std::string>{"int 4", "float 0.000000", "bool true", "string hi", "none"}))
      << "a float operation without a fixed argument takes the sender's value";
  all->calls.clear();
  // The value reaches the Float binding, which stands second in the scene's event and so writes
  // calls[1].
  all->onEvent.invoke(0.75f);
  EXPECT_EQ(all->calls[1], "float 0.750000");
}

struct ArgCase {
  const char* op;
  const char* arg;   // JSON, or nullptr for none
  const char* call;  // expected journal entry, or nullptr when the argument is refused
};

// The rules by kind: an operation without a parameter refuses an argument, and Int needs one. Int
// takes 3.0 because it is whole, but not 3.5 or a quoted "3". Float takes whole numbers but not
// true, Bool takes 1 as true but refuses 2, and strings are not made from numbers.
const ArgCase kArgs[] = {
    {"None", nullptr, "none"},
    {"None", "1", nullptr},
    {"Int", "3", "int 3"},
    {"Int", "3.0", "int 3"},
    {"Int", "3.5", nullptr},
    {"Int", "\"3\"", nullptr},
    {"Int", nullptr, nullptr},
    {"Float", "2", "float 2.000000"},
    {"Float", "true", nullptr},
    {"Bool", "false", "bool false"},
    {"Bool", "1", "bool true"},
    {"Bool", "2", nullptr},
    {"Str", "\"Go\"", "string Go"},
    {"Str", "5", nullptr},
    {"StrRef", "\"x y\"", "cstring x y"},
};

TEST_F(ReflectionTest, ArgumentsAreCheckedAgainstTheOperationKind) {
  for (const ArgCase& c : kArgs) {
    SCOPED_TRACE(std::string(c.op) + " " + (c.arg ? c.arg : "(none)"));
    const OpInfo* op = findOp(*all, c.op);
    ASSERT_NE(op, nullptr);
    all->calls.clear();
    // A default json is null, which stands for an argument that was not given.
    const json arg = c.arg ? json::parse(c.arg) : json();
    if (!c.call) {
      // The refusal comes from the conversion, before callOp, so the operation itself does not
      // run.
      EXPECT_THROW(argFromJson(arg, op->arg), std::invalid_argument);
      continue;
    }
    callOp(*all, *op, argFromJson(arg, op->arg));
    EXPECT_EQ(all->calls, (std::vector<std::string>{c.call}));
  }
  EXPECT_EQ(findOp(*all, "Missing"), nullptr);
}

TEST_F(ReflectionTest, StaticsAreReadableAndWritableByName) {
  const TypeDesc* d = registry().find("RfAll");
  const FieldInfo* counter = d->staticField("counter");
  const FieldInfo* inst = d->staticField("instance");
  ASSERT_TRUE(counter && inst);
  EXPECT_TRUE(counter->isStatic);
  RfAll::counter = 12;
  // A static field has no owning object, so null is passed in its place.
  EXPECT_EQ(counter->save(nullptr), 12);
  LoadContext ctx;
  counter->load(nullptr, 5, ctx, "/counter");
  EXPECT_EQ(RfAll::counter, 5);
  // A value of the wrong kind is recorded rather than thrown. The context is shared with the load
  // of 5 above, so a count of one also shows that the good value added no error.
  counter->load(nullptr, "five", ctx, "/counter");
  EXPECT_EQ(ctx.errors.size(), 1u);

  RfAll::instance = all;
  EXPECT_EQ(inst->save(nullptr), "/All");
  // Replacing the scene destroys the object that instance refers to without touching instance
  // itself; all must not be used after this.
  engine.loadSceneJson(json::parse(R"({"objects": []})"), "Empty", "e.json");
  EXPECT_FALSE(RfAll::instance) << "a published instance reads as absent once its scene is gone";
  EXPECT_TRUE(inst->save(nullptr).is_null());
}

TEST_F(ReflectionTest, WritingAFieldOutsideALoadResolvesReferencesAtOnce) {
  // No later loading step would bind the path here, so the call must find the target itself before
  // it returns.
  setFieldFromJson(*all, *all->type()->field("peer"), "/Peers/P1");
  EXPECT_EQ(all->peer->id, 1);
  setFieldFromJson(*all, *all->type()->field("ints"), json::parse("[9]"));
  EXPECT_EQ(all->ints, (std::vector<int>{9}));
  // The object at /Peers exists but carries no RfPeer, so finding the object alone is not enough.
  EXPECT_THROW(setFieldFromJson(*all, *all->type()->field("peer"), "/Peers"), std::runtime_error)
      << "an object without the component";
  EXPECT_THROW(setFieldFromJson(*all, *all->type()->field("v"), json::parse("[1, 2]")),
               std::runtime_error);
}

TEST_F(ReflectionTest, InheritedTablesCarryTheBaseFields) {
  const TypeDesc* d = registry().find("RfDerived");
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->field("id"), nullptr);
  EXPECT_NE(d->field("extra"), nullptr);
  // Inheriting adds the base's fields to the derived table and must leave the base's own table
  // unchanged.
  EXPECT_EQ(registry().find("RfPeer")->field("extra"), nullptr);
  auto b = d->make();
  // typeid on the dereferenced object gives its dynamic type, so this finds RfDerived's table even
  // through a pointer to a base.
  EXPECT_EQ(registry().of(typeid(*b)), d);
}

TEST_F(ReflectionTest, ReferenceFieldsNameThemselvesInTheMissingReferenceError) {
  // Assigning null clears the target but not the field name, which the error below still reports.
  all->peer = nullptr;
  try {
    (void)all->peer->id;
    FAIL();
  } catch (const MissingReference& e) {
    EXPECT_EQ(e.field(), "peer");
  }
  // An element carries the name of the whole list, with no index.
  all->peers[0] = nullptr;
  try {
    (void)all->peers[0]->id;
    FAIL();
  } catch (const MissingReference& e) {
    EXPECT_EQ(e.field(), "peers");
  }
  all->route[0].look = nullptr;
  EXPECT_THROW((void)all->route[0].look->name, MissingReference);
}

// Objects are created directly in a new engine, so these tests depend on no scene data.
class RefTest : public ::testing::Test {
 protected:
  void SetUp() override { registry().add<RfPeer>("RfPeer"); }
  Engine engine;
};

TEST_F(RefTest, RefsTestFalseWhenUnsetOrDestroyedAndThrowOnUse) {
  Ref<RfPeer> unset;
  EXPECT_FALSE(unset);
  EXPECT_EQ(unset.get(), nullptr);
  EXPECT_THROW((void)unset->id, MissingReference);
  EXPECT_THROW((void)*unset, MissingReference);

  auto& o = engine.createObject("P");
  auto* p = o.add<RfPeer>();
  Ref<RfPeer> r(p, "peer");
  // The converted reference follows the same target, so both turn false when the object is
  // destroyed below.
  Ref<Behaviour> base = r;  // a derived reference converts to its base
  EXPECT_TRUE(r);
  EXPECT_TRUE(base);
  EXPECT_EQ(r->id, 0);
  EXPECT_TRUE(r == p);
  engine.destroy(o);
  engine.frame();
  EXPECT_FALSE(r);
  EXPECT_FALSE(base);
  // The name is kept in the reference and not in the target, so the error can still give it after
  // the target is gone.
  try {
    (void)r->id;
    FAIL();
  } catch (const MissingReference& e) {
    EXPECT_EQ(e.field(), "peer");
    EXPECT_NE(std::string(e.what()).find("'peer'"), std::string::npos);
  }
}

TEST_F(RefTest, AReusedHandleSlotNeverRevivesAnOldReference) {
  auto& o = engine.createObject("Old");
  Ref<SceneObject> old = &o;
  // Taken while the object still exists; after the frame below, o must not be used.
  const Handle h = o.handle();
  engine.destroy(o);
  engine.frame();
  // Entities reuse freed slots; the generation must tell the new one apart.
  std::vector<SceneObject*> fresh;
  // Eight new objects give the freed slot several chances to be taken again, and the check on
  // reused confirms that it was.
  for (int i = 0; i < 8; ++i) fresh.push_back(&engine.createObject("New" + std::to_string(i)));
  bool reused = false;
  for (auto* f : fresh) reused = reused || f->handle().index == h.index;
  EXPECT_TRUE(reused) << "the test needs a reused slot to mean anything";
  EXPECT_FALSE(old);
  EXPECT_EQ(detail::lookup(h), nullptr);
}

TEST_F(RefTest, AssigningARefCopiesTheTargetButKeepsTheFieldName) {
  auto* p = engine.createObject("P").add<RfPeer>();
  Ref<RfPeer> named(nullptr, "target");
  Ref<RfPeer> other(p, "source");
  // Assignment takes only the target, because the name belongs to the field being written. Copy
  // construction, below, takes the name as well.
  named = other;
  EXPECT_EQ(named.get(), p);
  EXPECT_STREQ(named.name(), "target");
  Ref<RfPeer> copy = other;
  EXPECT_STREQ(copy.name(), "source");
}

}  // namespace
}  // namespace sw
