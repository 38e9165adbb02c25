// The rig's junction selector: the player's pending branch and the branch the head car took.
#pragma once
#include "platform/track/path_follower.h"

namespace sw {

/// Sits on the rig's object; the rig asks it at every marked junction and resets it after each
/// answer.
class ControlPointSelector : public Behaviour, public JunctionSelector {
 public:
  int selectedBranch = 1;                     ///< pending choice: 0 left, 1 straight on, 2 right
  int selectedBranchForFollowers = -1;        ///< what the head took at its last junction
  static Ref<ControlPointSelector> instance;  ///< set on creation

  /// The point to continue on, by the head's choice (see ConnectionBranches); the head's path
  /// before any junction.
  ControlPoint* SelectConnectedControlPoint(PathFollower& follower,
                                            const std::vector<Ref<ControlPoint>>& connection,
                                            ControlPoint& current) override;
  /// selectedBranch back to straight on, both branch indicators of the drive control hidden and
  /// its branch slider back in the middle.
  void ResetControl() override;
  /// The first control point of the path the head car's front axle runs on, or nullptr.
  ControlPoint* getPathOfHead();

  void awake() override;
  static void describe(TypeInfo<ControlPointSelector>& t);
};

}  // namespace sw
