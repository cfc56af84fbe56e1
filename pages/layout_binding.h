#pragma once
// Fields of a page name their place in the settings image by the layout's own
// names (model/image_layout.h); offset and width come from the layout tables. A
// name that does not exist is a compile error:
//
//   .at = Bind("general", "vocoder")            // a single block: an image offset
//   .at = Bind("digital_channels", "color_code") // a record table: record-relative
//   .at = BindElement("identity", "shortcut_keys", "long_press")  // element-relative
//
// static_assert(FieldsFit(kFields)) then checks that every bound field suits its
// control (an option list or number over 1, 2 or 4 bytes of a number, a text over
// text bytes).
#include <cstdint>
#include <string_view>

#include "model/image_layout.h"

namespace relvan {

// Where a field's bytes are. `enc` is Raw for a place given by number (RawSlot).
struct Slot {
  uint32_t offset = 0;
  uint32_t width = 1;
  Enc enc = Enc::Raw;
};

namespace binding_detail {
// Evaluated only when a name is missing: a call to it is no constant expression,
// which makes the consteval caller fail to compile.
inline void NoSuchLayoutField() {}

consteval const Section& SectionNamed(std::string_view section) {
  for (const Section& s : kSections)
    if (s.name == section) return s;
  NoSuchLayoutField();
  return kSections[0];
}

consteval const Field& FieldNamed(std::span<const Field> fields, std::string_view name) {
  for (const Field& f : fields)
    if (f.name == name) return f;
  NoSuchLayoutField();
  return fields[0];
}
}  // namespace binding_detail

// A field of a section: for a single block its image offset, for a record table its
// offset inside the record (the page's RecordBase() adds the record's offset).
consteval Slot Bind(std::string_view section, std::string_view field) {
  const Section& s = binding_detail::SectionNamed(section);
  const Field& f = binding_detail::FieldNamed(s.fields, field);
  return {s.table() ? f.offset : s.offset + f.offset, f.width, f.enc};
}

// A field of one element of an array field, relative to the element (repeated boxes
// add the element's offset as their base).
consteval Slot BindElement(std::string_view section, std::string_view array, std::string_view field) {
  const Section& s = binding_detail::SectionNamed(section);
  for (const ArrayOf& a : s.arrays) {
    if (a.field != array) continue;
    const Field& f = binding_detail::FieldNamed(a.element, field);
    return {f.offset, f.width, f.enc};
  }
  binding_detail::NoSuchLayoutField();
  return {};
}

// Offset of an array field's element 0: image offset for a single block, record
// offset for a table.
consteval uint32_t ArrayStart(std::string_view section, std::string_view array) {
  const Section& s = binding_detail::SectionNamed(section);
  const Field& f = binding_detail::FieldNamed(s.fields, array);
  return s.table() ? f.offset : s.offset + f.offset;
}

// A place given by number, for test fixtures and scratch layouts only.
constexpr Slot RawSlot(uint32_t offset, uint32_t width = 1) { return {offset, width, Enc::Raw}; }

// Number encodings a list or number field can store.
constexpr bool NumericSlot(const Slot& s) {
  const bool widthOk = s.width == 1 || s.width == 2 || s.width == 4;
  // A tone code is a 16-bit word too (its list maps the word to a choice).
  return widthOk && (s.enc == Enc::U8 || s.enc == Enc::U16 || s.enc == Enc::U32 || s.enc == Enc::I32 ||
                     s.enc == Enc::Raw || s.enc == Enc::Tone);
}

}  // namespace relvan
