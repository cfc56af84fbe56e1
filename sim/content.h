#pragma once
// What the virtual radio holds before anything is written to it.
#include <cstdint>
#include <optional>
#include <string>

#include "model/module_image.h"

namespace relvan::sim {

// A few inbox and outbox messages in module 9 and call records in the three call
// lists of module 11, as a radio in use would hold them. Texts that reach the
// settings image whole: the tool takes only the first 20 bytes of a message's time
// and content.
void FillSampleLogs(ModuleSet& modules);

struct InitialContent {
  ModuleSet modules;
  std::optional<uint8_t> imageBand;  // the band byte of the settings file, when one was read
};

// Empty modules without a settings file; with one, its modules (ImageToModules) and
// the sample messages and call records.
std::optional<InitialContent> LoadInitialContent(const std::string& imagePath, std::string* error);

}  // namespace relvan::sim
