#pragma once
// Fix-log entries written the way a Fix run writes them, for the Undo tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tolvane::test {

// Bytes from values.
std::string Bytes(std::initializer_list<int> values);
// count bytes: first, first+1, ... (wrapping at 256).
std::string Ramp(int count, int first = 0);

// Dump form: two capital digits and a blank per byte, a line end after every 16th byte when
// more follow, cut at 255 characters.
std::string Dump(const std::string& bytes);

// Lines joined with CR LF after each.
std::string Lines(const std::vector<std::string>& lines);

// One entry: head line, before-dump, for a changed instance "Repl With " and the after-dump,
// and the closing empty line.
std::string Entry(const std::string& path, std::int64_t window, const std::string& before,
                  const std::string& after = "", const std::string& name = "REC1");

// A file of 32 bytes whose one fix, at 16 after 16 bytes of context, wrote BB over AA.
inline const std::string kContext = Ramp(16, 0x30);
inline const std::string kOriginal = kContext + "\xAA" + Ramp(15);
inline const std::string kFixed = kContext + "\xBB" + Ramp(15);

}  // namespace tolvane::test
