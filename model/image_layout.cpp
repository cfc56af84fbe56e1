/*
 * Reads the image through the constexpr field and section tables of image_layout.h. DecodeField
 * turns a field's bytes into a number, a text or hex. RecordInUse and ElementsInUse decide which
 * records and array elements hold data. FieldRef::path names a leaf the way dump and diff print
 * it. DifferingFields walks every leaf with ForEachLeaf and keeps those whose bytes differ between
 * two images.
 */
#include "model/image_layout.h"

#include <cstdio>
#include <cstring>

#include "model/bytes.h"
#include "model/encodings.h"
#include "model/text_codec.h"

namespace relvan {
namespace {

std::string HexBytes(const uint8_t* p, uint32_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (uint32_t i = 0; i < n; ++i) {
    // Each byte becomes two lower-case digits, high nibble first: 0xa5 gives "a5".
    s.push_back(kDigits[p[i] >> 4]);
    s.push_back(kDigits[p[i] & 15]);
  }
  return s;
}

std::string HexWord(uint32_t v, int digits) {
  char buf[16];
  // The width comes from `digits`: v = 0x1f with digits 4 gives "0x001f".
  std::snprintf(buf, sizeof buf, "0x%0*x", digits, v);
  return buf;
}

// "462.55000": MHzText with leading zeros dropped (at most two). nullopt when a nibble is
// not a decimal digit (the pages write 0xff for an empty text).
std::optional<std::string> BcdText(uint32_t bcd) {
  if (!IsBcd(bcd)) return std::nullopt;
  const std::string text = MHzText(bcd);
  size_t first = 0;
  while (first < 2 && text[first] == '0') ++first;
  return text.substr(first);
}

}  // namespace

uint32_t FieldNumber(const Field& f, const uint8_t* p) {
  switch (f.enc) {
    case Enc::U8:
      return p[0];
    case Enc::U16:
      return GetU16(p);
    case Enc::U32:
    case Enc::I32:
      // I32 is returned as its raw bits here; only DecodeField reads it as signed.
      return GetU32(p);
    default:
      return 0;
  }
}

FieldValue DecodeField(const Field& f, const uint8_t* p) {
  using K = FieldValue::Kind;
  switch (f.enc) {
    case Enc::U8:
    case Enc::U16:
    case Enc::U32:
      return {K::Number, std::to_string(FieldNumber(f, p))};
    case Enc::I32:
      // The stored bits 0xffffffff decode as "-1".
      return {K::Number, std::to_string(static_cast<int32_t>(GetU32(p)))};
    case Enc::Text:
      return {K::Text, ReadTextField(p, f.width)};
    case Enc::Bcd: {
      const uint32_t w = GetU32(p);
      if (auto t = BcdText(w)) return {K::Number, *t};
      // A word that is not valid BCD, such as the 0xffffffff of an empty entry, is shown as all
      // eight hex digits.
      return {K::Hex, HexWord(w, 8)};
    }
    case Enc::Tone: {
      const uint16_t code = GetU16(p);
      if (auto i = ToneChoiceIndex(code)) return {K::Text, ToneChoices()[*i]};
      return {K::Hex, HexWord(code, 4)};
    }
    case Enc::Raw:
    case Enc::Reserved:
      break;
  }
  // Raw and Reserved fields leave the switch and are shown as hex of their full width.
  return {K::Hex, HexBytes(p, f.width)};
}

bool RecordInUse(const SettingsImage& im, const Section& s, uint32_t record) {
  // An index past the table counts as not in use, even for InUse::All.
  if (record >= s.recordCount()) return false;
  switch (s.inUse) {
    case InUse::All:
      return true;
    case InUse::FirstByte: {
      const Field* key = FindIn(s.fields, s.key);
      // The static check of SectionSound guarantees that `key` exists for every FirstByte section,
      // so `key` is never null here.
      return im.u8(s.recordOffset(record) + key->offset) != 0;
    }
    case InUse::CountByte:
      // With a count byte of 3, records 0, 1 and 2 are in use.
      return record < im.u8(s.countAt);
  }
  return false;
}

uint32_t ElementsInUse(const SettingsImage& im, const Section& s, const ArrayOf& a, uint32_t recordOffset) {
  uint32_t n = a.used;
  if (!a.countField.empty()) {
    const Field* f = FindIn(s.fields, a.countField);
    n = FieldNumber(*f, im.at(recordOffset + f->offset));
  }
  // A stored count above capacity is clamped: 200 in a 100-entry zone gives 100.
  return n < a.capacity ? n : a.capacity;
}

std::string FieldRef::path() const {
  std::string p(section->name);
  // A single block has no index, so its path is "general.vocoder".
  if (section->table()) p += "[" + std::to_string(record) + "]";
  p += ".";
  p += field->name;
  if (element) {
    p += "[" + std::to_string(*element) + "].";
    p += elementField->name;
  }
  return p;
}

const Section* FindSection(std::string_view name) { return FindSectionIn(kSections, name); }

std::vector<FieldRef> DifferingFields(const SettingsImage& a, const SettingsImage& b) {
  std::vector<FieldRef> out;
  ForEachLeaf([&](const FieldRef& f) {
    // One differing byte anywhere in a leaf, such as a 32-byte name, reports that leaf once.
    if (std::memcmp(a.at(f.offset), b.at(f.offset), f.width) != 0) out.push_back(f);
  });
  return out;
}

}  // namespace relvan
