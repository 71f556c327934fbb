/*
 * Works out which parts an executable consists of and turns file offsets into the addresses its
 * code uses. ReadLayout picks a format by signature, lets the matching reader fill the layout
 * through AddPart, then drops empty parts and sorts the others. Locate searches those sorted
 * parts, and AddressText writes the address found in the style of its part. A failed reader yields
 * an unknown layout, for which Locate still returns a place with the plain file offset as its
 * address.
 */
#include "explain/ExeLayout.h"

#include <algorithm>

#include "explain/ByteSource.h"
#include "explain/Hex.h"
#include "explain/LayoutReaders.h"
#include "text/Text.h"

namespace tolvane::explain {

namespace {

bool EndsWithCom(std::string_view name) {
  return name.size() >= 4 && UpperCase(name.substr(name.size() - 4)) == ".COM";
}

// A source too short for the signature simply does not match, because Read refuses the range.
bool Signature(const TByteSource& source, std::int64_t at, std::string_view expected) {
  std::string bytes(expected.size(), '\0');
  return source.Read(at, bytes.data(), static_cast<std::int64_t>(bytes.size())) && bytes == expected;
}

TExeLayout Unknown(std::int64_t size) {
  TExeLayout layout;
  layout.FileSize = size;
  return layout;
}

}  // namespace

// The part takes over layout.Mode as it is now, so a reader has to set the mode first or change it
// on the part. The returned reference is good only until the next call, since adding to the vector
// may move its elements.
TPart& AddPart(TExeLayout& layout, std::string name, TPartClass partClass, std::int64_t start, std::int64_t size) {
  TPart& part = layout.Parts.emplace_back();
  part.Name = std::move(name);
  part.Class = partClass;
  part.FileStart = start;
  part.FileSize = size;
  part.Mode = layout.Mode;
  return part;
}

TExeLayout ReadLayout(const TByteSource& source, std::string_view fileName) {
  TExeLayout layout;
  layout.FileSize = source.Size();
  bool known = false;
  if (Signature(source, 0, "MZ") || Signature(source, 0, "ZM")) {
    std::int64_t header = 0;
    known = ReadMz(source, layout, header);
    // A header offset of 0 leaves the file a plain MZ, as does a signature none of the branches
    // knows. Once a signature matches, its reader alone decides: if ReadNe fails, the result is
    // unknown and does not fall back to MZ.
    if (known && header != 0) {
      // The PE signature needs its explicit length of 4, because a view made from the bare literal
      // would end at the first zero byte and match just "PE".
      if (Signature(source, header, "NE"))
        known = ReadNe(source, header, layout);
      else if (Signature(source, header, std::string_view("PE\0\0", 4)))
        known = ReadPe(source, header, layout);
      else if (Signature(source, header, "LE"))
        known = ReadLeLx(source, header, false, layout);
      else if (Signature(source, header, "LX"))
        known = ReadLeLx(source, header, true, layout);
    }
  } else if (ReadDeviceDriver(source, layout)) {
    known = true;
  } else if (EndsWithCom(fileName)) {
    // Comes last because the file name is the only hint here; a device driver named .COM has
    // already been recognised by its contents.
    known = ReadCom(source, layout);
  }
  // Starts from a fresh layout, so parts added before a reader failed do not reach the caller.
  if (!known) return Unknown(source.Size());
  // Empty parts say nothing; the rest in file order (a part that starts later is the more
  // specific one where hostile tables make parts overlap).
  std::erase_if(layout.Parts, [](const TPart& part) { return part.FileSize <= 0; });
  // Locate relies on this order to choose between overlapping parts; the stable sort keeps parts
  // with equal starts in the order the reader added them.
  std::stable_sort(layout.Parts.begin(), layout.Parts.end(),
                   [](const TPart& a, const TPart& b) { return a.FileStart < b.FileStart; });
  return layout;
}

std::string_view KindName(TExeKind kind) {
  switch (kind) {
    case TExeKind::Com: return "COM";
    case TExeKind::DeviceDriver: return "device driver";
    case TExeKind::Mz: return "MZ";
    case TExeKind::Ne: return "NE";
    case TExeKind::Pe: return "PE";
    case TExeKind::Le: return "LE";
    case TExeKind::Lx: return "LX";
    case TExeKind::Unknown: break;
  }
  return "unknown layout";
}

std::string_view ClassName(TPartClass partClass) {
  switch (partClass) {
    case TPartClass::Header: return "header";
    case TPartClass::Code: return "code";
    case TPartClass::Data: return "data";
    case TPartClass::Resources: return "resources";
    case TPartClass::Other: break;
  }
  return "code or data";
}

bool TPlace::InCode() const { return Part != nullptr && Part->Class == TPartClass::Code; }

std::string AddressText(const TPlace& place, std::uint64_t address) {
  if (place.Part == nullptr) return Hex(address, 8);
  if (place.Part->Relative) return "+" + Hex(address, 4);
  if (!place.Segmented) return Hex(address, place.Part->Mode == TCodeMode::Flat64 ? 16 : 8);
  // Headerless images do not know their segment: it is whatever CS DOS loads them at.
  const bool loadSegment = place.Part->Class == TPartClass::Code && place.Segment == 0 && place.Part->Name == "image";
  return (loadSegment ? std::string("CS") : Hex(place.Segment, 4)) + ":" + Hex(address & 0xFFFF, 4);
}

// The returned place points into layout.Parts, so the layout must outlive it and keep its parts
// unchanged meanwhile.
TPlace Locate(const TExeLayout& layout, std::int64_t fileOffset) {
  TPlace place;
  if (layout.Kind == TExeKind::Unknown) {
    place.Text = "unknown layout";
    place.Address = static_cast<std::uint64_t>(std::max<std::int64_t>(fileOffset, 0));
    return place;
  }
  // There is no early exit, so the last matching part wins: with parts [0, 100) and [40, 60),
  // offset 50 belongs to the second.
  for (const TPart& part : layout.Parts)
    if (fileOffset >= part.FileStart && fileOffset - part.FileStart < part.FileSize) place.Part = &part;
  const std::string kind(KindName(layout.Kind));
  if (place.Part == nullptr) {
    place.Text = kind + " file, outside every part";
    place.Address = static_cast<std::uint64_t>(std::max<std::int64_t>(fileOffset, 0));
    return place;
  }
  const TPart& part = *place.Part;
  const std::uint64_t into = static_cast<std::uint64_t>(fileOffset - part.FileStart);
  place.Segmented = part.Segmented;
  place.Segment = part.Segment;
  place.Address = part.Address + into;
  // Each full 64 KB moves into the segment as 0x1000 paragraphs, leaving the linear address the
  // same: segment 0x0010 with offset 0x12345 becomes 1010:2345.
  if (part.Segmented && place.Address > 0xFFFF) {
    // A segment of an MZ load module can be longer than 64 KB: the offset stays below 64 KB.
    place.Segment += static_cast<std::uint32_t>((place.Address >> 16) * 0x1000);
    place.Address &= 0xFFFF;
  }
  if (part.Class == TPartClass::Header) {
    place.Text = kind + " " + part.Name;
    return place;
  }
  // AddSummaryLines in Explain.cpp cuts this text after the first ")" that a space follows to drop
  // the address, so the class in parentheses has to stay directly before it.
  place.Text =
      kind + " " + part.Name + " (" + std::string(ClassName(part.Class)) + ") " + AddressText(place, place.Address);
  return place;
}

}  // namespace tolvane::explain
