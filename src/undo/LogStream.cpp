#include "undo/LogStream.h"

#include <algorithm>

#include "fixlog/OutputSlot.h"
#include "text/Text.h"

namespace tolvane {

namespace {
constexpr char kCtrlZ = 0x1A;
}  // namespace

bool TLogStream::Fill() {
  if (next_ < buffer_.size()) return true;
  if (ended_) return false;
  start_ += buffer_.size();
  buffer_.resize(static_cast<std::size_t>(piece_));
  next_ = 0;
  const std::int64_t got = dos::FileRead(handle_, buffer_.data(), piece_);
  if (got < 0) failed_ = true;
  buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  if (got <= 0) ended_ = true;
  return got > 0;
}

bool TLogStream::AtEnd() { return !Fill() || buffer_[next_] == kCtrlZ; }

std::string TLogStream::ReadLine() {
  std::string line;
  while (Fill()) {
    // The rest of the line in this piece, taken at once.
    const char* from = buffer_.data() + next_;
    const char* end = buffer_.data() + buffer_.size();
    const char* stop = from;
    while (stop != end && *stop != '\r' && *stop != kCtrlZ) ++stop;
    // A head line may name a long path whole (kLogLineMax); what lies beyond is skipped.
    const std::size_t room = kLogLineMax > line.size() ? kLogLineMax - line.size() : 0;
    line.append(from, std::min<std::size_t>(room, static_cast<std::size_t>(stop - from)));
    next_ += static_cast<std::size_t>(stop - from);
    if (stop == end) continue;
    if (*stop == kCtrlZ) return line;  // the file ends here; the reader stays at the Ctrl-Z
    ++next_;
    if (Fill() && buffer_[next_] == '\n') ++next_;
    return line;
  }
  return line;
}

void TLogStream::Reset(std::uint64_t mark) {
  // An empty buffer says nothing of where the file stands: seek then.
  if (!buffer_.empty() && mark >= start_ && mark <= start_ + buffer_.size()) {
    next_ = static_cast<std::size_t>(mark - start_);
    return;
  }
  // Outside what the buffer holds: read from there again.
  dos::FileSeek(handle_, static_cast<std::int64_t>(mark), dos::TSeekOrigin::Begin);
  buffer_.clear();
  start_ = mark;
  next_ = 0;
  ended_ = false;
}

}  // namespace tolvane
