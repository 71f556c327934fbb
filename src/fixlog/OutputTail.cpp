#include "fixlog/OutputTail.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tolvane {

namespace {

// An entry is a few hundred bytes: a tail longer than this without an empty line is not one.
constexpr std::int64_t kTailLook = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEntryEnd = "\r\n\r\n";
constexpr std::string_view kHeadStart = "Find In ";

// The file's last bytes from start to the slot's end; false when they cannot be read (the file
// is then left as it is).
bool ReadTail(const TOutputSlot& slot, std::int64_t start, std::string& tail) {
  tail.assign(static_cast<std::size_t>(slot.End - start), '\0');
  const bool read = dos::FileSeek(slot.Handle, start, dos::TSeekOrigin::Begin) == start &&
                    dos::FileRead(slot.Handle, tail.data(), slot.End - start) == slot.End - start;
  dos::FileSeek(slot.Handle, slot.End, dos::TSeekOrigin::Begin);
  return read;
}

void Append(TOutputSlot& slot, std::string_view bytes) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  if (dos::FileWrite(slot.Handle, bytes.data(), length) == length)
    slot.End += length;
  else
    TakeBackTo(slot, slot.End);
}

}  // namespace

void CutPartialEntry(TOutputSlot& slot) {
  if (slot.Handle == dos::kNoHandle || slot.End <= 0) return;
  const std::int64_t start = std::max<std::int64_t>(0, slot.End - kTailLook);
  std::string tail;
  if (!ReadTail(slot, start, tail)) return;
  if (tail.size() >= kEntryEnd.size() && tail.compare(tail.size() - kEntryEnd.size(), kEntryEnd.size(), kEntryEnd) == 0)
    return;
  // The file's start counts as the end of an entry; blank lines after one belong to it.
  std::size_t whole = tail.rfind(kEntryEnd);
  if (whole != std::string::npos)
    whole += kEntryEnd.size();
  else if (start == 0)
    whole = 0;
  std::size_t rest = whole;
  while (rest != std::string::npos && tail.compare(rest, kLineEnd.size(), kLineEnd) == 0) rest += kLineEnd.size();
  if (rest == tail.size()) return;
  // A head line, or the start of one that a kill cut short.
  const std::string_view left = rest == std::string::npos ? std::string_view() : std::string_view(tail).substr(rest);
  if (!left.empty() && (left.starts_with(kHeadStart) || kHeadStart.starts_with(left))) {
    TakeBackTo(slot, start + static_cast<std::int64_t>(whole));
    return;
  }
  const bool endsLine =
      tail.size() >= kLineEnd.size() && tail.compare(tail.size() - kLineEnd.size(), kLineEnd.size(), kLineEnd) == 0;
  Append(slot, endsLine ? std::string(kLineEnd) : std::string(kEntryEnd));
}

void CutPartialLine(TOutputSlot& slot) {
  if (slot.Handle == dos::kNoHandle || slot.End <= 0) return;
  const std::int64_t start = std::max<std::int64_t>(0, slot.End - kTailLook);
  std::string tail;
  if (!ReadTail(slot, start, tail)) return;
  if (tail.size() >= kLineEnd.size() && tail.compare(tail.size() - kLineEnd.size(), kLineEnd.size(), kLineEnd) == 0)
    return;
  const std::size_t lineEnd = tail.rfind(kLineEnd);
  if (lineEnd != std::string::npos)
    TakeBackTo(slot, start + static_cast<std::int64_t>(lineEnd + kLineEnd.size()));
  else if (start == 0)
    TakeBackTo(slot, 0);
}

}  // namespace tolvane
