// Every pass of the scheme index (the table, SSE2, AVX2, AVX-512, as far as this processor has
// them) reports exactly the occurrences a plain search of every start reports: for filters of
// every shape the passes choose between (pairs in registers, nibble tables exact or shared, the
// widest pass's second look at the pair and the byte after it), over bytes crowded with the schemes' bytes and their
// near misses (one bit or nibble off), at every alignment, with occurrences at the stretch's end and across the ends of
// the passes' rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/EngineDrive.h"
#include "engine/RVXSeek.h"
#include "engine/SchemeIndex.h"
#include "patterns/PatternFile.h"

namespace tolvane::test {
namespace {

struct TFilterCase {
  const char* name;
  std::vector<std::string> schemes;  // bytes
};

const std::vector<TFilterCase>& FilterCases() {
  static const std::vector<TFilterCase> cases = {
      {"one pair", {"\x6C\x07"}},
      {"two pairs", {"\x6C\x07", "\xCD\x1A"}},
      {"three pairs", {"\x6C\x07", "\xCD\x1A", "\x94\xF8"}},
      {"four pairs", {"\x6C\x07", "\xCD\x1A", "\x94\xF8", std::string("\xD4\x0A", 2)}},
      {"a pair and a byte", {"\x6C\x07", "\xE6"}},
      {"bytes only", {"\xE6", "\x07"}},
      {"six entries, one longer", {"\xCD\x1A", "\x6C\x07", "\x94\xF8", "\xD4\x0A", "\x31\x39\x25", "\xE6\x70"}},
      {"longer schemes on one pair", {"\x6C\x07", "\x6C\x07\xB2", "\x6C\x07\xB2\x31"}},
      {"longer schemes without their pair", {"\x6C\x07\xB2", "\x6C\x07\xB2\x31", "\xCD\x1A\x00"}},
      {"several bytes after one pair", {"\x6C\x07\xB2", "\x6C\x07\x31", "\x6C\x07\xC4\x07", "\x94\xF8\x1B"}},
      // Nine and thirteen entries share the nibble tables' bits: the tables pass other pairs too.
      {"nine entries",
       {"\x11\x22", "\x12\x21", "\x21\x12", "\x22\x11", "\x13\x31", "\x31\x13", "\x33\x11", "\x11\x33", "\x23\x32"}},
      {"thirteen entries",
       {"\x11\x22", "\x12\x21", "\x21\x12", "\x22\x11", "\x13\x31", "\x31\x13", "\x33\x11", "\x11\x33", "\x23\x32",
        "\x32\x23", "\x44\x41", "\x14\x44", "\x41"}},
      {"sixteen entries, some longer",
       {"\x11\x22", "\x12\x21", "\x21\x12", "\x22\x11", "\x13\x31", "\x31\x13", "\x33\x11", "\x11\x33", "\x23\x32",
        "\x32\x23", "\x44\x41", "\x14\x44", "\x41\x14", "\x42\x24", "\x24\x42\x11", "\x43\x34\x12\x21"}},
  };
  return cases;
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    text += {kDigits[b >> 4], kDigits[b & 15], ' '};
  }
  return text;
}

// The occurrences of the plain search: at every start, the shortest scheme that lies wholly in the
// bytes there.
std::vector<TSchemeOccurrence> PlainSearch(const std::vector<std::string>& schemes, const std::uint8_t* data,
                                           std::int64_t length, std::int64_t base) {
  std::vector<TSchemeOccurrence> found;
  for (std::int64_t at = 0; at < length; ++at) {
    std::int64_t shortest = 0;
    for (const std::string& scheme : schemes) {
      const auto n = static_cast<std::int64_t>(scheme.size());
      if (at + n <= length && (shortest == 0 || n < shortest) &&
          std::memcmp(data + at, scheme.data(), scheme.size()) == 0)
        shortest = n;
    }
    if (shortest > 0) found.push_back({base + at, base + at + shortest});
  }
  return found;
}

// Bytes drawn from the schemes' own bytes, their near misses and a filler, crowded or sparse.
std::vector<std::uint8_t> Crowd(const std::vector<std::string>& schemes, std::mt19937& random, std::size_t size,
                                int fillerOdds) {
  std::vector<std::uint8_t> letters = {0x00, 0x90};
  for (const std::string& scheme : schemes)
    for (const char c : scheme)
      for (const int flip : {0x00, 0x01, 0x10, 0x80}) letters.push_back(static_cast<std::uint8_t>(c ^ flip));
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& b : bytes) {
    const bool filler = std::uniform_int_distribution<int>(0, fillerOdds)(random) != 0;
    b = filler ? 0x90 : letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
  }
  // Whole schemes now and then, so that the longer ones occur too.
  for (std::size_t at = 0; at + 4 < size; at += std::uniform_int_distribution<std::size_t>(1, 40)(random)) {
    const std::string& scheme = schemes[std::uniform_int_distribution<std::size_t>(0, schemes.size() - 1)(random)];
    std::memcpy(bytes.data() + at, scheme.data(), std::min(scheme.size(), size - at));
  }
  return bytes;
}

