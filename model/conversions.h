#pragma once
// The two conversions between the settings image and the radio's module images:
// ModulesToImage after a device read, ImageToModules before a device write.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/module_image.h"
#include "model/settings_image.h"

namespace relvan {

// One word for the zone table and one per zone that the device keeps in module 2.
// A read takes them from the device and a write sends them back unchanged.
struct ZoneExtraWords {
  uint32_t table = 0;
  std::array<uint32_t, img::kZoneCapacity> zones{};
  bool operator==(const ZoneExtraWords&) const = default;
};

// The values kept beside the settings image that the conversions read or set.
// One instance lives beside the image for the whole run; it is not saved in files.
struct ConversionContext {
  // ValidScanListCount: the device's count after a read (it may exceed the six scan
  // lists of the image); the scan list page keeps it between 0 and 6.
  int32_t validScanListCount = 0;
  ZoneExtraWords zoneExtraWords;
  uint32_t userWord = 0;  // UserWord, module 4 word 0x91c, passed through

  // Inputs of ImageToModules: the sizes of the main view's DigitalChannelList and
  // ZoneList. ModulesToImage leaves them alone; CountListsFromImage derives them
  // from the image the way the main view rebuilds its lists.
  uint32_t digitalChannelCount = 0;
  uint32_t zoneCount = 0;
};

// digitalChannelCount and zoneCount := the number of leading records whose name
// reads as non-empty text (what the main view's lists hold after a load or a read).
void CountListsFromImage(const SettingsImage& image, ConversionContext& ctx);

// A count beyond the capacity of the table it fills, and the number actually used.
struct BoundedCount {
  std::string_view table;  // e.g. "digital channels"
  uint32_t given;          // the count as read (signed counts as their 32-bit word)
  uint32_t used;
};

// What a conversion had to bound. Neither conversion can fail: every count is
// bounded by the capacity of the table it fills, and what was bounded is listed here
// (for the diagnostic log); an empty list means every count fitted.
struct ConversionReport {
  std::vector<BoundedCount> bounded;
};

// Fills the settings image from modules 0, 2, 4, 6, 9 and 11 of a device read.
// Precondition: the image is cleared (SettingsImage::ClearKeepBand). Sets
// ctx.validScanListCount, ctx.zoneExtraWords and ctx.userWord. The group contacts
// get the type text "组呼" when languageCode is "0", "Group Call" otherwise.
ConversionReport ModulesToImage(const ModuleSet& modules, SettingsImage& image, ConversionContext& ctx,
                                std::string_view languageCode);

// Fills modules 0, 2, 4, 6 and 7 from the settings image before a device write.
// Module 0 is not cleared: its bytes that are not converted, and the digital channel
// entries from the channel count on, keep what the last read left there. Modules
// 2, 4, 6 and 7 are cleared first; 9 and 11 are not touched. The one change to the
// image: the recording switch (image byte 0x0007) is set to 0 by every write.
ConversionReport ImageToModules(SettingsImage& image, const ConversionContext& ctx, ModuleSet& modules);

// The table lookups of the conversions, exposed for tests and the pages.
// Module 4 keyboard lock word -> image code 0..5 (interval table).
uint8_t KeyboardLockCode(int32_t ms);
// Module 4 screen saver word -> image code 0..5 (exact values; anything else 1).
uint8_t ScreenSaverCode(uint32_t ms);

}  // namespace relvan
