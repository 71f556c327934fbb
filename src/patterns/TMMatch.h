#pragma once
// A compiled pattern and the matcher.
//
// A match string is a line of hex bytes, "??" (any byte), "%v" (a variable), "[..]" (one
// position that takes any of the bracketed bytes) and "*ab" (a gap of 0 to 0xab bytes). Letters
// G..Z are filler and skipped everywhere. A replacement string says per position: write a byte,
// keep ("??" or ";"), or write a variable's byte.
//
// Our choices where the notation leaves room:
//  - Variables: "%" takes one hex digit, so %B..%F (11..15) can be written. The tables hold 16
//    entries and %B..%F are variables like the others, so nothing is read or written outside
//    them and such a string still reads back the same after a rewrite.
//  - A record whose match string has positions but no elements ("]" and ignored characters
//    only) never matches, just like an empty one. FindBytes never matches when MatchLen exceeds
//    the number of element bytes: there are no bytes to compare for the missing positions.
//
// A compiled record is not changed by a search: what a search binds is kept in its own match
// state, so one record (and one pattern set) serves any number of searches at once. Searching
// allocates nothing; buffers hold at most 32767 bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane {

// Element kinds, stored as bytes in MatchKinds and ReplKinds.
enum TElementKind : std::uint8_t {
  ekByte = 0,  // a literal byte (match) / write this byte (replacement)
  ekAny = 1,   // any byte (match) / keep the buffer byte (replacement); stored byte 0x3F
  ekVar = 2,   // a variable: bind or compare (match) / write its byte (replacement)
  ekAlt = 3,   // one byte of a bracket run; the run is one position
  ekGap = 4,   // skip 0 to n bytes, n the stored byte
};

// Variables 0..10 (%0..%9, %A) and, by our choice, 11..15 (%B..%F).
inline constexpr int kVarCount = 16;
inline constexpr int kMaxElements = 255;
inline constexpr int kMaxBuffer = 32767;

class TMMatch {
 public:
  std::int16_t Number = 0;       // the header's number word, 0 when absent
  std::int16_t MatchLen = 0;     // positions of the match string, also replacement positions
  std::string MatchBytes;        // one byte per element
  std::string MatchKinds;        // one TElementKind per element
  std::string ReplBytes;         // one byte per replacement position (MatchLen long)
  std::string ReplKinds;         // one TElementKind per replacement position (MatchLen long)
  std::string Name;              // the header's name word
  std::uint16_t SchemeMask = 0;  // bit j: scheme record j occurs in MatchBytes

  int ElementCount() const { return static_cast<int>(MatchKinds.size()); }
  TElementKind KindAt(int i) const { return static_cast<TElementKind>(MatchKinds[i]); }
  std::uint8_t ByteAt(int i) const { return static_cast<std::uint8_t>(MatchBytes[i]); }
};

// What one search bound: the byte of each variable (0 for one the match string does not bind).
struct TMatchState {
  std::uint8_t VarValues[kVarCount] = {};  // byte bound to each variable
  bool VarBound[kVarCount] = {};           // bound in the current match attempt
};

// Compiles a match string (the first 255 characters). Resets the replacement to MatchLen
// positions of ekByte 0x00.
void ParseMatch(TMMatch& record, std::string_view text);
// Fills the MatchLen replacement positions; must follow ParseMatch.
void ParseRepl(TMMatch& record, std::string_view text);

// True when the elements from index on match from buffer position pos, with the variables
// already bound in state. Sets changed when it binds a variable. Gaps recurse, one level per gap.
bool MatchAt(const std::uint8_t* buffer, int length, int index, int pos, bool& changed, const TMMatch& record,
             TMatchState& state);
// Lowest position at which the record matches, or -1. The state starts empty and holds the
// hit's bindings. With startLimit, only matches that start below it count (they may end past it).
int FindMatch(const std::uint8_t* buffer, int length, const TMMatch& record, TMatchState& state,
              int startLimit = INT32_MAX);
// Lowest position of the first MatchLen element bytes taken as plain bytes, or -1.
int FindBytes(const std::uint8_t* buffer, int length, const TMMatch& record);
// Writes the replacement at pos, with the variables a successful FindMatch left in state. Never
// writes outside the buffer; a position outside it writes nothing.
void ApplyRepl(std::uint8_t* buffer, int length, int pos, const TMMatch& record, const TMatchState& state);

}  // namespace tolvane
