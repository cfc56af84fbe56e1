// The identity region: range checks of the typed numbers, the first-use defaults and
// what a load writes, the power level mapping and the shortcut keys.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model/defaults.h"
#include "model/identity.h"

namespace relvan {
namespace {

// Each case gives a field, the typed text, the expected check and, for Ok, the value handed back.
// Blanks around the text and leading zeros are accepted. Signs, letters and full-width digits are
// NotDigits, and numbers too big for 32 bits are OutOfRange rather than wrapping.
TEST(IdentityNumber, TypedValuesOutsideTheirRangeAreRefused) {
  struct Case {
    const IdentityNumber& field;
    const char* text;
    NumberCheck expected;
    uint32_t value;
  };
  // Each Ok and OutOfRange pair shows an inclusive upper bound: terminal number 99999999, MCC 999,
  // MNC 99, single call time 300 and channel hold 100000.
  const Case cases[] = {
      {ident::kTerminalNumberField, "12345678", NumberCheck::Ok, 12345678},
      {ident::kTerminalNumberField, "99999999", NumberCheck::Ok, 99999999},
      {ident::kTerminalNumberField, "100000000", NumberCheck::OutOfRange, 0},
      {ident::kTerminalNumberField, "4294967297", NumberCheck::OutOfRange, 0},  // wraps to 1 in 32 bits
      {ident::kTerminalNumberField, "99999999999999999999999", NumberCheck::OutOfRange, 0},
      {ident::kTerminalNumberField, "000012345678", NumberCheck::Ok, 12345678},
      {ident::kTerminalNumberField, " 42 ", NumberCheck::Ok, 42},
      {ident::kTerminalNumberField, "0", NumberCheck::Ok, 0},
      {ident::kTerminalNumberField, "", NumberCheck::Empty, 0},
      {ident::kTerminalNumberField, "-1", NumberCheck::NotDigits, 0},
      {ident::kTerminalNumberField, "12a4", NumberCheck::NotDigits, 0},
      {ident::kTerminalNumberField, "１２", NumberCheck::NotDigits, 0},  // full-width digits
      {ident::kMccField, "999", NumberCheck::Ok, 999},
      {ident::kMccField, "1000", NumberCheck::OutOfRange, 0},
      {ident::kMncField, "99", NumberCheck::Ok, 99},
      {ident::kMncField, "100", NumberCheck::OutOfRange, 0},
      {ident::kSingleCallTimeField, "300", NumberCheck::Ok, 300},
      {ident::kSingleCallTimeField, "301", NumberCheck::OutOfRange, 0},
      {ident::kChannelHoldField, "100000", NumberCheck::Ok, 100000},
      {ident::kChannelHoldField, "100001", NumberCheck::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    uint32_t v = 0;
    EXPECT_EQ(CheckIdentityNumber(c.field, c.text, &v), c.expected) << c.field.name << " '" << c.text << "'";
    if (c.expected == NumberCheck::Ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(IdentityDefaults, FirstUseValuesAtTheirFileOffsets) {
  auto im = std::make_unique<SettingsImage>();
  // Filling with 0xAA makes every byte that ApplyIdentityDefaults skips visible. The byte at
  // 0x37f87 and the terminal number keep 0xAA. The default unit name is written zero-padded to its
  // last byte, and the call and holding times get 30 and 5000.
  std::memset(im->data(), 0xAA, kImageSize);
  ApplyIdentityDefaults(*im);
  EXPECT_EQ(std::memcmp(im->at(0x37f28), "Kadu\0\0\0\0", 8), 0);
  EXPECT_EQ(im->u8(0x37f28 + 31), 0);
  EXPECT_EQ(std::memcmp(im->at(0x37f48), "T1\0\0", 4), 0);
  EXPECT_EQ(im->u32(0x37f68), 0u);
  EXPECT_EQ(im->u8(0x37f84), 0);
  EXPECT_EQ(im->u8(0x37f85), 1);
  EXPECT_EQ(im->u8(0x37f86), 0);
  EXPECT_EQ(im->u8(0x37f87), 0xAA);  // not a first-use field
  EXPECT_EQ(im->u8(0x37f88), 0);
  EXPECT_EQ(im->u8(0x37f89), 0);
  EXPECT_EQ(im->u32(0x37f90), 30u);
  EXPECT_EQ(im->u32(0x37f94), 5000u);
  EXPECT_EQ(im->u32(0x37f98), 300000u);
  EXPECT_EQ(im->u32(0x37f6c), 0xAAAAAAAAu);  // the terminal number has no default

  // The build's template carries them, and what showing the page writes.
  auto tmpl = std::make_unique<SettingsImage>();
  // The template also gets 7 at 0x37f8c and 1 at 0x37f8f, the same values that the loads and
  // PrepareIdentityForInit write below.
  ApplyTemplateDefaults(*tmpl);
  EXPECT_EQ(tmpl->text(0x37f28, 32), "Kadu");
  EXPECT_EQ(tmpl->u32(0x37f90), 30u);
  EXPECT_EQ(tmpl->u8(0x37f8c), 7);
  EXPECT_EQ(tmpl->u8(0x37f8f), 1);
}

TEST(IdentityLoad, OnlyTheFirstLoadWritesTheCallTimeDefaults) {
  struct Case {
    const char* name;
    uint32_t call, hold;
    bool first;
    uint32_t callAfter, holdAfter;
  };
  // A first load always sets the holding time to 5000 and turns a zero call time into 30, while
  // keeping 45. A later load keeps both values, zero included. Any load clamps a call time above
  // 300, so 1000 and 301 both become 300.
  const Case cases[] = {
      {"first load, empty", 0, 0, true, 30, 5000},
      {"first load, values", 45, 800, true, 45, 5000},
      {"later load keeps a radio's 0 and its holding time", 0, 800, false, 0, 800},
      {"later load keeps a radio's values", 120, 100000, false, 120, 100000},
      {"above 300 becomes 300", 1000, 800, false, 300, 800},
      {"above 300 on the first load too", 301, 0, true, 300, 5000},
  };
  for (const Case& c : cases) {
    auto im = std::make_unique<SettingsImage>();
    im->setU32(ident::kSingleCallTime, c.call);
    im->setU32(ident::kChannelHold, c.hold);
    im->setU8(ident::kSendingFormat, 3);
    NormaliseIdentityOnLoad(*im, c.first);
    EXPECT_EQ(im->u32(0x37f90), c.callAfter) << c.name;
    EXPECT_EQ(im->u32(0x37f94), c.holdAfter) << c.name;
    // This byte reads 7 after every load, first or not.
    EXPECT_EQ(im->u8(0x37f8c), 7) << c.name;
  }
  auto im = std::make_unique<SettingsImage>();
  PrepareIdentityForInit(*im);
  EXPECT_EQ(im->u8(0x37f8f), 1);
}

TEST(IdentityPowerLevel, StoredTwoIsHigh) {
  // Stored 1 and 2 both load as index 1, and anything else loads as 0. Saving index 1 writes 2, so
  // a stored 1 comes back as 2 after a load and a save.
  const std::pair<uint8_t, int> loads[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {255, 0}};
  for (auto [stored, index] : loads) EXPECT_EQ(PowerLevelIndex(stored), index) << int(stored);
  EXPECT_EQ(PowerLevelStored(0), 0);
  EXPECT_EQ(PowerLevelStored(1), 2);
}

TEST(ShortcutKeys, AFunctionStoresItsKeyNumberToo) {
  auto im = std::make_unique<SettingsImage>();
  // Each key owns three bytes from 0x37f9c + 3 * key: its own number, then the short-press
  // function, then the long-press function, with the bool choosing the long-press byte. Key 11
  // fills bytes 33 to 35 and key 23 ends at 71. Key 24 would start at 72, which stays zero.
  SetShortcutFunction(*im, 11, false, 5);
  SetShortcutFunction(*im, 11, true, 13);
  SetShortcutFunction(*im, 23, true, 2);
  SetShortcutFunction(*im, 24, true, 9);  // no such key: nothing
  EXPECT_EQ(im->u8(0x37f9c + 33), 11);
  EXPECT_EQ(im->u8(0x37f9c + 34), 5);
  EXPECT_EQ(im->u8(0x37f9c + 35), 13);
  EXPECT_EQ(ReadShortcutKey(*im, 23).key, 23);
  EXPECT_EQ(ReadShortcutKey(*im, 23).longPress, 2);
  EXPECT_EQ(im->u8(0x37f9c + 72), 0);
  EXPECT_EQ(im->u8(0x37f9c + 74), 0);
  // The digit keys, '*' and '#' have no short press; the arrows, side keys and the
  // console's side key have.
  for (uint32_t k : {0u, 5u, 9u, 18u, 19u}) EXPECT_FALSE(HasShortPress(k)) << k;
  for (uint32_t k : {10u, 17u, 20u, 23u}) EXPECT_TRUE(HasShortPress(k)) << k;
}

}  // namespace
}  // namespace relvan
