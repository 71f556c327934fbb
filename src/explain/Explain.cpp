#include "explain/Explain.h"

#include <algorithm>

#include "explain/Hex.h"

namespace tolvane::explain {

namespace {

// How code at a place is decoded: the part's mode, 16-bit where the layout knows nothing.
TCodeMode ModeAt(const TExeLayout& layout, const TPlace& place) {
  return place.Part != nullptr ? place.Part->Mode : layout.Mode;
}

std::string LineAddress(const TExeLayout& layout, std::int64_t offset) {
  const TPlace place = Locate(layout, offset);
  if (place.Part == nullptr) return Hex(static_cast<std::uint64_t>(std::max<std::int64_t>(offset, 0)), 8);
  return AddressText(place, place.Address);
}

TDecodeRequest RequestAt(const TExeLayout& layout, const TPlace& anchor, int anchorIndex) {
  TDecodeRequest request;
  request.Mode = ModeAt(layout, anchor);
  request.Wrap16 = anchor.Part == nullptr || anchor.Segmented;
  // The address of the first byte, counted back from the anchor's.
  request.Address = anchor.Address - static_cast<std::uint64_t>(anchorIndex);
  return request;
}

void FillAddresses(const TExeLayout& layout, std::int64_t position, TExplanation& out) {
  for (std::vector<TCodeLine>* lines : {&out.Before, &out.After})
    for (TCodeLine& line : *lines) line.Address = LineAddress(layout, position + line.Offset);
}

}  // namespace

TExplanation ExplainInstance(const TExeLayout& layout, const TInstanceBytes& instance) {
  TExplanation out;
  const int hit = std::clamp(instance.Hit, 0, static_cast<int>(instance.Before.size()));
  const TPlace place = Locate(layout, instance.Position + hit);
  out.Place = place.Text;
  out.InData = place.Part != nullptr && place.Part->Class != TPartClass::Code && place.Part->Class != TPartClass::Other;

  TDecodeRequest request = RequestAt(layout, place, hit);
  request.Bytes = instance.Before;
  request.MarkStart = hit;
  request.MarkEnd = hit + std::max(instance.MatchLen, 1);
  out.Before = Decode(request);
  if (!instance.After.empty()) {
    request.Bytes = instance.After;
    out.After = Decode(request);
  }
  FillAddresses(layout, instance.Position, out);
  return out;
}

TExplanation ExplainBytes(const TExeLayout& layout, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  TExplanation out;
  const TPlace place = Locate(layout, offset);
  out.Place = place.Text;
  out.InData = place.Part != nullptr && place.Part->Class != TPartClass::Code && place.Part->Class != TPartClass::Other;
  TDecodeRequest request = RequestAt(layout, place, 0);
  request.Bytes = bytes;
  request.AlignToMark = false;
  request.InstructionsAfter = static_cast<int>(bytes.size());
  out.Before = Decode(request);
  FillAddresses(layout, offset, out);
  return out;
}

namespace {

std::string BytesColumn(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) text += (text.empty() ? "" : " ") + Hex(b, 2);
  constexpr std::size_t kWidth = 20;  // six bytes; longer instructions push the text on
  if (text.size() < kWidth) text.resize(kWidth, ' ');
  return text;
}

void AddListing(const std::vector<TCodeLine>& lines, std::string_view indent, std::vector<std::string>& out) {
  for (const TCodeLine& line : lines)
    out.push_back(std::string(indent) + (line.Marked ? "> " : "  ") + line.Address + "  " + BytesColumn(line.Bytes) +
                  " " + line.Text);
}

}  // namespace

std::vector<std::string> ExplanationLines(const TExplanation& explanation, std::string_view indent) {
  std::vector<std::string> out;
  out.push_back(std::string(indent) + explanation.Place + (explanation.InData ? ", in data" : ""));
  if (explanation.After.empty()) {
    AddListing(explanation.Before, indent, out);
    return out;
  }
  out.push_back(std::string(indent) + "before:");
  AddListing(explanation.Before, indent, out);
  out.push_back(std::string(indent) + "after:");
  AddListing(explanation.After, indent, out);
  return out;
}

}  // namespace tolvane::explain
