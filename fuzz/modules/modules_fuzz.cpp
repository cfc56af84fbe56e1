// Arbitrary module bytes into ModulesToImage, arbitrary images into ImageToModules.
//
// The first input byte picks the direction and the language; the next bytes feed
// the context values; the rest is repeated over every module buffer (or over the
// settings image), so every count word of every module is under the fuzzer's control.
//
// ctest runs it for 10 s. A longer run (sanitizer build with clang):
//   cmake --preset asan && cmake --build build-asan --target modules_fuzz
//   mkdir -p /tmp/modules_corpus
//   build-asan/fuzz/modules_fuzz /tmp/modules_corpus -max_total_time=180 -print_final_stats=1
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/bytes.h"
#include "model/conversions.h"

using namespace relvan;

namespace {

void Tile(uint8_t* dst, size_t n, const uint8_t* src, size_t len) {
  if (len == 0) {
    std::memset(dst, 0, n);
    return;
  }
  for (size_t i = 0; i < n; i += len) std::memcpy(dst + i, src, n - i < len ? n - i : len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 1 + 4 * 5;
  if (size < kHeader) return 0;
  const uint8_t mode = data[0];
  ConversionContext ctx;
  ctx.validScanListCount = int32_t(GetU32(data + 1));
  ctx.userWord = GetU32(data + 5);
  ctx.zoneExtraWords.table = GetU32(data + 9);
  ctx.digitalChannelCount = GetU32(data + 13);
  ctx.zoneCount = GetU32(data + 17);
  const uint8_t* body = data + kHeader;
  const size_t len = size - kHeader;

  static ModuleSet modules;
  static SettingsImage image;
  const char* lang = (mode & 2) ? "1" : "0";
  if (mode & 1) {
    // An arbitrary settings image (a file can hold anything) into the modules.
    Tile(image.data(), image.size(), body, len);
    ImageToModules(image, ctx, modules);
    image.ClearKeepBand();
    ModulesToImage(modules, image, ctx, lang);
  } else {
    for (int n : kReadSlots) Tile(modules.slot(n).data(), modules.slot(n).size(), body, len);
    image.ClearKeepBand();
    ModulesToImage(modules, image, ctx, lang);
    if (mode & 4) {
      CountListsFromImage(image, ctx);
      ImageToModules(image, ctx, modules);
    }
  }
  return 0;
}
