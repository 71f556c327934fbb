#pragma once
// Lines of the program's text files. Written lines end with CR LF and go out in one write call
// each; read lines end at CR (a LF right after it is skipped), keep at most 255 characters (the
// rest of a longer line is skipped), and a Ctrl-Z ends the file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// Splits file contents into lines by the reading rules above. A final line without a line end
// is a line; a file ending in CR LF has no empty line after it.
class TextLineReader {
 public:
  explicit TextLineReader(std::string_view contents) : data_(contents) {}
  // True at the end of the text (physical end or Ctrl-Z).
  bool AtEnd() const;
  // The next line (at most 255 characters). At the end returns an empty text.
  std::string ReadLine();
  // Where the next line starts, and back there (a reader that looked one line ahead).
  std::size_t Mark() const { return pos_; }
  void Reset(std::size_t mark) { pos_ = mark; }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

std::vector<std::string> SplitTextLines(std::string_view contents);

// The text followed by CR LF.
std::string WithCrLf(std::string_view line);

}  // namespace tolvane