std::string Shown(const std::vector<TSchemeOccurrence>& occurrences) {
  std::string text;
  for (const TSchemeOccurrence& o : occurrences) text += std::to_string(o.Start) + "-" + std::to_string(o.End) + " ";
  return text;
}

class SchemeIndexTest : public EngineDrive {
 protected:
  // An index of the byte strings alone (as the record gate makes one for its keys), limited to
  // each pass.
  void LoadLiterals(const std::vector<std::string>& literals) {
    indexes.clear();
    for (const TSchemePass pass : {TSchemePass::Table, TSchemePass::Sse2, TSchemePass::Avx2, TSchemePass::Avx512}) {
      indexes.emplace_back(literals);
      indexes.back().LimitPass(pass);
    }
  }

  // A pattern set in which every scheme selects a match record of its own bytes, and its index
  // limited to each pass.
  void Load(const std::vector<std::string>& schemes) {
    std::string text;
    for (std::size_t k = 0; k < schemes.size(); ++k)
      text += "@ S" + std::to_string(k) + "\r\n" + Hex(schemes[k]) + "\r\n";
    for (std::size_t k = 0; k < schemes.size(); ++k)
      text += "# F" + std::to_string(k) + "\r\n" + Hex(schemes[k]) + "\r\n" + Hex(schemes[k]) + "\r\n";
    File("TOLVANE/TEST.RVX", text);
    LoadPatterns(seek, "C:\\TOLVANE\\TEST.RVX");
    indexes.clear();
    for (const TSchemePass pass : {TSchemePass::Table, TSchemePass::Sse2, TSchemePass::Avx2, TSchemePass::Avx512}) {
      indexes.emplace_back(seek);
      indexes.back().LimitPass(pass);
    }
  }

  // Find and FindFirst (from each of froms) of every pass against the plain search over bytes,
  // seen from shift on.
  void ExpectEveryPassFinds(const std::vector<std::string>& schemes, const std::vector<std::uint8_t>& all,
                            std::size_t shift, std::int64_t base, const std::vector<std::int64_t>& froms) {
    // The stretch ends where the bytes end: a read past it is a fault the sanitizer pass sees.
    const std::uint8_t* data = all.data() + shift;
    const auto length = static_cast<std::int64_t>(all.size() - shift);
    const std::vector<TSchemeOccurrence> plain = PlainSearch(schemes, data, length, base);
    const auto startingIn = [&](std::int64_t from, std::int64_t limit) {
      std::vector<TSchemeOccurrence> in;
      for (const TSchemeOccurrence& o : plain)
        if (o.Start >= base + from && o.Start < base + limit) in.push_back(o);
      return in;
    };
    for (const TSchemeIndex& index : indexes) {
      SCOPED_TRACE("pass " + std::to_string(static_cast<int>(index.Pass())) + ", shift " + std::to_string(shift) +
                   ", length " + std::to_string(length));
      for (const std::int64_t limit : {length, length - 1, length / 2, std::int64_t{65}, std::int64_t{64}}) {
        std::vector<TSchemeOccurrence> found;
        index.Find(data, length, base, base + limit, found);
        EXPECT_EQ(Shown(found), Shown(startingIn(0, limit))) << "limit " << limit;
      }
      for (const std::int64_t from : froms) {
        const std::vector<TSchemeOccurrence> expected = startingIn(from, length);
        TSchemeOccurrence first{};
        const bool any = index.FindFirst(data, length, base, base + from, base + length, first);
        ASSERT_EQ(any, !expected.empty()) << "from " << from;
        if (any) {
          EXPECT_EQ(Shown({first}), Shown({expected.front()})) << "from " << from;
        }
      }
    }
  }

