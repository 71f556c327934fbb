#include "undo/LogStream.h"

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
    const char c = buffer_[next_];
    if (c == kCtrlZ) return line;  // the file ends here; the reader stays at the Ctrl-Z
    ++next_;
    if (c == '\r') {
      if (Fill() && buffer_[next_] == '\n') ++next_;
      return line;
    }
    if (line.size() < kShortMax) line += c;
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
