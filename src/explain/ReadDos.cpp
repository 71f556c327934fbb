// The headerless DOS kinds (.COM images and device drivers) and the MZ program.
#include <algorithm>
#include <vector>

#include "explain/ByteSource.h"
#include "explain/Hex.h"
#include "explain/LayoutReaders.h"

namespace tolvane::explain {

namespace {

// The largest .COM image DOS loads: one segment less the PSP and a stack word.
constexpr std::int64_t kMaxComSize = 0xFF00;
constexpr std::int64_t kComOrigin = 0x100;
constexpr std::int64_t kDeviceHeaderSize = 18;
constexpr std::int64_t kMzHeaderSize = 0x1C;
constexpr std::int64_t kNewHeaderPointer = 0x3C;

std::string SegmentName(std::uint32_t segment) { return "segment " + Hex(segment, 4); }

}  // namespace

// A driver without an MZ header starts with its device header: the next-driver pointer
// FFFF:FFFF, the attributes, and the offsets of its strategy and interrupt routines.
bool ReadDeviceDriver(const TByteSource& source, TExeLayout& layout) {
  std::uint32_t next = 0;
  std::uint16_t strategy = 0;
  std::uint16_t interrupt = 0;
  if (!source.Dword(0, next) || next != 0xFFFFFFFFu || !source.Word(6, strategy) || !source.Word(8, interrupt))
    return false;
  const std::int64_t size = source.Size();
  if (size < kDeviceHeaderSize || size > 0x10000 || strategy >= size || interrupt >= size) return false;
  layout.Kind = TExeKind::DeviceDriver;
  layout.Mode = TCodeMode::Real16;
  TPart& header = AddPart(layout, "header", TPartClass::Header, 0, kDeviceHeaderSize);
  header.Segmented = true;
  TPart& image = AddPart(layout, "image", TPartClass::Code, kDeviceHeaderSize, size - kDeviceHeaderSize);
  image.Segmented = true;
  image.Address = kDeviceHeaderSize;
  return true;
}

// A .COM file is one segment loaded at 100h.
bool ReadCom(const TByteSource& source, TExeLayout& layout) {
  const std::int64_t size = source.Size();
  if (size <= 0 || size > kMaxComSize) return false;
  layout.Kind = TExeKind::Com;
  layout.Mode = TCodeMode::Real16;
  TPart& image = AddPart(layout, "image", TPartClass::Code, 0, size);
  image.Segmented = true;
  image.Address = kComOrigin;
  return true;
}

// MZ: the header (with the relocation table), the load module and whatever follows it (an
// overlay, or a Windows program's own headers and code). The load module is split into the
// segments the program names: the entry and stack segments and every segment value that a
// relocation patches. Only the entry segment is known to be code and the stack segment data.
bool ReadMz(const TByteSource& source, TExeLayout& layout, std::int64_t& newHeader) {
  newHeader = 0;
  std::uint16_t lastPage = 0, pages = 0, relocCount = 0, headerParas = 0, ss = 0, cs = 0, relocTable = 0;
  if (!source.Holds(0, kMzHeaderSize) || !source.Word(2, lastPage) || !source.Word(4, pages) ||
      !source.Word(6, relocCount) || !source.Word(8, headerParas) || !source.Word(0x0E, ss) || !source.Word(0x16, cs) ||
      !source.Word(0x18, relocTable))
    return false;
  const std::int64_t size = source.Size();
  const std::int64_t headerSize = static_cast<std::int64_t>(headerParas) * 16;
  std::int64_t imageEnd = static_cast<std::int64_t>(pages) * 512;
  if (lastPage != 0 && pages > 0) imageEnd -= 512 - (lastPage & 0x1FF);
  if (headerSize < kMzHeaderSize || headerSize > size || imageEnd < headerSize) return false;
  if (relocCount > 0 && !source.Holds(relocTable, static_cast<std::int64_t>(relocCount) * 4)) return false;
  // DOS loads what the file holds of the image.
  const std::int64_t loadEnd = std::min(imageEnd, size);

  std::uint32_t lfanew = 0;
  if (source.Dword(kNewHeaderPointer, lfanew) && lfanew >= 0x40 && source.Holds(lfanew, 2)) newHeader = lfanew;

  layout.Kind = TExeKind::Mz;
  layout.Mode = TCodeMode::Real16;
  AddPart(layout, "header", TPartClass::Header, 0, headerSize);

  const std::int64_t paragraphs = (loadEnd - headerSize + 15) / 16;
  std::vector<std::uint32_t> segments{0, cs, ss};
  std::vector<std::uint8_t> table(static_cast<std::size_t>(relocCount) * 4);
  if (relocCount > 0 && source.Read(relocTable, table.data(), static_cast<std::int64_t>(table.size()))) {
    for (std::size_t k = 0; k < table.size(); k += 4) {
      const std::int64_t offset = table[k] | table[k + 1] << 8;
      const std::int64_t segment = table[k + 2] | table[k + 3] << 8;
      std::uint16_t value = 0;
      if (source.Word(headerSize + segment * 16 + offset, value)) segments.push_back(value);
    }
  }
  std::erase_if(segments, [&](std::uint32_t s) { return s >= paragraphs; });
  std::sort(segments.begin(), segments.end());
  segments.erase(std::unique(segments.begin(), segments.end()), segments.end());
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const std::int64_t start = headerSize + static_cast<std::int64_t>(segments[k]) * 16;
    const std::int64_t end =
        k + 1 < segments.size() ? headerSize + static_cast<std::int64_t>(segments[k + 1]) * 16 : loadEnd;
    const TPartClass partClass = segments[k] == cs   ? TPartClass::Code
                                 : segments[k] == ss ? TPartClass::Data
                                                     : TPartClass::Other;
    TPart& part = AddPart(layout, SegmentName(segments[k]), partClass, start, std::min(end, loadEnd) - start);
    part.Segmented = true;
    part.Segment = segments[k];
  }
  if (loadEnd < size) AddPart(layout, "overlay", TPartClass::Data, loadEnd, size - loadEnd);
  return true;
}

}  // namespace tolvane::explain
