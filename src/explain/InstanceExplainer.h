#pragma once
// The explanation of the instances a run hands its host: the file's headers are read once for
// all the instances of one file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explain/ExeLayout.h"
#include "explain/Explain.h"
#include "host/InstanceView.h"

namespace tolvane::explain {

class TInstanceExplainer {
 public:
  TExplanation Explain(const TInstanceView& instance);
  std::vector<std::string> Lines(const TInstanceView& instance, std::string_view indent) {
    return ExplanationLines(Explain(instance), indent);
  }

  // An instance known by its file, window and place, and its bytes as found and as the fix
  // writes them (the same length): the window's bytes are read from the file, with the found
  // bytes put back where a fix has already changed the file.
  TExplanation ExplainInFile(const std::string& fileName, std::int64_t window, std::int64_t offset,
                             std::string_view matched, std::string_view replacement);

  // The layout of a file of the DOS view; unknown when it cannot be read.
  const TExeLayout& LayoutOf(const std::string& fileName);

 private:
  std::string fileName_;
  TExeLayout layout_;
  bool read_ = false;
};

}  // namespace tolvane::explain
