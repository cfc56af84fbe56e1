// Time of dump and diff on a full settings image: every channel, zone, contact, key,
// message and call record in use. Prints medians; never fails.
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/common/median.h"
#include "cli/render.h"
#include "model/defaults.h"
#include "model/image_layout.h"

namespace {

using namespace relvan;

// Fills every channel index with both a digital and an analog record, names every zone and every
// group and private contact, names 128 keys, then writes single bytes at kMessages, kMessages + 2
// and kCallLogCounts so the dump has those parts to render.
std::unique_ptr<SettingsImage> FullImage() {
  auto im = std::make_unique<SettingsImage>();
  ApplyTemplateDefaults(*im);
  for (uint32_t i = 0; i < img::kChannelCapacity; ++i) {
    DigitalChannelRecord d(*im, i);
    // Names carry the index, so no two channel, zone or contact names are equal.
    d.setName("数字信道" + std::to_string(i));
    d.setRx(0x40012500 + i);
    d.setTx(0x40012500 + i);
    AnalogChannelRecord a(*im, i);
    a.setName("模拟信道" + std::to_string(i));
    a.setRx(0x46255000);
    a.setTone(ach::kRxTone, 0x0670);
  }
  for (uint32_t z = 0; z < img::kZoneCapacity; ++z) {
    // Zone z starts kZoneStride bytes after zone z - 1: a 32-byte name, then a 16-bit value at
    // offset 32.
    const uint32_t base = img::kZones + img::kZoneStride * z;
    im->setText(base, 32, "区域" + std::to_string(z));
    im->setU16(base + 32, 100);
  }
  for (uint32_t i = 0; i < img::kContactCapacity; ++i) {
    // A group contact's 16-byte name sits 16 bytes into its record; a private contact's name
    // starts its record.
    im->setText(img::kGroupContacts + img::kGroupContactStride * i + 16, 16, "组呼" + std::to_string(i));
    im->setText(img::kPrivateContacts + img::kPrivateContactStride * i, 16, "个呼" + std::to_string(i));
  }
  for (uint32_t i = 0; i < 128; ++i)
    im->setText(img::kEncryptionKeys + img::kEncryptionKeyStride * i + 1, 16, "Key" + std::to_string(i));
  im->setU8(img::kMessages, 128);
  im->setU8(img::kMessages + 2, 50);
  im->setU8(img::kCallLogCounts, 50);
  return im;
}

// Every figure is the median of 15 runs.
double MedianMs(const std::function<void()>& fn) { return bench::MedianMs(fn, 15); }

}  // namespace

int main() {
  const auto full = FullImage();
  // The empty image is the baseline of the diff, so every field set by FullImage can show up in
  // it.
  const auto empty = std::make_unique<SettingsImage>();
  cli::DumpOptions opt;
  opt.file = "full.bin";
  size_t textSize = 0, jsonSize = 0, diffSize = 0;
  const double text = MedianMs([&] { textSize = cli::DumpText(*full, opt).size(); });
  const double json = MedianMs([&] { jsonSize = cli::DumpJson(*full, opt).size(); });
  const double diff = MedianMs([&] { diffSize = cli::DiffText(*empty, *full).size(); });
  // Comparing an image with itself times the full scan on the case where no field differs.
  const double same = MedianMs([&] { (void)DifferingFields(*full, *full); });
  std::printf("dump text of a full image:        %7.2f ms  (%zu bytes)\n", text, textSize);
  std::printf("dump json of a full image:        %7.2f ms  (%zu bytes)\n", json, jsonSize);
  std::printf("diff text, empty vs full image:   %7.2f ms  (%zu bytes)\n", diff, diffSize);
  std::printf("differing fields, equal images:   %7.2f ms\n", same);
  return 0;
}
