/*
 * Keeps the encryption key region of a SettingsImage, working on it in place. rows() counts the
 * leading entries with a non-empty name, and every operation recomputes it, so the keys in use
 * stay contiguous. Add writes at rows(), Delete shifts later entries up and zeroes the last, and
 * Clear zeroes those in use. The Check functions judge a typed edit without writing; CommitRow
 * then stores the edit, drawing a random value when none is given.
 */
#include "model/encryption_keys.h"

#include <array>
#include <cstring>
#include <vector>

#include "model/secure_random.h"
#include "model/text_codec.h"

namespace relvan {

int KeyLengthChars(int code) {
  // Any other code, negative ones included, falls to 64.
  switch (code) {
    case 0: return 10;
    case 1: return 32;
    default: return 64;
  }
}

std::optional<std::string> RandomKeyValue(int n) {
  // A non-positive length gives an empty value, not nullopt.
  if (n <= 0) return std::string();
  std::vector<uint8_t> bytes(size_t(n), 0);
  if (!SecureRandomBytes(bytes)) return std::nullopt;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(size_t(n));
  // The low four bits of a uniform byte are uniform over the sixteen digits.
  for (uint8_t b : bytes) s.push_back(kDigits[b & 0x0f]);
  return s;
}

bool IsKeyValueText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

int64_t KeyIndexValue(std::string_view text) {
  // Leading blanks and one sign are skipped, and reading stops at the first non-digit, so "12ab"
  // gives 12. Digits after the value reaches 1e9 are ignored, which keeps it far outside 0..127
  // without overflow.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (v < 1'000'000'000) v = v * 10 + (text[i] - '0');
  return negative ? -v : v;
}

uint32_t KeyTable::rows() const {
  // The count stops at the first entry whose name starts with a zero byte, or at kCapacity.
  uint32_t n = 0;
  while (n < keytab::kCapacity && im_.u8(EntryOffset(n) + keytab::kName) != 0) ++n;
  return n;
}

PrivacyKey KeyTable::entry(uint32_t i) const {
  const uint32_t base = EntryOffset(i);
  PrivacyKey k;
  k.index = im_.u8(base + keytab::kIndex);
  k.name = im_.text(base + keytab::kName, keytab::kNameWidth);
  k.lengthCode = im_.u8(base + keytab::kLength);
  const uint8_t* v = im_.at(base + keytab::kValue);
  // strnlen bounds the read, so a full 64-byte value with no terminator is read whole.
  k.value.assign(reinterpret_cast<const char*>(v), strnlen(reinterpret_cast<const char*>(v), keytab::kValueWidth));
  return k;
}

void KeyTable::setValue(uint32_t i, std::string_view value) {
  uint8_t* v = im_.at(EntryOffset(i) + keytab::kValue);
  // The field is zeroed first so that a shorter value leaves no tail of the old one; a longer
  // value is cut at 64.
  std::memset(v, 0, keytab::kValueWidth);
  std::memcpy(v, value.data(), std::min<size_t>(value.size(), keytab::kValueWidth));
}

std::optional<int> KeyTable::NextFreeIndex() const {
  // Only keys in use count: the cleared entries behind them all read as index 0.
  std::array<bool, keytab::kMaxIndex + 1> taken{};
  const uint32_t n = rows();
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t idx = im_.u8(EntryOffset(i) + keytab::kIndex);
    // Index bytes above 127 are skipped so they cannot reach past the end of taken.
    if (idx <= keytab::kMaxIndex) taken[idx] = true;
  }
  for (int e = 0; e <= keytab::kMaxIndex; ++e)
    if (!taken[size_t(e)]) return e;
  return std::nullopt;
}

KeyTable::AddResult KeyTable::Add(uint32_t* row) {
  const uint32_t n = rows();
  if (n >= keytab::kCapacity) return AddResult::Full;
  const std::optional<int> e = NextFreeIndex();
  if (!e) return AddResult::Full;
  // The free index and the random value are both obtained before ClearEntry, so a failed Add
  // leaves the table untouched.
  const std::optional<std::string> value = RandomKeyValue(KeyLengthChars(0));
  if (!value) return AddResult::NoRandom;
  ClearEntry(n);
  setIndex(n, uint8_t(*e));
  setName(n, "Privacy Key" + std::to_string(*e));
  setLengthCode(n, 0);
  setValue(n, *value);
  if (row) *row = n;
  return AddResult::Added;
}

