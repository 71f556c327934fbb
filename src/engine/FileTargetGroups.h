#pragma once
// File targets of one folder share their listings. "scan DIR/*" hands the run one target per
// file, and a file target names that file in every folder below its own, so each target's walk
// listed the whole tree for its one name: N targets, N listings of every folder. The targets that
// name a file (no wildcard) in the same folder form a group; each folder of the group's tree is
// listed once, for all of the group's names, when the first walk comes to it, and every walk
// takes its name's entries from there. The walks stay what they were: one per target, in the
// order given, each visiting what it visited before.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Walk.h"

namespace tolvane {

class TFileTargetGroups {
 public:
  // Groups of two or more targets; a target in none lists as before.
  explicit TFileTargetGroups(const std::vector<std::string>& targets);
  ~TFileTargetGroups();
  TFileTargetGroups(const TFileTargetGroups&) = delete;
  TFileTargetGroups& operator=(const TFileTargetGroups&) = delete;

  // Whether target i (in the order given) lists through a group.
  bool Grouped(std::size_t i) const { return groupOf_[i] != nullptr; }

  // While it lives, the walk of target i lists through the target's group; for a target in no
  // group the walk's lister is left as it is.
  class TUse {
   public:
    TUse(TFileTargetGroups& groups, std::size_t i);
    ~TUse();
    TUse(const TUse&) = delete;
    TUse& operator=(const TUse&) = delete;

   private:
    TWalkLister* previous_;
    bool set_ = false;
  };

 private:
  class TGroup;
  std::vector<std::unique_ptr<TGroup>> groups_;
  std::vector<TGroup*> groupOf_;  // per target; null for one in no group
};

}  // namespace tolvane
