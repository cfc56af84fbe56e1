#include "model/defaults.h"

#include "model/identity.h"

namespace relvan {

void ApplyGeneralSettingsDefaults(SettingsImage& image) {
  // Offsets of the general settings region; the values are indices into the page's
  // choices: gains 3 -> "0" dB (MIC) and 1 -> "2" (SPK), time zone 20 = UTC+8,
  // keyboard lock 1 = 5 s, mode switch 1 = same-frequency relay.
  struct Default {
    uint32_t offset;
    uint8_t value;
  };
  static constexpr Default kDefaults[] = {
      {0x01, 0}, {0x02, 0}, {0x04, 0},  {0x05, 0},  {0x0a, 3}, {0x0b, 3},
      {0x0c, 1}, {0x0d, 1}, {0x11, 1},  {0x12, 0},  {0x13, 0}, {0x14, 20},
      {0x15, 0}, {img::kModeSwitch, 1},
  };
  for (const Default& d : kDefaults) image.setU8(d.offset, d.value);
}

void ApplyTemplateDefaults(SettingsImage& image) {
  image.setBandCode(4);  // 400-470 MHz
  ApplyGeneralSettingsDefaults(image);
  // The identity page's first-use defaults and what its every display writes, so that
  // showing the page changes nothing in a freshly opened template.
  ApplyIdentityDefaults(image);
  PrepareIdentityForInit(image);
  NormaliseIdentityOnLoad(image, false);
}

}  // namespace relvan
