// NE (16-bit Windows and OS/2): the segment table and the resource table.
#include <algorithm>
#include <vector>

#include "explain/ByteSource.h"
#include "explain/LayoutReaders.h"

namespace tolvane::explain {

namespace {

constexpr std::int64_t kNeHeaderSize = 0x40;
constexpr std::int64_t kSegmentEntrySize = 8;
constexpr std::uint16_t kSegmentData = 0x0001;
constexpr std::uint16_t kSegmentRelocations = 0x0100;
constexpr int kMaxShift = 24;

struct TNeHeader {
  std::uint16_t EntryTable = 0, EntryLength = 0, SegmentCount = 0, ModuleRefCount = 0, NonResidentSize = 0;
  std::uint16_t SegmentTable = 0, ResourceTable = 0, ResidentNames = 0, ModuleRefs = 0, ImportedNames = 0;
  std::uint32_t NonResidentNames = 0;
  std::uint16_t Shift = 0;
};

bool ReadHeader(const TByteSource& source, std::int64_t ne, TNeHeader& h) {
  return source.Holds(ne, kNeHeaderSize) && source.Word(ne + 0x04, h.EntryTable) &&
         source.Word(ne + 0x06, h.EntryLength) && source.Word(ne + 0x1C, h.SegmentCount) &&
         source.Word(ne + 0x1E, h.ModuleRefCount) && source.Word(ne + 0x20, h.NonResidentSize) &&
         source.Word(ne + 0x22, h.SegmentTable) && source.Word(ne + 0x24, h.ResourceTable) &&
         source.Word(ne + 0x26, h.ResidentNames) && source.Word(ne + 0x28, h.ModuleRefs) &&
         source.Word(ne + 0x2A, h.ImportedNames) && source.Dword(ne + 0x2C, h.NonResidentNames) &&
         source.Word(ne + 0x32, h.Shift);
}

// The resources: after the shift count, type records (type, count, 4 reserved bytes) each
// followed by count entries of 12 bytes (offset and length in shifted units, flags, id, 4
// reserved), ended by a type 0. The walk never leaves the table's bytes, so a table without its
// end, or with counts larger than it, ends there.
bool ReadResources(const TByteSource& source, std::int64_t table, std::int64_t tableEnd, TExeLayout& layout) {
  std::uint16_t shift = 0;
  if (!source.Word(table, shift)) return false;
  if (shift > kMaxShift) return false;
  std::int64_t at = table + 2;
  int number = 0;
  while (at + 8 <= tableEnd) {
    std::uint16_t type = 0, count = 0;
    if (!source.Word(at, type) || type == 0) break;
    if (!source.Word(at + 2, count)) return false;
    at += 8;
    for (int k = 0; k < count && at + 12 <= tableEnd; ++k, at += 12) {
      std::uint16_t offset = 0, length = 0;
      if (!source.Word(at, offset) || !source.Word(at + 2, length)) return false;
      ++number;
      if (offset == 0 || length == 0) continue;
      const std::int64_t start = static_cast<std::int64_t>(offset) << shift;
      const std::int64_t size = static_cast<std::int64_t>(length) << shift;
      if (!source.Holds(start, 1)) return false;
      if (static_cast<std::int64_t>(layout.Parts.size()) >= kMaxParts) return false;
      // The last resource may be padded to the shift unit past the end of the file.
      AddPart(layout, "resource " + std::to_string(number), TPartClass::Resources, start,
              std::min(size, source.Size() - start))
          .Relative = true;
    }
  }
  return true;
}

}  // namespace

bool ReadNe(const TByteSource& source, std::int64_t ne, TExeLayout& layout) {
  TNeHeader h;
  if (!ReadHeader(source, ne, h)) return false;
  const int shift = h.Shift == 0 ? 9 : h.Shift;
  if (shift > kMaxShift) return false;
  const std::int64_t segmentTable = ne + h.SegmentTable;
  if (!source.Holds(segmentTable, static_cast<std::int64_t>(h.SegmentCount) * kSegmentEntrySize)) return false;

  // Header and tables: the NE header up to the end of the last of its tables.
  std::int64_t headerEnd = ne + kNeHeaderSize;
  headerEnd = std::max(headerEnd, segmentTable + static_cast<std::int64_t>(h.SegmentCount) * kSegmentEntrySize);
  for (const std::uint16_t table : {h.ResourceTable, h.ResidentNames, h.ModuleRefs, h.ImportedNames})
    headerEnd = std::max(headerEnd, ne + table);
  headerEnd = std::max(headerEnd, ne + h.EntryTable + h.EntryLength);
  headerEnd = std::max(headerEnd, ne + h.ModuleRefs + 2 * static_cast<std::int64_t>(h.ModuleRefCount));
  if (h.NonResidentNames != 0 && h.NonResidentSize != 0)
    headerEnd = std::max(headerEnd, static_cast<std::int64_t>(h.NonResidentNames) + h.NonResidentSize);
  headerEnd = std::min(headerEnd, source.Size());

  layout.Kind = TExeKind::Ne;
  layout.Mode = TCodeMode::Protected16;
  layout.Parts.clear();
  AddPart(layout, "DOS stub", TPartClass::Header, 0, ne);
  AddPart(layout, "header and tables", TPartClass::Header, ne, headerEnd - ne);

  for (int n = 1; n <= h.SegmentCount; ++n) {
    const std::int64_t entry = segmentTable + (n - 1) * kSegmentEntrySize;
    std::uint16_t sector = 0, length = 0, flags = 0;
    if (!source.Word(entry, sector) || !source.Word(entry + 2, length) || !source.Word(entry + 4, flags)) return false;
    if (sector == 0) continue;  // a segment without bytes in the file
    const std::int64_t start = static_cast<std::int64_t>(sector) << shift;
    const std::int64_t size = length == 0 ? 0x10000 : length;
    if (!source.Holds(start, size)) return false;
    TPart& part = AddPart(layout, "segment " + std::to_string(n),
                          (flags & kSegmentData) != 0 ? TPartClass::Data : TPartClass::Code, start, size);
    part.Segmented = true;
    part.Segment = static_cast<std::uint32_t>(n);
    part.Mode = TCodeMode::Protected16;
    if ((flags & kSegmentRelocations) != 0) {
      std::uint16_t count = 0;
      if (source.Word(start + size, count))
        AddPart(layout, "relocations of segment " + std::to_string(n), TPartClass::Header, start + size,
                std::min<std::int64_t>(2 + 8 * static_cast<std::int64_t>(count), source.Size() - start - size));
    }
  }
  if (h.ResourceTable != h.ResidentNames) {
    const std::int64_t table = ne + h.ResourceTable;
    if (!ReadResources(source, table, std::min(ne + h.ResidentNames, source.Size()), layout)) return false;
  }
  return true;
}

}  // namespace tolvane::explain