void KeyTable::ClearEntry(uint32_t i) { std::memset(im_.at(EntryOffset(i)), 0, img::kEncryptionKeyStride); }

void KeyTable::Delete(uint32_t i) {
  const uint32_t n = rows();
  if (i >= n) return;
  // Example: with n = 4 and i = 1, entries 2 and 3 move to 1 and 2, and entry 3 is cleared.
  if (i + 1 < n)
    std::memmove(im_.at(EntryOffset(i)), im_.at(EntryOffset(i + 1)), size_t(n - 1 - i) * img::kEncryptionKeyStride);
  ClearEntry(n - 1);
}

void KeyTable::Clear() {
  const uint32_t n = rows();
  for (uint32_t i = 0; i < n; ++i) ClearEntry(i);
}

KeyCheck KeyTable::CheckIndex(uint32_t i, std::string_view text) const {
  const std::string t = Trim(text);
  if (t.empty()) return KeyCheck::Empty;
  const int64_t v = KeyIndexValue(t);
  // "200" is out of range; "abc" reads as 0 and is then checked like any index.
  if (v < 0 || v > keytab::kMaxIndex) return KeyCheck::OutOfRange;
  const uint32_t n = rows();
  for (uint32_t r = 0; r < n; ++r)
    if (r != i && im_.u8(EntryOffset(r) + keytab::kIndex) == v) return KeyCheck::Repeated;
  return KeyCheck::Ok;
}

KeyCheck KeyTable::CheckName(uint32_t i, std::string_view text) const {
  const std::string t = Trim(text);
  if (t.empty()) return KeyCheck::Empty;
  // The name as it reads back once stored in its 16 bytes.
  uint8_t field[keytab::kNameWidth];
  WriteTextField(field, keytab::kNameWidth, t);
  const std::string stored = ReadTextField(field, keytab::kNameWidth);
  const uint32_t n = rows();
  // Each other key's name is read back from the image, the same form that stored was produced in.
  for (uint32_t r = 0; r < n; ++r)
    if (r != i && im_.text(EntryOffset(r) + keytab::kName, keytab::kNameWidth) == stored) return KeyCheck::Repeated;
  return KeyCheck::Ok;
}

KeyCheck KeyTable::CheckValue(std::string_view text) {
  const std::string t = Trim(text);
  if (t.empty()) return KeyCheck::Empty;
  return IsKeyValueText(t) ? KeyCheck::Ok : KeyCheck::IllegalCharacters;
}

bool KeyTable::CommitRow(uint32_t i, std::string_view indexText, std::string_view name, int lengthCode,
                         std::string& value) {
  const std::string idx = Trim(indexText);
  const int64_t v = idx.empty() ? 0 : KeyIndexValue(idx);
  // The index and the row are checked before anything is written.
  if (v < 0 || v > keytab::kMaxIndex || i >= keytab::kCapacity) return false;
  // A length code outside 0..2, such as -1 for no choice, becomes 0.
  if (lengthCode < 0 || lengthCode >= keytab::kLengthCodes) lengthCode = 0;
  std::string val = Trim(value);
  if (!val.empty() && !IsKeyValueText(val)) val = entry(i).value;  // a refused value never reaches the table
  // An empty value, whether typed or left after a refused one, is replaced with a random value; if
  // none can be drawn, the function returns before any write.
  if (val.empty()) {
    const std::optional<std::string> r = RandomKeyValue(KeyLengthChars(lengthCode));
    if (!r) return false;
    val = *r;
  }
  setIndex(i, uint8_t(v));
  const std::string n = Trim(name);
  // An empty name keeps the stored one, so an edit cannot make this key end rows().
  if (!n.empty()) setName(i, n);
  setLengthCode(i, uint8_t(lengthCode));
  setValue(i, val);
  // The caller's value receives what was stored, such as freshly generated digits.
  value = val;
  return true;
}

}  // namespace relvan
