// Conversion and compression times of a write and of a read. Prints medians; never fails.
//   build/bench/modules_bench [iterations]
#include <lz4.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/conversions.h"
#include "sim/full_image.h"

using namespace relvan;
using Clock = std::chrono::steady_clock;

namespace {

// A full image: 512 digital channels, a zone, six scan lists, 500 private and 512 group contacts.
SettingsImage FullImage(ConversionContext& ctx) {
  // The context is filled from the image here and then reused unchanged by every ImageToModules
  // run in main.
  SettingsImage im;
  sim::FillFullConfiguration(im);
  // Set before CountListsFromImage, which reads the image's list counts into the same context.
  ctx.validScanListCount = 6;
  CountListsFromImage(im, ctx);
  return im;
}

template <typename F>
double MedianMicros(int iterations, F&& f) {
  std::vector<double> t;
  t.reserve(size_t(iterations));
  for (int i = 0; i < iterations; ++i) {
    const auto a = Clock::now();
    f();
    t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // No argument gives 200; a non-number makes atoi return 0, which max raises to 1, as it does any
  // value below 1.
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  ConversionContext ctx;
  SettingsImage image = FullImage(ctx);
  ModuleSet modules;
  // One buffer, sized by LZ4_compressBound for slot 0, is reused for every slot's compression.
  std::vector<char> out(size_t(LZ4_compressBound(int(SlotSize(0)))));
  size_t compressed[kSlotCount] = {};

  auto compress = [&](int n) {
    const auto s = modules.slot(n);
    const int r = LZ4_compress_default(reinterpret_cast<const char*>(s.data()), out.data(), int(s.size()),
                                       int(out.size()));
    // Holds the result of the latest run for slot n; LZ4 returns 0 when it fails.
    compressed[n] = size_t(r);
  };

  // Subtracting this from writePath gives the cost of compressing the five write slots.
  const double convertOnly = MedianMicros(iterations, [&] { ImageToModules(image, ctx, modules); });
  const double writePath = MedianMicros(iterations, [&] {
    ImageToModules(image, ctx, modules);
    for (int n : kWriteSlots) compress(n);
  });
  const double compressAll = MedianMicros(iterations, [&] {
    // Works on the modules left by the last write-path run.
    for (int n : kReadSlots) compress(n);
  });
  SettingsImage back;
  ConversionContext readCtx;
  const double readPath = MedianMicros(iterations, [&] {
    // Cleared each run so every ModulesToImage starts from the same image; readCtx is not reset
    // between runs.
    back.ClearKeepBand();
    ModulesToImage(modules, back, readCtx, "0");
  });

  std::printf("modules_bench: full image (512 digital channels, 6 scan lists, 500 + 512 contacts), %d runs\n",
              iterations);
  std::printf("  ImageToModules                                 median %9.1f us\n", convertOnly);
  std::printf("  ImageToModules + LZ4 of slots 0,2,4,6,7        median %9.1f us\n", writePath);
  std::printf("  LZ4 of all seven modules                       median %9.1f us\n", compressAll);
  std::printf("  ClearKeepBand + ModulesToImage                 median %9.1f us\n", readPath);
  std::printf("  compressed sizes:");
  // Each entry is compressed bytes over slot size, taken from the last compressAll run.
  for (int n : kReadSlots) std::printf(" slot %d %zu/%u", n, compressed[n], SlotSize(n));
  std::printf("\n");
  return 0;
}
