/*
 * Each slot owns a vector sized from the slot table in the constructor; slot() returns a span over
 * it, empty for unused or out-of-range slots, and clearing zero-fills without resizing.
 */
#include "model/module_image.h"

#include <algorithm>

namespace relvan {

ModuleSet::ModuleSet() {
  for (int n = 0; n < kSlotCount; ++n) buffers_[size_t(n)].assign(SlotSize(n), 0);
}

ModuleImage ModuleSet::slot(int n) {
  if (!SlotUsed(n)) return {};
  return buffers_[size_t(n)];
}

ConstModuleImage ModuleSet::slot(int n) const {
  if (!SlotUsed(n)) return {};
  return buffers_[size_t(n)];
}

void ModuleSet::Clear() {
  for (auto& b : buffers_) std::fill(b.begin(), b.end(), 0);
}

void ModuleSet::ClearSlot(int n) {
  if (SlotUsed(n)) std::fill(buffers_[size_t(n)].begin(), buffers_[size_t(n)].end(), 0);
}

}  // namespace relvan
