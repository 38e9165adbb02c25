// Registration of the level scripting types.
#include "scripting/scripting.h"

#include "scripting/ai_lvl3.h"
#include "scripting/lightning.h"
#include "scripting/move_ai.h"
#include "scripting/simple_waypoint.h"
#include "scripting/sound_play_time.h"

namespace sw {

// Binds each component class to a string name. The registry is searched by such names, so renaming
// a class should leave its string as it is.
void registerScriptingTypes(Registry& r) {
  r.add<Lightning>("Lightning");
  r.add<SoundPlayTime>("SoundPlayTime");
  r.add<MoveAi>("MoveAi");
  r.add<AiLvl3>("AiLvl3");
  r.add<SimpleWaypoint>("SimpleWaypoint");
}

}  // namespace sw
