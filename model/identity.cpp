/*
 * Checks decimal entries against an IdentityNumber field and writes the identity region's fixed
 * defaults and load-time corrections into a SettingsImage. It also maps the power level list and
 * the shortcut key records to and from their stored bytes.
 */
#include "model/identity.h"

#include "model/text_codec.h"

namespace relvan {

NumberCheck CheckIdentityNumber(const IdentityNumber& field, std::string_view text, uint32_t* value) {
  const std::string t = Trim(text);
  if (t.empty()) return NumberCheck::Empty;
  for (char c : t)
    if (c < '0' || c > '9') return NumberCheck::NotDigits;
  // Leading zeros are harmless; more significant digits than the field takes are not.
  size_t first = t.find_first_not_of('0');
  // An all-zero entry keeps its last zero, so "000" counts as the one digit 0 rather than as no
  // digit.
  if (first == std::string::npos) first = t.size() - 1;
  // Counting digits before accumulating keeps v far below the uint64 limit. The min/max test then
  // catches fields whose range is narrower than their digit count: single call time "450" has 3
  // digits but exceeds 300.
  if (int(t.size() - first) > field.digits) return NumberCheck::OutOfRange;
  uint64_t v = 0;
  for (size_t i = first; i < t.size(); ++i) v = v * 10 + uint64_t(t[i] - '0');
  if (v < field.min || v > field.max) return NumberCheck::OutOfRange;
  if (value) *value = uint32_t(v);
  return NumberCheck::Ok;
}

void ApplyIdentityDefaults(SettingsImage& im) {
  // Only names, call options and timings are written here; terminal number, country and network
  // codes keep whatever the image holds.
  im.setText(ident::kUnitName, ident::kTextWidth, "Kadu");
  im.setText(ident::kTerminalAlias, ident::kTextWidth, "T1");
  im.setU32(ident::kCommStandard, 0);
  im.setU8(ident::kEncryption, 0);
  im.setU8(ident::kEncryptionType, 1);
  im.setU8(ident::kAvoidanceThreshold, 0);
  im.setU8(ident::kScanAccessThreshold, 0);
  im.setU8(ident::kOverridePermission, 0);
  im.setU32(ident::kSingleCallTime, ident::kFirstUseSingleCallTime);
  im.setU32(ident::kChannelHold, ident::kFirstUseChannelHold);
  im.setU32(ident::kTotalCallTime, ident::kFirstUseTotalCallTime);
}

void PrepareIdentityForInit(SettingsImage& im) { im.setU8(ident::kDelayedMode, 1); }

void NormaliseIdentityOnLoad(SettingsImage& im, bool firstLoad) {
  im.setU8(ident::kSendingFormat, ident::kUnicodeSendingFormat);
  const uint32_t call = im.u32(ident::kSingleCallTime);
  if (call > ident::kMaxSingleCallTime)
    im.setU32(ident::kSingleCallTime, ident::kMaxSingleCallTime);
  else if (call == 0 && firstLoad)
    im.setU32(ident::kSingleCallTime, ident::kFirstUseSingleCallTime);
  if (firstLoad) im.setU32(ident::kChannelHold, ident::kFirstUseChannelHold);
}

int PowerLevelIndex(uint8_t stored) {
  if (stored == 2) return 1;
  // Stored 0 and 1 are their own indexes, and 2 maps to 1. A value of 3 or more falls back to
  // index 0.
  return stored < 2 ? stored : 0;
}

uint8_t PowerLevelStored(int index) { return index == 1 ? 2 : 0; }

ShortcutKey ReadShortcutKey(const SettingsImage& im, uint32_t k) {
  const uint32_t at = ident::kShortcutKeys + idn::kKeyRecordSize * k;
  return {im.u8(at), im.u8(at + 1), im.u8(at + 2)};
}

void SetShortcutFunction(SettingsImage& im, uint32_t k, bool longPress, uint8_t function) {
  // A k of 24 or more writes nothing. Each call rewrites the key number byte with k, so the record
  // names its key even when only one function is ever set.
  if (k >= ident::kShortcutKeyCount) return;
  const uint32_t at = ident::kShortcutKeys + idn::kKeyRecordSize * k;
  im.setU8(at, uint8_t(k));
  im.setU8(at + (longPress ? 2 : 1), function);
}

// False for k 0..9, 18 and 19; true for every other k, including values beyond 23.
bool HasShortPress(uint32_t k) { return !(k <= 9 || k == 18 || k == 19); }

}  // namespace relvan
