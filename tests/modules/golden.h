/*
 * Builds expected byte blocks for golden tests from hex text and compares them with real buffers.
 * Hex turns text into bytes, and Put, PutField, Fill, Word and Half write them at an offset into a
 * span, either over a SettingsImage through Bytes or over an expected block. The writers index the
 * span directly, so offset plus length must lie inside it. SameBytes then compares two blocks.
 */
#pragma once
// Helpers for golden byte tests: expected bytes are written out as hex text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/bytes.h"
#include "model/settings_image.h"

namespace golden {

// Non-hex characters are skipped without breaking a pair, so "1 2" yields 0x12. A trailing odd
// digit is dropped.
inline std::vector<uint8_t> Hex(std::string_view s) {
  std::vector<uint8_t> out;
  // -1 means no high digit is waiting.
  int hi = -1;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) continue;
    if (hi < 0) {
      hi = d;
    } else {
      out.push_back(uint8_t(hi * 16 + d));
      hi = -1;
    }
  }
  return out;
}

// The span aliases the image's storage, so writes go straight into the image.
inline std::span<uint8_t> Bytes(relvan::SettingsImage& im) { return {im.data(), im.size()}; }

inline void Put(std::span<uint8_t> b, uint32_t off, std::string_view hex) {
  for (uint8_t v : Hex(hex)) b[off++] = v;
}
// The bytes, then zero up to `width`.
inline void PutField(std::span<uint8_t> b, uint32_t off, uint32_t width, std::string_view hex) {
  const auto v = Hex(hex);
  // Hex longer than width is cut: "41 4c 49" with width 2 writes 41 4c.
  for (uint32_t i = 0; i < width; ++i) b[off + i] = i < v.size() ? v[i] : 0;
}
inline void Fill(std::span<uint8_t> b, uint32_t off, uint32_t len, uint8_t v) {
  for (uint32_t i = 0; i < len; ++i) b[off + i] = v;
}
// The expected hex strings elsewhere write these words little-endian.
inline void Word(std::span<uint8_t> b, uint32_t off, uint32_t v) { relvan::PutU32(&b[off], v); }
inline void Half(std::span<uint8_t> b, uint32_t off, uint16_t v) { relvan::PutU16(&b[off], v); }

// Equal blocks, or the first differing offsets with both values.
inline ::testing::AssertionResult SameBytes(std::span<const uint8_t> got, std::span<const uint8_t> want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "size " << got.size() << " != " << want.size();
  std::string diffs;
  size_t count = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    // All differences are counted, but only the first 12 are listed, keeping a wholly wrong
    // block's message short.
    if (++count <= 12) {
      char line[64];
      std::snprintf(line, sizeof line, "\n  0x%05zx: got %02x want %02x", i, got[i], want[i]);
      diffs += line;
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " bytes differ" << diffs;
}

}  // namespace golden
