#pragma once
// SHA-256 of a byte string, as lowercase hex: the digest --json gives of each pattern file, so
// that runs (shards of one scan on many machines) show they used the same patterns.
#include <string>
#include <string_view>

namespace tolvane::cli {

std::string Sha256Hex(std::string_view bytes);

}  // namespace tolvane::cli
