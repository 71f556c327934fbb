#pragma once
// The readers of each kind of header, for ReadLayout. Each fills the layout and returns true, or
// returns false when the headers are broken (the layout is then unknown).
#include <cstdint>

#include "explain/ExeLayout.h"

namespace tolvane::explain {

class TByteSource;

bool ReadDeviceDriver(const TByteSource& source, TExeLayout& layout);
bool ReadCom(const TByteSource& source, TExeLayout& layout);
// The DOS program part of an MZ file; newHeader is set to the offset of a Windows header that
// the file names, 0 when it has none.
bool ReadMz(const TByteSource& source, TExeLayout& layout, std::int64_t& newHeader);
bool ReadNe(const TByteSource& source, std::int64_t ne, TExeLayout& layout);
bool ReadPe(const TByteSource& source, std::int64_t pe, TExeLayout& layout);
bool ReadLeLx(const TByteSource& source, std::int64_t le, bool lx, TExeLayout& layout);

// A part in the layout's file order.
TPart& AddPart(TExeLayout& layout, std::string name, TPartClass partClass, std::int64_t start, std::int64_t size);

// Hostile tables are not followed beyond these.
inline constexpr std::int64_t kMaxParts = 65536;

}  // namespace tolvane::explain
