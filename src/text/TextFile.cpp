/*
 * Cuts file contents into lines with a cursor that moves only forward unless Reset is called, and
 * adds line ends for writing.
 */
#include "text/TextFile.h"

#include "text/Text.h"

namespace tolvane {

namespace {
constexpr char kCtrlZ = 0x1A;
}

bool TextLineReader::AtEnd() const { return pos_ >= data_.size() || data_[pos_] == kCtrlZ; }

std::string TextLineReader::ReadLine() {
  std::string line;
  while (pos_ < data_.size()) {
    const char c = data_[pos_];
    if (c == kCtrlZ) return line;  // the file ends here; the reader stays at the Ctrl-Z
    ++pos_;
    if (c == '\r') {
      if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
      return line;
    }
    // Characters past the limit are still consumed, so the next call starts at the next line, not
    // in this one's tail.
    if (line.size() < kShortMax) line += c;
  }
  return line;
}

std::vector<std::string> SplitTextLines(std::string_view contents) {
  std::vector<std::string> lines;
  TextLineReader reader(contents);
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

std::string WithCrLf(std::string_view line) {
  std::string out(line);
  out += "\r\n";
  return out;
}

}  // namespace tolvane
