// LE (Windows VxDs) and LX (OS/2): the object table and the pages each object's bytes lie in.
#include <algorithm>
#include <vector>

#include "explain/ByteSource.h"
#include "explain/LayoutReaders.h"

namespace tolvane::explain {

namespace {

// Maps the bytes of an LE or LX module to parts. The header fields and the extent of both tables
// are checked first; then the objects are walked, and each page an object claims is turned into a
// file position and a load address. Pages that follow on in both the file and memory grow one
// part, and a gap in either begins another. A false return can come midway, with the layout
// already partly filled.
constexpr std::int64_t kLeHeaderSize = 0xB0;
constexpr std::int64_t kObjectEntrySize = 24;
constexpr std::uint32_t kObjectExecutable = 0x0004;
constexpr std::uint32_t kObjectBig = 0x2000;  // 32-bit code and data
constexpr std::uint16_t kLxPageLegal = 0;
constexpr std::uint32_t kMaxPageSize = 0x100000;

}  // namespace

bool ReadLeLx(const TByteSource& source, std::int64_t le, bool lx, TExeLayout& layout) {
  std::uint8_t byteOrder = 0, wordOrder = 0;
  std::uint32_t pageCount = 0, pageSize = 0, shiftOrLast = 0, objectTable = 0, objectCount = 0, pageTable = 0,
                dataPages = 0;
  if (!source.Holds(le, kLeHeaderSize) || !source.Byte(le + 2, byteOrder) || !source.Byte(le + 3, wordOrder) ||
      !source.Dword(le + 0x14, pageCount) || !source.Dword(le + 0x28, pageSize) ||
      !source.Dword(le + 0x2C, shiftOrLast) || !source.Dword(le + 0x40, objectTable) ||
      !source.Dword(le + 0x44, objectCount) || !source.Dword(le + 0x48, pageTable) ||
      !source.Dword(le + 0x80, dataPages))
    return false;
  if (byteOrder != 0 || wordOrder != 0) return false;  // big-endian modules are not read
  // One field serves two purposes: a shift count in LX, the length of the last page in LE, so the
  // limit of 24 applies to LX alone. A 32-bit offset shifted by 24 stays below 2^56 and fits the
  // signed position.
  if (pageSize == 0 || pageSize > kMaxPageSize || (lx && shiftOrLast > 24)) return false;
  const std::int64_t entrySize = lx ? 8 : 4;
  const std::int64_t objects = le + objectTable;
  const std::int64_t pages = le + pageTable;
  // Holding both counts to the file's size also bounds the page list sized from pageCount and the
  // object loop.
  if (!source.Holds(objects, static_cast<std::int64_t>(objectCount) * kObjectEntrySize) ||
      !source.Holds(pages, static_cast<std::int64_t>(pageCount) * entrySize))
    return false;

  layout.Kind = lx ? TExeKind::Lx : TExeKind::Le;
  layout.Mode = TCodeMode::Flat32;
  // Parts set earlier, such as those ReadMz adds, give way to this module's own.
  layout.Parts.clear();
  AddPart(layout, "header", TPartClass::Header, 0, std::min<std::int64_t>(dataPages, source.Size()));

  // Objects own distinct pages: a page that two objects claim is a broken table.
  std::vector<bool> owned(pageCount, false);
  for (std::uint32_t n = 1; n <= objectCount; ++n) {
    const std::int64_t entry = objects + (n - 1) * kObjectEntrySize;
    std::uint32_t base = 0, flags = 0, firstPage = 0, count = 0;
    if (!source.Dword(entry + 4, base) || !source.Dword(entry + 8, flags) || !source.Dword(entry + 12, firstPage) ||
        !source.Dword(entry + 16, count))
      return false;
    // Page numbers count from 1 and must lie in the page table.
    if (count == 0) continue;
    // With 10 pages and firstPage 8, count may be at most 3. Testing firstPage first keeps the
    // unsigned subtraction from wrapping.
    if (firstPage == 0 || firstPage > pageCount || count > pageCount - firstPage + 1) return false;
    const TPartClass partClass = (flags & kObjectExecutable) != 0 ? TPartClass::Code : TPartClass::Data;
    const TCodeMode mode = (flags & kObjectBig) != 0 ? TCodeMode::Flat32 : TCodeMode::Protected16;
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t page = firstPage + k;  // 1-based
      if (owned[page - 1]) return false;
      // Marked before the skips below, so a page without file bytes still counts as claimed.
      owned[page - 1] = true;
      const std::int64_t at = pages + static_cast<std::int64_t>(page - 1) * entrySize;
      std::int64_t start = 0;
      std::int64_t size = pageSize;
      if (lx) {
        std::uint32_t offset = 0;
        std::uint16_t dataSize = 0, pageFlags = 0;
        if (!source.Dword(at, offset) || !source.Word(at + 4, dataSize) || !source.Word(at + 6, pageFlags))
          return false;
        if (pageFlags != kLxPageLegal || dataSize == 0) continue;  // iterated, invalid or zero-filled
        // With dataPages 0x1000, shift 4 and offset 0x10 the page starts at 0x1100.
        start = dataPages + (static_cast<std::int64_t>(offset) << shiftOrLast);
        size = dataSize;
      } else {
        std::uint8_t raw[4];
        if (!source.Read(at, raw, 4)) return false;
        // The page number is three bytes, highest first: 00 01 02 gives 258. It counts from 1, so
        // number 3 with 4096-byte pages starts 0x2000 past dataPages.
        const std::int64_t number = static_cast<std::int64_t>(raw[0]) << 16 | raw[1] << 8 | raw[2];
        if (number == 0) continue;
        start = dataPages + (number - 1) * pageSize;
        if (number == pageCount && shiftOrLast != 0 && shiftOrLast < pageSize) size = shiftOrLast;
      }
      // The last page of a module is often shorter than a page.
      if (!source.Holds(start, 1)) return false;
      size = std::min(size, source.Size() - start);
      // k also counts skipped pages, so a page without bytes leaves a hole in the addresses
      // instead of moving later pages down.
      const std::uint64_t address = base + static_cast<std::uint64_t>(k) * pageSize;
      TPart* last = layout.Parts.empty() ? nullptr : &layout.Parts.back();
      // A page shorter than pageSize ends its run: after 0x200 bytes of a 0x1000 page, the next
      // address is 0x1000 on, not 0x200. The name test keeps objects apart.
      if (last != nullptr && last->Name == "object " + std::to_string(n) && last->FileStart + last->FileSize == start &&
          last->Address + static_cast<std::uint64_t>(last->FileSize) == address) {
        last->FileSize += size;  // the next page of the same run
        continue;
      }
      if (static_cast<std::int64_t>(layout.Parts.size()) >= kMaxParts) return false;
      TPart& part = AddPart(layout, "object " + std::to_string(n), partClass, start, size);
      part.Address = address;
      part.Mode = mode;
    }
  }
  return true;
}

}  // namespace tolvane::explain
