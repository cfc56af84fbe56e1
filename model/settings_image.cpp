#include "model/settings_image.h"

#include "model/text_codec.h"

namespace relvan {

std::string SettingsImage::text(uint32_t off, uint32_t width) const { return ReadTextField(at(off), width); }

void SettingsImage::setText(uint32_t off, uint32_t width, std::string_view utf8) {
  WriteTextField(at(off), width, utf8);
}

namespace {
// A name of blanks, or of bytes the code page cannot decode, reads as empty text: the
// main view's tree stops at it, so the counts stop there too.
template <typename Offset>
uint32_t CountLeadingNamed(const SettingsImage& im, Offset offset, uint32_t width) {
  uint32_t n = 0;
  while (n < img::kChannelCapacity && !im.text(offset(n), width).empty()) ++n;
  return n;
}
}  // namespace

uint32_t CountLeadingDigital(const SettingsImage& im) {
  return CountLeadingNamed(im, SettingsImage::DigitalOffset, dch::kNameWidth);
}

uint32_t CountLeadingAnalog(const SettingsImage& im) {
  return CountLeadingNamed(im, SettingsImage::AnalogOffset, ach::kNameWidth);
}

}  // namespace relvan
