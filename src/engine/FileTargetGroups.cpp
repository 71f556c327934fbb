#include "engine/FileTargetGroups.h"

#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "text/Text.h"

namespace tolvane {

namespace {

// A mask that matches one name, compared in capitals ("X." also matches "X": left to the walk).
bool NamesOneFile(const std::string& mask) {
  return !mask.empty() && mask.find_first_of("*?") == std::string::npos && !mask.ends_with('.');
}

}  // namespace

class TFileTargetGroups::TGroup final : public TWalkLister {
 public:
  void Add(const std::string& name) { names_.insert(UpperCase(name)); }
  std::size_t Size() const { return names_.size(); }

  std::vector<dos::TFileEntry> Files(const std::string& directory, const std::string& mask,
                                     TListFault& fault) override {
    const std::string name = UpperCase(mask);
    if (!names_.contains(name)) {
      std::vector<dos::TFileEntry> files = ListFiles(directory, mask);
      fault = LastListFault();
      return files;
    }
    auto [listed, first] = files_.try_emplace(directory);
    if (first) {
      for (dos::TFileEntry& entry : ListFilesNamed(directory, names_))
        listed->second[UpperCase(entry.Name)].push_back(std::move(entry));
      if (TListFault now = LastListFault(); now.Code != 0) faults_[directory] = std::move(now);
    }
    // Every walk of the group is told, as a listing of its own would tell it.
    if (const auto failed = faults_.find(directory); failed != faults_.end()) fault = failed->second;
    const auto found = listed->second.find(name);
    if (found == listed->second.end()) return {};
    // Each file as it is now: an earlier target's walk may have changed or removed it.
    std::vector<dos::TFileEntry> now;
    for (const dos::TFileEntry& entry : found->second) {
      std::optional<dos::TFileEntry> current = dos::FileEntry(directory + entry.Name);
      if (current && (current->Attr & dos::faDirectory) == 0) now.push_back(std::move(*current));
    }
    return now;
  }

  std::vector<dos::TFileEntry> Subdirectories(const std::string& directory) override {
    auto [listed, first] = subdirectories_.try_emplace(directory);
    if (first) listed->second = ListSubdirectories(directory);
    return listed->second;
  }

 private:
  std::unordered_set<std::string> names_;
  // Per directory: the entries listed under each of the names (two when names differ only in case).
  std::unordered_map<std::string, std::unordered_map<std::string, std::vector<dos::TFileEntry>>> files_;
  std::unordered_map<std::string, std::vector<dos::TFileEntry>> subdirectories_;
  std::unordered_map<std::string, TListFault> faults_;  // the directories that could not be listed
};

TFileTargetGroups::TFileTargetGroups(const std::vector<std::string>& targets) : groupOf_(targets.size(), nullptr) {
  if (targets.size() < 2) return;
  // Per folder: the targets that name one file in it, with that name.
  std::map<std::string, std::vector<std::pair<std::size_t, std::string>>> byFolder;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    TWalkTarget walk = SplitTarget(targets[i]);
    if (NamesOneFile(walk.Mask)) byFolder[walk.Directory].emplace_back(i, std::move(walk.Mask));
  }
  for (const auto& [folder, members] : byFolder) {
    if (members.size() < 2) continue;
    TGroup& group = *groups_.emplace_back(std::make_unique<TGroup>());
    for (const auto& [i, name] : members) {
      group.Add(name);
      groupOf_[i] = &group;
    }
  }
}

TFileTargetGroups::~TFileTargetGroups() = default;

TFileTargetGroups::TUse::TUse(TFileTargetGroups& groups, std::size_t i) : previous_(WalkLister) {
  if (TGroup* group = groups.groupOf_[i]) {
    WalkLister = group;
    set_ = true;
  }
}

TFileTargetGroups::TUse::~TUse() {
  if (set_) WalkLister = previous_;
}

}  // namespace tolvane
