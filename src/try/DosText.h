#pragma once
// Text between the host and a DOS program: what it wrote (code page 437, CR LF lines, a ^Z at
// the end) as UTF-8 lines, and what it is to read as typed input.
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::trial {

// The lines of a DOS text file, as UTF-8: CR LF, LF or CR end a line, a ^Z ends the text, code
// page 437 characters above 127 become their Unicode ones, other control characters but tab
// become "." (a terminal must not take them for its own). A last line without its end counts.
std::vector<std::string> DosTextLines(std::string_view bytes);

// What a program reads as typed lines: every line end (LF, CR LF or CR) becomes CR alone, and a
// last line without one gets it. A program of the time reads the LF of CR LF as the next answer,
// and some loop for ever at the end of the input then.
std::string TypedInput(std::string_view text);

}  // namespace tolvane::trial
