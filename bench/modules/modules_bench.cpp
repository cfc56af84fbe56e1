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
#include "model/defaults.h"

using namespace relvan;
using Clock = std::chrono::steady_clock;

namespace {

// A full image: 512 digital channels, a zone, six scan lists, 500 private and 512 group contacts.
SettingsImage FullImage(ConversionContext& ctx) {
  SettingsImage im;
  ApplyTemplateDefaults(im);
  for (uint32_t i = 0; i < img::kChannelCapacity; ++i) {
    DigitalChannelRecord r(im, i);
    r.setName("信道" + std::to_string(i + 1));
    r.setRx(0x40000000 + ((i * 125) % 100000));
    r.setTx(0x40000000 + ((i * 125) % 100000));
    r.set(dch::kColorCode, uint8_t(i % 16));
    r.set(dch::kTimeSlot, uint8_t(1 + i % 2));
  }
  im.setText(img::kZones, 32, "区域1");
  im.setU16(img::kZones + 0x20, 16);
  for (uint32_t k = 0; k < 16; ++k) im.setU16(img::kZones + 0x24 + 4 * k, uint16_t(k)), im.setU8(img::kZones + 0x22 + 4 * k, 1);
  for (uint32_t s = 0; s < img::kScanListCapacity; ++s) {
    const uint32_t r = img::kScanLists + img::kScanListStride * s;
    im.setU8(r + 1, 100);
    for (uint32_t k = 0; k < 100; ++k) im.setU16(r + 0x0a + 4 * k, 1), im.setU16(r + 0x0c + 4 * k, uint16_t(k));
  }
  im.setU32(img::kPrivateContactCount, 500);
  for (uint32_t n = 0; n < 500; ++n) {
    im.setText(img::kPrivateContacts + 36 * n, 16, "个人" + std::to_string(n));
    im.setText(img::kPrivateContacts + 36 * n + 16, 20, std::to_string(1000 + n));
  }
  im.setU32(img::kGroupContactCount, 512);
  for (uint32_t n = 0; n < 512; ++n) {
    im.setText(img::kGroupContacts + 52 * n + 16, 16, "组" + std::to_string(n));
    im.setText(img::kGroupContacts + 52 * n + 32, 20, std::to_string(9000 + n));
  }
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
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  ConversionContext ctx;
  SettingsImage image = FullImage(ctx);
  ModuleSet modules;
  std::vector<char> out(size_t(LZ4_compressBound(int(SlotSize(0)))));
  size_t compressed[kSlotCount] = {};

  auto compress = [&](int n) {
    const auto s = modules.slot(n);
    const int r = LZ4_compress_default(reinterpret_cast<const char*>(s.data()), out.data(), int(s.size()),
                                       int(out.size()));
    compressed[n] = size_t(r);
  };

  const double convertOnly = MedianMicros(iterations, [&] { ImageToModules(image, ctx, modules); });
  const double writePath = MedianMicros(iterations, [&] {
    ImageToModules(image, ctx, modules);
    for (int n : kWriteSlots) compress(n);
  });
  const double compressAll = MedianMicros(iterations, [&] {
    for (int n : kReadSlots) compress(n);
  });
  SettingsImage back;
  ConversionContext readCtx;
  const double readPath = MedianMicros(iterations, [&] {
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
  for (int n : kReadSlots) std::printf(" slot %d %zu/%u", n, compressed[n], SlotSize(n));
  std::printf("\n");
  return 0;
}
