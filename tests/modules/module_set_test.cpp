/*
 * Checks ModuleSet's fixed slot table and its clearing. It covers each slot's size and whether the
 * slot is used, that unused and out-of-range slots have no storage, and that clearing those slots
 * changes nothing.
 */
#include <gtest/gtest.h>

#include "model/module_image.h"

using namespace relvan;

TEST(ModuleSet, SlotTable) {
  struct Case {
    int slot;
    uint32_t size;
  } cases[] = {{0, 145832}, {1, 0},     {2, 55884}, {3, 0},  {4, 15432},   {5, 0},  {6, 97772},
               {7, 10820},  {8, 0},     {9, 94276}, {10, 0}, {11, 125280}, {-1, 0}, {12, 0}};
  ModuleSet m;
  uint32_t total = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(ModuleSet::SlotSize(c.slot), c.size) << c.slot;
    EXPECT_EQ(ModuleSet::SlotUsed(c.slot), c.size != 0) << c.slot;
    EXPECT_EQ(m.slot(c.slot).size(), c.size) << c.slot;
    EXPECT_EQ(m.slot(c.slot).data() == nullptr, c.size == 0) << c.slot;
    total += c.size;
  }
  // The seven used sizes add up: 145832 + 55884 + 15432 + 97772 + 10820 + 94276 + 125280 = 545296.
  EXPECT_EQ(total, 545296u);
}

TEST(ModuleSet, ClearAndUnusedSlotsDoNothing) {
  ModuleSet m;
  for (int n : kReadSlots) m.slot(n)[0] = 1, m.slot(n).back() = 2;
  ModuleSet before = m;
  // The zero-size slots, including -1 and 12, have no bytes, so ClearSlot on them must leave the
  // set equal to the copy.
  for (int n : {1, 3, 5, 8, 10, -1, 12}) m.ClearSlot(n);
  EXPECT_TRUE(m == before);
  m.ClearSlot(4);
  EXPECT_EQ(m.slot(4)[0], 0);
  EXPECT_EQ(m.slot(6)[0], 1);
  m.Clear();
  EXPECT_TRUE(m == ModuleSet());
}
