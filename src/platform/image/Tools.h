#pragma once
// The FAT tools run as children: mtools (mcopy, mattrib, mmd, mdel, mrd) for every read and
// write inside an image, fsck.fat for the check of its FAT. Arguments go straight to the child
// (no shell); its output comes back as text.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::dos::image {

struct TToolResult {
  int Status = -1;  // the exit status, -1 when it could not be started or was killed
  std::string Out;
  std::string Err;
  bool Ok() const { return Status == 0; }
  // The first line of what it said on the error output (or the output), for a message.
  std::string Why() const;
};

TToolResult RunTool(const std::vector<std::string>& argv);

// The -i argument of mtools for the volume at offset of the file ("hdd.img@@32256").
std::string MtoolsImage(const std::string& hostFile, std::int64_t offset);

}  // namespace tolvane::dos::image