  TRVXSeek seek;
  std::vector<TSchemeIndex> indexes;  // of seek, one for each pass
};

TEST_F(SchemeIndexTest, EveryPassFindsWhatAPlainSearchFinds) {
  std::mt19937 random(17);
  for (const TFilterCase& filter : FilterCases()) {
    SCOPED_TRACE(filter.name);
    Load(filter.schemes);
    ASSERT_FALSE(TSchemeIndex(seek).Empty());
    // Short stretches of every length around the rounds of 16, 32, 64 and 128 positions, and a
    // few long ones, crowded and sparse.
    for (const std::size_t size : {0, 1, 2, 3, 15, 16, 17, 63, 64, 65, 66, 127, 128, 129, 130, 193, 200, 1500}) {
      for (const int fillerOdds : {0, 2, 30}) {
        const std::vector<std::uint8_t> bytes = Crowd(filter.schemes, random, size + 64, fillerOdds);
        std::vector<std::int64_t> froms;
        for (std::int64_t from = 0; from <= static_cast<std::int64_t>(size); from += from < 140 ? 1 : 61)
          froms.push_back(from);
        for (const std::size_t shift : {std::size_t{64}, std::size_t{63}, std::size_t{33}, std::size_t{1}})
          ExpectEveryPassFinds(filter.schemes, bytes, shift, 1000, froms);
        if (HasFailure()) return;
      }
    }
  }
}

// More entries than the pattern set's sixteen schemes: the index of byte strings alone, beyond what
// the widest pass's second look holds.
TEST_F(SchemeIndexTest, ManyEntriesAreFoundAsAPlainSearchFindsThem) {
  std::mt19937 random(71);
  const std::uint8_t letters[] = {0x11, 0x12, 0x21, 0x22, 0x13, 0x31, 0x33, 0x44, 0x14};
  for (const std::size_t count : {17, 40, 81}) {
    SCOPED_TRACE(std::to_string(count) + " entries");
    std::vector<std::string> literals;
    for (std::size_t k = 0; k < count; ++k) {
      std::string literal = {static_cast<char>(letters[k % 9]), static_cast<char>(letters[k / 9])};
      if (k % 5 == 0) literal += static_cast<char>(letters[(k * 7) % 9]);  // some longer ones
      literals.push_back(literal);
    }
    LoadLiterals(literals);
    for (const std::size_t size : {63, 64, 65, 130, 700}) {
      const std::vector<std::uint8_t> bytes = Crowd(literals, random, size + 64, 1);
      for (const std::size_t shift : {std::size_t{64}, std::size_t{1}})
        ExpectEveryPassFinds(literals, bytes, shift, 0, {0, 1, 63, 64, 65});
      if (HasFailure()) return;
    }
  }
}

// One occurrence of each scheme at every offset of a quiet stretch, up to its very end: where a
// round of any pass ends, where the next byte lies in the next round and where it is the last.
TEST_F(SchemeIndexTest, AnOccurrenceIsFoundAtEveryOffset) {
  for (const TFilterCase& filter : FilterCases()) {
    SCOPED_TRACE(filter.name);
    Load(filter.schemes);
    for (const std::string& scheme : filter.schemes) {
      for (std::size_t at = 0; at + scheme.size() <= 200; ++at) {
        std::vector<std::uint8_t> bytes(200, 0x90);
        std::memcpy(bytes.data() + at, scheme.data(), scheme.size());
        const auto offset = static_cast<std::int64_t>(at);
        ExpectEveryPassFinds(filter.schemes, bytes, 0, 0, {0, offset, offset + 1});
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace tolvane::test
