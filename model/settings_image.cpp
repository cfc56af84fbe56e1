#include "model/settings_image.h"

#include "model/text_codec.h"

namespace relvan {

std::string SettingsImage::text(uint32_t off, uint32_t width) const { return ReadTextField(at(off), width); }

void SettingsImage::setText(uint32_t off, uint32_t width, std::string_view utf8) {
  WriteTextField(at(off), width, utf8);
}

uint32_t CountLeadingDigital(const SettingsImage& im) {
  uint32_t n = 0;
  while (n < img::kChannelCapacity && im.u8(SettingsImage::DigitalOffset(n)) != 0) ++n;
  return n;
}

uint32_t CountLeadingAnalog(const SettingsImage& im) {
  uint32_t n = 0;
  while (n < img::kChannelCapacity && im.u8(SettingsImage::AnalogOffset(n)) != 0) ++n;
  return n;
}

}  // namespace relvan
