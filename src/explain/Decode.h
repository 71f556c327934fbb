#pragma once
// x86 instructions from bytes, for showing what an instance's bytes do: 16-bit for DOS and
// 16-bit Windows code, 32-bit for PE and VxD code (64-bit for PE32+).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "explain/ExeLayout.h"

namespace tolvane::explain {

struct TCodeLine {
  std::int64_t Offset = 0;  // of the first byte, in the bytes decoded
  std::vector<std::uint8_t> Bytes;
  std::string Text;      // "mov ah, 0x2A"; "db 12h" for a byte that is no instruction
  bool Marked = false;   // holds bytes of the marked range
  std::string Address;   // as the file's structure writes it (filled by the explanation)
  bool Summary = false;  // stands for bytes that are not decoded: Text says what they are
};

// One instruction at bytes[0..]; length 0 when the bytes are no instruction.
struct TInstruction {
  int Length = 0;
  std::string Text;
};
TInstruction DecodeOne(TCodeMode mode, std::span<const std::uint8_t> bytes, std::uint64_t address);

// What to decode: bytes at address on, the range [MarkStart, MarkEnd) of them marked.
struct TDecodeRequest {
  TCodeMode Mode = TCodeMode::Real16;
  std::span<const std::uint8_t> Bytes;
  std::uint64_t Address = 0;  // the address of Bytes[0]
  bool Wrap16 = false;        // addresses are offsets in a 64 KB segment
  int MarkStart = 0;
  int MarkEnd = 0;
  // Decoding goes this many instructions past the end of the marked range.
  int InstructionsAfter = 2;
  // The place from which decoding starts is chosen so that an instruction starts at MarkStart:
  // x86 code can be read from any byte, and a start in the middle of an instruction would show
  // the marked bytes as parts of other instructions. Bytes before that place become "db" lines.
  bool AlignToMark = true;
};

std::vector<TCodeLine> Decode(const TDecodeRequest& request);

// Bytes shown as data ("db 6Ch, 07h"), a few to a line, at offset on.
void AddByteLines(std::span<const std::uint8_t> bytes, std::int64_t offset, std::vector<TCodeLine>& lines);

// The first byte from which decoding runs through an instruction start at target (at most target).
int AlignedStart(TCodeMode mode, std::span<const std::uint8_t> bytes, std::uint64_t address, bool wrap16, int target);

}  // namespace tolvane::explain
