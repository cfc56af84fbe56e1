#pragma once
// The radio's module images: twelve slots, seven of them used, each a buffer of
// fixed size. A device read fetches all seven; a write sends slots 0, 2, 4, 6, 7.
// Layouts of the modules are in module_layout.h.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/module_layout.h"

namespace relvan {

inline constexpr int kSlotCount = 12;

// Size of each slot's buffer; 0 = the slot is not used and has no buffer.
inline constexpr std::array<uint32_t, kSlotCount> kSlotSizes{
    mod0::kSize, 0, mod2::kSize, 0, mod4::kSize, 0, mod6::kSize, mod7::kSize, 0, mod9::kSize, 0, mod11::kSize};
inline constexpr uint32_t kModulesTotalSize = 545296;

// The slots a device read fetches, in transfer order, and those a write sends.
inline constexpr std::array<int, 7> kReadSlots{0, 2, 4, 6, 7, 9, 11};
inline constexpr std::array<int, 5> kWriteSlots{0, 2, 4, 6, 7};

constexpr bool SlotUsed(int n) { return n >= 0 && n < kSlotCount && kSlotSizes[size_t(n)] != 0; }
constexpr uint32_t SlotSize(int n) { return SlotUsed(n) ? kSlotSizes[size_t(n)] : 0; }

static_assert([] {
  uint32_t total = 0;
  for (uint32_t s : kSlotSizes) total += s;
  return total == kModulesTotalSize;
}());
static_assert(SlotSize(0) == 0x239a8 && SlotSize(2) == 0xda4c && SlotSize(4) == 0x3c48 &&
              SlotSize(6) == 0x17dec && SlotSize(7) == 0x2a44 && SlotSize(9) == 0x17044 &&
              SlotSize(11) == 0x1e960);
static_assert(!SlotUsed(1) && !SlotUsed(3) && !SlotUsed(5) && !SlotUsed(8) && !SlotUsed(10));
static_assert([] {
  for (int n : kReadSlots)
    if (!SlotUsed(n)) return false;
  return true;
}());

// One module buffer.
using ModuleImage = std::span<uint8_t>;
using ConstModuleImage = std::span<const uint8_t>;

// The seven module buffers, all zero at construction. Each buffer is a separate
// allocation, so a stray access past one module is caught by the sanitizers
// instead of landing in the next module.
class ModuleSet {
 public:
  ModuleSet();

  // The buffer of slot n; empty for a slot that is not used or out of range.
  ModuleImage slot(int n);
  ConstModuleImage slot(int n) const;

  static constexpr uint32_t SlotSize(int n) { return relvan::SlotSize(n); }
  static constexpr bool SlotUsed(int n) { return relvan::SlotUsed(n); }

  // Zero every buffer (before a device read).
  void Clear();
  // Zero one buffer; a slot that is not used is ignored.
  void ClearSlot(int n);

  bool operator==(const ModuleSet&) const = default;

 private:
  std::array<std::vector<uint8_t>, kSlotCount> buffers_;
};

}  // namespace relvan
