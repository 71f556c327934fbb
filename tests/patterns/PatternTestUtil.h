/*
 * Turns short text notations into the buffers and records the tests need, and turns a record's
 * elements back into text that can be compared. A test passes its strings through Compile, then
 * hands the record and a Hex buffer to Find. No helper keeps state between calls: bindings live in
 * the TMatchState given to the search.
 */
#pragma once
// Small helpers for the pattern tests: hex buffers, compiled records, and a record's elements
// written as "b12 ?3F a56 v01 g04" (kind letter, stored byte).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/TMMatch.h"

namespace tolvane::test {

// "12 3C ff" -> bytes; any non-digit separates.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
  std::vector<std::uint8_t> out;
  int digits = 0;
  int value = 0;
  // Ends the byte being read, if there is one, so runs of separators add nothing: "1 2" gives 01
  // 02, and "123" gives 12 03.
  auto flush = [&] {
    if (digits > 0) out.push_back(static_cast<std::uint8_t>(value));
    digits = value = 0;
  };
  for (char c : text) {
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    if (d < 0) {
      flush();
      continue;
    }
    value = value * 16 + d;
    if (++digits == 2) flush();
  }
  flush();
  return out;
}

inline std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

inline std::string Describe(std::string_view kinds, std::string_view bytes) {
  static const char letters[] = "b?vag";
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (!out.empty()) out += ' ';
    const auto k = static_cast<unsigned char>(kinds[i]);
    const auto b = static_cast<unsigned char>(bytes[i]);
    // The kind's number is the index into "b?vag", so the letters must stay in the order of the
    // kind values.
    out += k < 5 ? letters[k] : 'x';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

inline std::string DescribeMatch(const TMMatch& r) { return Describe(r.MatchKinds, r.MatchBytes); }
inline std::string DescribeRepl(const TMMatch& r) { return Describe(r.ReplKinds, r.ReplBytes); }

inline TMMatch Compile(std::string_view match, std::string_view repl = {}, bool withRepl = false) {
  TMMatch record;
  ParseMatch(record, match);
  // ParseMatch resets the replacement, so ParseRepl has to follow it. withRepl lets a test parse
  // an empty replacement, which gives "any byte" positions instead of zero bytes.
  if (withRepl || !repl.empty()) ParseRepl(record, repl);
  return record;
}

inline int Find(const TMMatch& record, const std::vector<std::uint8_t>& buffer, TMatchState& state) {
  return FindMatch(buffer.data(), static_cast<int>(buffer.size()), record, state);
}
inline int Find(const TMMatch& record, const std::vector<std::uint8_t>& buffer) {
  TMatchState state;
  return Find(record, buffer, state);
}

}  // namespace tolvane::test
