#pragma once
// The structure of an executable as its headers describe it: which parts of the file are header,
// code, data or resources, and how a file offset becomes the address the program sees (a
// segment:offset for DOS and 16-bit Windows, a virtual address for 32-bit Windows and VxDs).
//
// The reader trusts nothing in a header: every table is read through a bounded source, counts are
// checked against the file's size before anything is read, and a layout whose tables point
// outside the file or contradict each other is "unknown layout" rather than a guess.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::explain {

class TByteSource;

enum class TExeKind { Unknown, Com, DeviceDriver, Mz, Ne, Pe, Le, Lx };

// What the bytes of a part are for.
enum class TPartClass { Header, Code, Data, Resources, Other };

// How the program addresses its code: 16-bit segments or a flat 32-bit (or 64-bit) space.
enum class TCodeMode { Real16, Protected16, Flat32, Flat64 };

// One part of the file: [FileStart, FileStart + FileSize) holds the bytes at Address on.
struct TPart {
  std::string Name;  // "segment 3", "section .text", "object 1", "load module", "header"
  TPartClass Class = TPartClass::Other;
  std::int64_t FileStart = 0;
  std::int64_t FileSize = 0;
  // Segmented parts: the segment (a number for NE, a paragraph relative to the load address for
  // MZ) and the offset of FileStart in it. Flat parts: the virtual address of FileStart.
  bool Segmented = false;
  std::uint32_t Segment = 0;
  std::uint64_t Address = 0;
  TCodeMode Mode = TCodeMode::Real16;  // how code in this part is decoded
  bool Relative = false;               // no address of its own: places count from the part's first byte
};

struct TExeLayout {
  TExeKind Kind = TExeKind::Unknown;
  TCodeMode Mode = TCodeMode::Real16;
  std::int64_t FileSize = 0;
  std::vector<TPart> Parts;  // not overlapping, in file order
};

// Reads the layout of the file. The name only tells a .COM file (which has no header) from
// other files without one; every other kind is known by its signatures.
TExeLayout ReadLayout(const TByteSource& source, std::string_view fileName);

// The short name of a kind: "COM", "device driver", "MZ", "NE", "PE", "LE", "LX", "unknown layout".
std::string_view KindName(TExeKind kind);
std::string_view ClassName(TPartClass partClass);

// Where a file offset lies.
struct TPlace {
  const TPart* Part = nullptr;  // null: outside every part (or the layout is unknown)
  bool Segmented = false;
  std::uint32_t Segment = 0;
  std::uint64_t Address = 0;  // the offset in its segment, or the virtual address
  std::string Text;           // "NE segment 3 (code) 0003:01A2", "unknown layout"
  bool InCode() const;
};

TPlace Locate(const TExeLayout& layout, std::int64_t fileOffset);

// The address as the place's kind writes it: "0003:01A2" or "0040112A".
std::string AddressText(const TPlace& place, std::uint64_t address);

}  // namespace tolvane::explain
