#pragma once
// The readable forms of a settings image: the dump of every section and the list of
// differing fields, as text for people and as JSON for scripts.
#include <string>
#include <vector>

#include "model/image_layout.h"
#include "model/settings_image.h"

namespace relvan::cli {

struct DumpOptions {
  std::string file;                        // shown in the header
  bool all = false;                        // records not in use and reserved fields too
  std::vector<const Section*> sections;    // empty: every section
  bool showKeys = false;                   // key values as they are; otherwise "(set)" or "(empty)"
};

std::string DumpText(const SettingsImage& im, const DumpOptions& opt);
std::string DumpJson(const SettingsImage& im, const DumpOptions& opt);

// One line per differing field: "0x00048 digital_channels[0].rx_frequency: 400.12500 -> 401.00000".
// Without `showKeys` a key value reads "(set)", "(empty)" or, when both are set,
// "(set) -> (changed)".
std::string DiffText(const SettingsImage& a, const SettingsImage& b, bool showKeys = false);
std::string DiffJson(const SettingsImage& a, const SettingsImage& b, const std::string& nameA,
                     const std::string& nameB, bool showKeys = false);

}  // namespace relvan::cli
