/*
 * Implements the analog channel table's rules over a SettingsImage: mapping stored bandwidth words
 * and tone codes to list positions and back, turning frequency box text into stored words,
 * choosing the next free default name, and adding, deleting and clearing records. Delete and Clear
 * first update the zones and the scan lists, so that their analog members match the record
 * numbers, and only then rewrite the records. Records are changed field by field through
 * AnalogChannelRecord rather than as whole blocks.
 */
#include "model/analog_channels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/digital_channels.h"
#include "model/encodings.h"
#include "model/scan_lists.h"
#include "model/text_codec.h"
#include "model/zones.h"

namespace relvan::analog {

namespace {

// Sets every field of a record (the reserved bytes stay): the name cleared, both
// frequencies `word`, both tones `tone`, all else 0.
void ResetFields(AnalogChannelRecord rec, uint32_t word, uint16_t tone) {
  // Only kNameWidth bytes of the name are cleared; the other fields are set one by one.
  std::memset(rec.bytes() + ach::kName, 0, ach::kNameWidth);
  rec.setRx(word);
  rec.setTx(word);
  rec.set(ach::kRxOnly, 0);
  rec.setU32(ach::kBandwidth, 0);
  rec.setU32(ach::kNoiseReduction, 0);
  rec.set(ach::kTailReversal, 0);
  rec.setTone(ach::kRxTone, tone);
  rec.setTone(ach::kTxTone, tone);
  rec.set(ach::kAutoScan, 0);
  rec.set(ach::kScanList, 0);
}

}  // namespace

int BandwidthPosition(uint32_t stored) {
  switch (stored) {
    case kBandwidthWide: return 0;
    // Both stored forms of narrow map to position 1.
    case kNarrowOfListPage:
    case kNarrowOfSinglePage: return 1;
    default: return -1;
  }
}

uint32_t BandwidthToStore(int position, uint32_t stored, uint32_t narrowWord) {
  // Any position other than 1, including -1, stores wide. Example: position 1 with stored 2 keeps
  // 2; with stored 0 it stores narrowWord.
  if (position != 1) return kBandwidthWide;
  return BandwidthPosition(stored) == 1 ? stored : narrowWord;
}

int TonePosition(uint16_t code) {
  const std::optional<size_t> i = ToneChoiceIndex(code);
  return i ? int(*i) : -1;
}

std::optional<ReceiveEdit> EditReceive(std::string_view rxText, uint8_t bandCode) {
  const std::optional<freq::Edit> e = freq::EditFrequency(rxText, "", bandCode);
  if (!e) return std::nullopt;
  return ReceiveEdit{e->text, e->word};
}

TransmitEdit EditTransmit(std::string_view rxText, std::string_view txText, uint8_t bandCode) {
  const std::string rx = Trim(rxText);
  // Only an empty transmit box beside a filled receive box copies; when both are empty the
  // transmit text is edited like any other.
  if (Trim(txText).empty() && !rx.empty()) return {TransmitEdit::CopyReceive, rx};
  const std::optional<freq::Edit> e = freq::EditFrequency(txText, "", bandCode);
  if (!e) return {TransmitEdit::Refused, {}};
  // The mismatch check compares texts, so values that differ only beyond the fifth decimal count
  // as equal.
  const double receive = freq::RoundTo5Decimals(rx.empty() ? freq::kEmptyBoxMHz : freq::ParseFrequency(rx));
  return {TransmitEdit::Stored, e->text, e->word, e->text != FrequencyText(receive)};
}

std::optional<std::string> NextFreeName(const std::vector<std::string>& names, bool chinese) {
  // Example: with names "Analog 001" and "Analog 003" used, k = 2 gives "Analog 002".
  for (uint32_t k = 1; k <= kCapacity; ++k) {
    char buf[40];
    std::snprintf(buf, sizeof buf, chinese ? "模拟信道%03u" : "Analog %03u", k);
    if (std::find(names.begin(), names.end(), buf) == names.end()) return std::string(buf);
  }
  return std::nullopt;
}

bool AddRecord(SettingsImage& image, uint32_t n, std::string_view name) {
  if (n >= kCapacity) return false;
  AnalogChannelRecord rec(image, n);
  // The name is never copied from record n-1; setName below sets it in both cases.
  if (n == 0) {
    ResetFields(rec, kResetWord, kToneOff);
  } else {
    const AnalogChannelRecord prev(image, n - 1);
    rec.setRx(prev.rx());
    rec.setTx(prev.tx());
    rec.set(ach::kRxOnly, prev.get(ach::kRxOnly));
    rec.setU32(ach::kBandwidth, prev.u32(ach::kBandwidth));
    rec.setU32(ach::kNoiseReduction, prev.u32(ach::kNoiseReduction));
    rec.set(ach::kTailReversal, prev.get(ach::kTailReversal));
    rec.setTone(ach::kRxTone, prev.tone(ach::kRxTone));
    rec.setTone(ach::kTxTone, prev.tone(ach::kTxTone));
    rec.set(ach::kAutoScan, prev.get(ach::kAutoScan));
    rec.set(ach::kScanList, prev.get(ach::kScanList));
  }
  rec.setName(name);
  return true;
}

bool DeleteRecord(SettingsImage& image, uint32_t n, uint32_t d, uint32_t zoneCount) {
  // n is clamped first, so a d at or above kCapacity is refused.
  n = std::min(n, kCapacity);
  if (d >= n) return false;
  // Zones and scan lists are updated while d still names the deleted channel, before records move.
  zones::RemoveChannel(image, zones::kKindAnalog, uint16_t(d), zoneCount);
  scan::RemoveChannel(image, scan::kKindAnalog, uint16_t(d));
  // One record at a time: a block move of the 64-byte stride would carry the reserved
  // tails along, and the last one is zone 0's name.
  for (uint32_t r = d; r + 1 < n; ++r) AnalogChannelRecord(image, r).copyFrom(AnalogChannelRecord(image, r + 1));
  // Example: n = 5, d = 1 moves records 2..4 to 1..3 and resets record 4, here with frequency and
  // tone words 0, unlike Clear.
  ResetFields(AnalogChannelRecord(image, n - 1), 0, 0);
  return true;
}

void ClearRecords(SettingsImage& image, uint32_t n, uint32_t zoneCount) {
  n = std::min(n, kCapacity);
  zones::RemoveChannelsOfKind(image, zones::kKindAnalog, zoneCount);
  scan::RemoveChannelsFrom(image, scan::kKindAnalog, 0);
  // The loop runs r = n-1 down to 0 and does nothing for n = 0.
  for (uint32_t r = n; r-- > 0;) ResetFields(AnalogChannelRecord(image, r), kResetWord, kToneOff);
}

}  // namespace relvan::analog
