#include "explain/Decode.h"

#include <Zydis/Zydis.h>

#include <algorithm>

#include "explain/Hex.h"

namespace tolvane::explain {

namespace {

ZydisMachineMode MachineMode(TCodeMode mode) {
  switch (mode) {
    case TCodeMode::Real16: return ZYDIS_MACHINE_MODE_REAL_16;
    case TCodeMode::Protected16: return ZYDIS_MACHINE_MODE_LEGACY_16;
    case TCodeMode::Flat32: return ZYDIS_MACHINE_MODE_LEGACY_32;
    case TCodeMode::Flat64: break;
  }
  return ZYDIS_MACHINE_MODE_LONG_64;
}

std::uint64_t AddressAt(const TDecodeRequest& request, int offset) {
  const std::uint64_t address = request.Address + static_cast<std::uint64_t>(offset);
  // With Wrap16 the address stays inside 64 KB: 0xFFFE plus offset 4 gives 0x0002.
  return request.Wrap16 ? address & 0xFFFF : address;
}

// Decodes from start on until an instruction starts at or after target; where it lands.
int RunTo(TCodeMode mode, std::span<const std::uint8_t> bytes, std::uint64_t address, bool wrap16, int start,
          int target) {
  int at = start;
  while (at < target) {
    std::uint64_t here = address + static_cast<std::uint64_t>(at);
    if (wrap16) here &= 0xFFFF;
    const TInstruction insn = DecodeOne(mode, bytes.subspan(static_cast<std::size_t>(at)), here);
    // Length is 0 for bytes that are no instruction; stepping by 1 then keeps the loop moving.
    at += insn.Length > 0 ? insn.Length : 1;
  }
  return at;
}

// A 16-bit address names its index without a scale ("[bx+si]"); the formatter writes the scale of
// 1 that such an index has ("[bx+si*1]"). A scale of 1 changes nothing, so it is left out.
std::string WithoutScaleOne(std::string text) {
  for (std::size_t at = text.find("*1"); at != std::string::npos; at = text.find("*1", at)) {
    const char next = at + 2 < text.size() ? text[at + 2] : '\0';
    if (next == ']' || next == '+' || next == '-')
      text.erase(at, 2);
    else
      at += 2;
  }
  return text;
}

}  // namespace

TInstruction DecodeOne(TCodeMode mode, std::span<const std::uint8_t> bytes, std::uint64_t address) {
  TInstruction out;
  if (bytes.empty()) return out;
  ZydisDisassembledInstruction insn;
  if (ZYAN_SUCCESS(ZydisDisassembleIntel(MachineMode(mode), address, bytes.data(), bytes.size(), &insn))) {
    out.Length = insn.info.length;
    out.Text = WithoutScaleOne(insn.text);
  }
  return out;
}

int AlignedStart(TCodeMode mode, std::span<const std::uint8_t> bytes, std::uint64_t address, bool wrap16, int target) {
  target = std::clamp(target, 0, static_cast<int>(bytes.size()));
  // Trying starts from 0 upwards keeps as much decoded context before the target as possible. For
  // 16-bit bytes B8 90 CD 21 and target 2, start 0 reads a three-byte mov and lands on 3, while
  // start 1 reads a nop and lands on 2, so 1 is returned. If no earlier start fits, the target
  // itself is the answer.
  for (int start = 0; start < target; ++start)
    if (RunTo(mode, bytes, address, wrap16, start, target) == target) return start;
  return target;
}

void AddByteLines(std::span<const std::uint8_t> bytes, std::int64_t offset, std::vector<TCodeLine>& lines) {
  constexpr std::size_t kPerLine = 6;  // as many as the bytes column holds
  for (std::size_t k = 0; k < bytes.size(); k += kPerLine) {
    TCodeLine& line = lines.emplace_back();
    line.Offset = offset + static_cast<std::int64_t>(k);
    const auto piece = bytes.subspan(k, std::min(kPerLine, bytes.size() - k));
    line.Bytes.assign(piece.begin(), piece.end());
    for (const std::uint8_t b : piece) line.Text += (line.Text.empty() ? "db " : ", ") + Hex(b, 2) + "h";
  }
}

std::vector<TCodeLine> Decode(const TDecodeRequest& request) {
  std::vector<TCodeLine> lines;
  const int size = static_cast<int>(request.Bytes.size());
  const int markStart = std::clamp(request.MarkStart, 0, size);
  const int markEnd = std::clamp(request.MarkEnd, markStart, size);
  int at =
      request.AlignToMark ? AlignedStart(request.Mode, request.Bytes, request.Address, request.Wrap16, markStart) : 0;
  AddByteLines(request.Bytes.first(static_cast<std::size_t>(at)), 0, lines);
  int after = 0;
  while (at < size && after <= request.InstructionsAfter) {
    // Counts instructions that start at or past the mark's end. With InstructionsAfter 2, the
    // third one raises the count to 3 and the loop ends before a line is added for it.
    if (at >= markEnd) ++after;
    if (after > request.InstructionsAfter) break;
    TCodeLine& line = lines.emplace_back();
    line.Offset = at;
    const TInstruction insn =
        DecodeOne(request.Mode, request.Bytes.subspan(static_cast<std::size_t>(at)), AddressAt(request, at));
    const int length = insn.Length > 0 ? insn.Length : 1;
    line.Bytes.assign(request.Bytes.begin() + at, request.Bytes.begin() + at + length);
    line.Text = insn.Length > 0 ? insn.Text : "db " + Hex(request.Bytes[static_cast<std::size_t>(at)], 2) + "h";
    // Tests for overlap, not for a start inside the mark: with the mark at [3, 5), a two-byte
    // instruction at 2 is marked because it ends at 4.
    line.Marked = at < markEnd && at + length > markStart;
    at += length;
  }
  return lines;
}

}  // namespace tolvane::explain
