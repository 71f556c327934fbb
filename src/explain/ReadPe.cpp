// PE (32-bit and 64-bit Windows): the section table, and which section holds the resources.
#include <algorithm>

#include "explain/ByteSource.h"
#include "explain/LayoutReaders.h"

namespace tolvane::explain {

namespace {

// Turns the section table of a PE file into parts, with the header and any trailing bytes as parts
// of their own. ReadPe goes from the COFF header to the optional header, whose magic decides where
// the image base and the data directories lie, and then to the section table. The resource
// directory's address is read before the sections because it decides which of them is classed as
// resources. The header's end and the overlay's start are gathered during the section loop, so
// those two parts are added after it.
constexpr std::int64_t kCoffHeaderSize = 20;
constexpr std::int64_t kSectionEntrySize = 40;
constexpr std::uint16_t kMagicPe32 = 0x10B;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint32_t kSectionCode = 0x00000020;
constexpr std::uint32_t kSectionExecute = 0x20000000;
constexpr std::uint32_t kResourceDirectory = 2;

// A section's name: its eight bytes up to the first zero, unprintable bytes as "?".
std::string SectionName(const std::uint8_t* raw) {
  std::string name;
  // A name that fills all eight bytes has no zero, so the count must be tested before the byte.
  for (int k = 0; k < 8 && raw[k] != 0; ++k) name += raw[k] >= 0x20 && raw[k] < 0x7F ? static_cast<char>(raw[k]) : '?';
  return name;
}

}  // namespace

bool ReadPe(const TByteSource& source, std::int64_t pe, TExeLayout& layout) {
  // The COFF header follows the four signature bytes at pe.
  const std::int64_t coff = pe + 4;
  std::uint16_t machine = 0, sectionCount = 0, optionalSize = 0, magic = 0;
  if (!source.Holds(coff, kCoffHeaderSize) || !source.Word(coff, machine) || !source.Word(coff + 2, sectionCount) ||
      !source.Word(coff + 16, optionalSize))
    return false;
  const std::int64_t optional = coff + kCoffHeaderSize;
  if (!source.Holds(optional, optionalSize) || optionalSize < 2 || !source.Word(optional, magic)) return false;
  if (magic != kMagicPe32 && magic != kMagicPe32Plus) return false;
  const bool plus = magic == kMagicPe32Plus;

  std::uint64_t imageBase = 0;
  std::uint32_t headersSize = 0, directoryCount = 0, resourceRva = 0, resourceSize = 0;
  if (plus) {
    std::uint32_t low = 0, high = 0;
    // The directories begin at 112 in PE32+ and at 96 in PE32, each time right after their count.
    // This size test also covers the field at offset 60 read below for both forms.
    if (optionalSize < 112 || !source.Dword(optional + 24, low) || !source.Dword(optional + 28, high) ||
        !source.Dword(optional + 108, directoryCount))
      return false;
    imageBase = static_cast<std::uint64_t>(high) << 32 | low;
  } else {
    std::uint32_t base = 0;
    if (optionalSize < 96 || !source.Dword(optional + 28, base) || !source.Dword(optional + 92, directoryCount))
      return false;
    imageBase = base;
  }
  if (!source.Dword(optional + 60, headersSize)) return false;
  const std::int64_t directories = optional + (plus ? 112 : 96);
  const std::int64_t resourceEntry = directories + kResourceDirectory * 8;
  // The entry must be within the stated count and within the optional header. Otherwise
  // resourceSize stays 0 and no section is classed as resources.
  if (directoryCount > kResourceDirectory && resourceEntry + 8 <= optional + optionalSize) {
    if (!source.Dword(resourceEntry, resourceRva) || !source.Dword(resourceEntry + 4, resourceSize)) return false;
  }

  // The table's place comes from the stated optional header size, not from the fixed 112 or 96,
  // since the number of directories varies.
  const std::int64_t sections = optional + optionalSize;
  if (!source.Holds(sections, static_cast<std::int64_t>(sectionCount) * kSectionEntrySize)) return false;

  layout.Kind = TExeKind::Pe;
  layout.Mode = plus || machine == kMachineAmd64 ? TCodeMode::Flat64 : TCodeMode::Flat32;
  layout.Parts.clear();
  const std::int64_t tableEnd = sections + static_cast<std::int64_t>(sectionCount) * kSectionEntrySize;
  std::int64_t headerEnd = std::max<std::int64_t>(tableEnd, headersSize);
  std::int64_t rawEnd = 0;
  for (int n = 0; n < sectionCount; ++n) {
    std::uint8_t raw[kSectionEntrySize];
    if (!source.Read(sections + n * kSectionEntrySize, raw, kSectionEntrySize)) return false;
    auto dword = [&](int at) {
      return static_cast<std::uint32_t>(raw[at]) | static_cast<std::uint32_t>(raw[at + 1]) << 8 |
             static_cast<std::uint32_t>(raw[at + 2]) << 16 | static_cast<std::uint32_t>(raw[at + 3]) << 24;
    };
    const std::uint32_t virtualSize = dword(8), rva = dword(12), rawSize = dword(16), rawStart = dword(20);
    const std::uint32_t characteristics = dword(36);
    if (rawSize == 0 || rawStart == 0) continue;  // nothing of it in the file (uninitialised data)
    if (!source.Holds(rawStart, rawSize)) return false;
    // The 64-bit extent keeps rva + extent from wrapping at 4 GB. With rva 0x3000, virtual size
    // 0x1200 and raw size 0x1400, addresses 0x3000 to 0x43FF belong to the section.
    const std::uint64_t extent = std::max(virtualSize, rawSize);
    TPartClass partClass = TPartClass::Data;
    // Tested before the flags, so a section holding the resources is classed as such even when it
    // is marked executable.
    if (resourceSize != 0 && resourceRva >= rva && resourceRva < rva + extent)
      partClass = TPartClass::Resources;
    else if ((characteristics & (kSectionCode | kSectionExecute)) != 0)
      partClass = TPartClass::Code;
    TPart& part = AddPart(layout, "section " + SectionName(raw), partClass, rawStart, rawSize);
    part.Address = imageBase + rva;
    part.Mode = layout.Mode;
    // A section that starts before the stated header size cuts the header short, but never below
    // the section table's end: with headersSize 0x400 and tableEnd 0x2A8, a section at 0x200 gives
    // 0x2A8.
    headerEnd = std::min<std::int64_t>(headerEnd, std::max<std::int64_t>(rawStart, tableEnd));
    // Sections need not be in file order, so the furthest end is kept, not the last one.
    rawEnd = std::max<std::int64_t>(rawEnd, static_cast<std::int64_t>(rawStart) + rawSize);
  }
  AddPart(layout, "header", TPartClass::Header, 0, std::min(headerEnd, source.Size()));
  if (rawEnd > 0 && rawEnd < source.Size())
    AddPart(layout, "overlay", TPartClass::Data, rawEnd, source.Size() - rawEnd);
  return true;
}

}  // namespace tolvane::explain
