// Writes the seed corpus of link_load_module_fuzz into the folder given: real
// transfer files, that is the modules of settings images compressed as a write sends
// them, each behind the byte that picks its slot. Without them the fuzzer would have
// to find a valid LZ4 block of the exact slot size by chance and never does.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "link/module_files.h"
#include "model/conversions.h"
#include "model/defaults.h"
#include "model/module_image.h"

using namespace relvan;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  // The default template, an empty image and one with a pattern in every byte.
  std::unique_ptr<SettingsImage> images[3];
  for (auto& im : images) im = std::make_unique<SettingsImage>();
  ApplyTemplateDefaults(*images[0]);
  for (uint32_t i = 0; i < kImageSize; ++i) images[2]->setU8(i, uint8_t(i * 7 % 253));

  int written = 0;
  for (size_t n = 0; n < std::size(images); ++n) {
    ConversionContext ctx;
    CountListsFromImage(*images[n], ctx);
    ModuleSet modules;
    ImageToModules(*images[n], ctx, modules);
    for (size_t i = 0; i < kReadSlots.size(); ++i) {
      const ConstModuleImage m = std::as_const(modules).slot(kReadSlots[i]);
      const auto block = CompressModule(std::span<const uint8_t>(m.data(), m.size()));
      if (!block) continue;
      // Each seed must be one the program loads: a block that decodes to the slot's size.
      const std::string check = (folder / "check.tmp").string();
      std::ofstream(check, std::ios::binary)
          .write(reinterpret_cast<const char*>(block->data()), std::streamsize(block->size()));
      std::vector<uint8_t> loaded(m.size());
      const bool loads = LoadModuleFile(check, kReadSlots[i], loaded, "1").ok;
      std::filesystem::remove(check);
      if (!loads || !std::equal(loaded.begin(), loaded.end(), m.data())) {
        std::fprintf(stderr, "slot %d: the compressed module does not load back\n", kReadSlots[i]);
        return 1;
      }
      std::ofstream out(folder / ("seed-" + std::to_string(n) + "-slot" + std::to_string(kReadSlots[i]) + ".bin"),
                        std::ios::binary);
      const char pick = char(i);
      out.write(&pick, 1);
      out.write(reinterpret_cast<const char*>(block->data()), std::streamsize(block->size()));
      if (!out) return 1;
      ++written;
    }
  }
  return written > 0 ? 0 : 1;
}
