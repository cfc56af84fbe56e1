#pragma once
// A full settings file as the virtual radio gives it: what a read returns, with the
// tables only files carry filled as well.
#include "model/settings_image.h"

namespace relvan::sim {

// The template's defaults with 512 digital channels, a zone of 16, six full scan lists,
// 500 private and 512 group contacts.
void FillFullConfiguration(SettingsImage& im);

// 512 digital channels, a zone of 16, six full scan lists, 500 private and 512 group
// contacts, the radio's sample messages and call records (a read of the virtual radio),
// and full status message and quick text tables.
SettingsImage FullSettingsImage();

}  // namespace relvan::sim
