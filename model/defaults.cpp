#include "model/defaults.h"

namespace relvan {

void ApplyTemplateDefaults(SettingsImage& image) {
  image.setBandCode(4);  // 400-470 MHz
}

}  // namespace relvan
