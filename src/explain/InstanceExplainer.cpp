#include "explain/InstanceExplainer.h"

#include "explain/ByteSource.h"

namespace tolvane::explain {

const TExeLayout& TInstanceExplainer::LayoutOf(const std::string& fileName) {
  if (read_ && fileName == fileName_) return layout_;
  const TFileSource source(fileName);
  layout_ = ReadLayout(source, fileName);
  fileName_ = fileName;
  read_ = true;
  return layout_;
}

TExplanation TInstanceExplainer::Explain(const TInstanceView& instance) {
  return ExplainInstance(LayoutOf(instance.FileName), {.Position = instance.Position,
                                                       .Hit = instance.Hit,
                                                       .MatchLen = instance.MatchLen,
                                                       .Before = instance.Before,
                                                       .After = instance.After});
}

}  // namespace tolvane::explain
