#pragma once
// Layouts as data: a record or region is a constexpr table of fields. The
// checks below run at compile time (static_assert) on every table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace relvan {

enum class Enc : uint8_t {
  U8,     // unsigned byte
  U16,    // unsigned 16-bit little-endian
  U32,    // unsigned 32-bit little-endian
  I32,    // signed 32-bit little-endian
  Text,   // code-page text, zero-padded, no terminator when full
  Bcd,    // BcdFrequency: 8 BCD digits of 10 Hz units in a 32-bit word
  Tone,   // ToneCode, 16 bits
  Raw,    // bytes passed through as they are
  Reserved,
};

struct Field {
  std::string_view name;
  uint32_t offset;
  uint32_t width;
  Enc enc;
};

// Sorted by offset, no overlaps, every field inside [0, size).
template <size_t N>
constexpr bool FieldsFit(const std::array<Field, N>& t, uint32_t size) {
  uint32_t end = 0;
  for (const Field& f : t) {
    if (f.width == 0 || f.offset < end) return false;
    end = f.offset + f.width;
    if (end > size) return false;
  }
  return true;
}

// Fields cover [0, size) without a gap (reserved bytes are listed as fields).
template <size_t N>
constexpr bool FieldsCover(const std::array<Field, N>& t, uint32_t size) {
  uint32_t end = 0;
  for (const Field& f : t) {
    if (f.offset != end) return false;
    end = f.offset + f.width;
  }
  return end == size;
}

template <size_t N>
constexpr const Field* FindField(const std::array<Field, N>& t, std::string_view name) {
  for (const Field& f : t)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace relvan
