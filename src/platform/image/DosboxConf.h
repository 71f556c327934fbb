#pragma once
// The drives of a DOSBox configuration: the "mount X PATH" and "imgmount X IMAGE" lines of its
// [autoexec] section, split as DOSBox splits a command line (double quotes group), "~" taken as
// the home folder, relative paths against the configuration's folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::dos::image {

struct TDosboxMount {
  char Letter = 0;
  std::string Path;  // the folder or the first image, absolute
  bool Image = false;
  int Line = 0;
  std::string Text;  // the line as written, for "tolvane drives"
};

// The mounts of the configuration's text, in order; lines that mount no drive the DOS view can
// hold (a CD image, "mount -u", a floppy swap list's later images) are left out.
std::vector<TDosboxMount> ParseDosboxMounts(std::string_view text, const std::string& folder);

// The first DOSBox configuration of this user that exists (DOSBox Staging's, then DOSBox's own,
// the newest version first), or nullopt.
std::optional<std::string> DefaultDosboxConf();

}  // namespace tolvane::dos::image
