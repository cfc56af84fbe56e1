#pragma once
// The first-use defaults of the pages, applied to an image. The build writes the
// default template "cps_default_400_470.bin" from an image with these defaults.
#include "model/settings_image.h"

namespace relvan {

// Band 400-470 MHz and every first-use default the pages write into a fresh image
// (general settings, identity).
void ApplyTemplateDefaults(SettingsImage& image);

// The general settings page's first-use defaults (written once per run, before the
// page first loads; the default template carries them too).
void ApplyGeneralSettingsDefaults(SettingsImage& image);

}  // namespace relvan
