/*
 * Builds log text for the Undo tests from plain values. Entry writes the head line, turns the byte
 * strings into hex with Dump and gives the pieces to Lines, which ends each with CR LF.
 */
#include "LogText.h"

namespace tolvane::test {

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}

std::string Ramp(int count, int first) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>((first + i) & 0xFF);
  return out;
}

std::string Dump(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    // Breaking before a byte instead of after it leaves 16 bytes without a trailing line end.
    if (k > 0 && k % 16 == 0) text += "\r\n";
    const auto b = static_cast<unsigned char>(bytes[k]);
    text += digits[b >> 4];
    text += digits[b & 15];
    text += ' ';
  }
  // Line ends count too: 80 bytes take 240 + 8 = 248 characters and still fit.
  return text.substr(0, 255);
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string Entry(const std::string& path, std::int64_t window, const std::string& before, const std::string& after,
                  const std::string& name) {
  std::vector<std::string> lines{"Find In " + path + " at " + std::to_string(window) + ", (" + name + ")",
                                 Dump(before)};
  if (!after.empty()) {
    lines.push_back("Repl With ");
    lines.push_back(Dump(after));
  }
  lines.push_back("");
  return Lines(lines);
}

}  // namespace tolvane::test
