#pragma once
// The explanation of the instances a run hands its host: the file's headers are read once for
// all the instances of one file.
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

  // The layout of a file of the DOS view; unknown when it cannot be read.
  const TExeLayout& LayoutOf(const std::string& fileName);

 private:
  std::string fileName_;
  TExeLayout layout_;
  bool read_ = false;
};

}  // namespace tolvane::explain
