#pragma once
// The encryption key table of the settings image: 128 PrivacyKeyEntry records of 82
// bytes at 0x37ff6. The keys in use are the leading entries whose name is not empty.
// The table travels in settings files only; no module carries it to the radio.
//
// Key values are secrets: nothing here logs them, and the readable forms of a file
// (relvan-cli dump and diff) show them only when asked.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/image_layout.h"
#include "model/module_layout.h"
#include "model/settings_image.h"

namespace relvan {

namespace keytab {
inline constexpr uint32_t kCapacity = 128;
inline constexpr int kMaxIndex = 127;
inline constexpr uint32_t kIndex = At(layout::privacy_key::kFields, "key_index"),
                          kName = At(layout::privacy_key::kFields, "key_name"),
                          kNameWidth = WidthOf(layout::privacy_key::kFields, "key_name"),
                          kLength = At(layout::privacy_key::kFields, "key_length"),
                          kValue = At(layout::privacy_key::kFields, "key_value"),
                          kValueWidth = WidthOf(layout::privacy_key::kFields, "key_value");
static_assert(img::kEncryptionKeys + img::kEncryptionKeyStride * (kCapacity - 1) == 0x3a8a4);
// Length codes 0, 1, 2: keys of 10, 32 and 64 characters.
inline constexpr int kLengthCodes = 3;
}  // namespace keytab

// Characters of a key of length code `code`; 64 for a code that names no length.
int KeyLengthChars(int code);

// `n` hexadecimal digits ("0"-"9", "A"-"F") drawn from the system's cryptographic
// generator; nullopt when the system gives no random bytes.
std::optional<std::string> RandomKeyValue(int n);

// A typed key value: not empty, only "0"-"9", "A"-"F" and "a"-"f".
bool IsKeyValueText(std::string_view text);

// The outcome of checking a typed edit of a key.
enum class KeyCheck {
  Ok,
  Empty,              // nothing typed
  OutOfRange,         // a key index outside 0..127
  Repeated,           // another key already has this index or name
  IllegalCharacters,  // a key value with a character that is no hexadecimal digit
};

// The decimal value of a typed key index: optional sign, then the leading digits;
// text without leading digits reads as 0. Saturates far outside 0..127.
int64_t KeyIndexValue(std::string_view text);

struct PrivacyKey {
  uint8_t index = 0;
  std::string name;       // UTF-8
  uint8_t lengthCode = 0;
  std::string value;      // hexadecimal digits as stored
};

class KeyTable {
 public:
  explicit KeyTable(SettingsImage& im) : im_(im) {}

  static constexpr uint32_t EntryOffset(uint32_t i) { return img::kEncryptionKeys + img::kEncryptionKeyStride * i; }

  // Keys in use: the leading entries up to the first one whose name is empty.
  uint32_t rows() const;
  PrivacyKey entry(uint32_t i) const;

  void setIndex(uint32_t i, uint8_t index) { im_.setU8(EntryOffset(i) + keytab::kIndex, index); }
  // The name in the code page, cut at 16 bytes, zero-padded.
  void setName(uint32_t i, std::string_view utf8) { im_.setText(EntryOffset(i) + keytab::kName, keytab::kNameWidth, utf8); }
  void setLengthCode(uint32_t i, uint8_t code) { im_.setU8(EntryOffset(i) + keytab::kLength, code); }
  // One byte per character, cut at 64, zero-padded.
  void setValue(uint32_t i, std::string_view value);

  // The index a new key gets: the smallest of 0..127 that no key in use holds;
  // nullopt when every index is taken.
  std::optional<int> NextFreeIndex() const;

  enum class AddResult { Added, Full, NoRandom };
  // Appends a key after the last one in use: the next free index, the name
  // "Privacy Key<index>", length code 0 and a random value of 10 digits. `row`
  // receives its position.
  AddResult Add(uint32_t* row = nullptr);
  // Removes key `i` (below rows()): the following keys move up, whole, and the entry
  // that held the last key is cleared.
  void Delete(uint32_t i);
  // Clears every key in use.
  void Clear();

  // Checks of a typed edit of key `i` against the other keys in use. Names are
  // compared as they would be stored (cut at 16 bytes), indexes by value.
  KeyCheck CheckIndex(uint32_t i, std::string_view text) const;
  KeyCheck CheckName(uint32_t i, std::string_view text) const;
  static KeyCheck CheckValue(std::string_view text);

  // Stores the editing controls' texts into key `i` when the index text is a number
  // from 0 to 127 (empty reads as 0): the index; the name unless it is empty; the
  // length code (-1, no choice, stores 0); the value, which when empty first becomes a
  // random value of the chosen length. Returns false and changes nothing when the
  // index is out of range or no random value could be drawn. `value` receives the
  // value stored.
  bool CommitRow(uint32_t i, std::string_view indexText, std::string_view name, int lengthCode,
                 std::string& value);

 private:
  void ClearEntry(uint32_t i);
  SettingsImage& im_;
};

}  // namespace relvan
