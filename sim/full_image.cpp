/*
 * Builds a settings image with the tables filled to capacity. FillFullConfiguration writes
 * channels, one zone, scan lists and contacts over the template defaults; FullSettingsImage adds
 * full text tables, converts the image to modules, adds the sample logs and converts back into a
 * fresh image, so the result is what a read of the virtual radio yields. The file-only tables are
 * then copied over from the source image.
 */
#include "sim/full_image.h"

#include <cstring>
#include <string>

#include "model/conversions.h"
#include "model/defaults.h"
#include "model/messages.h"
#include "sim/content.h"

namespace relvan::sim {

void FillFullConfiguration(SettingsImage& im) {
  ApplyTemplateDefaults(im);
  for (uint32_t i = 0; i < img::kChannelCapacity; ++i) {
    DigitalChannelRecord r(im, i);
    r.setName("信道" + std::to_string(i + 1));
    // Rx and Tx get the same value, 125 higher per channel and wrapping after 800 steps: channel
    // index 3 gets 0x40000000 + 375.
    r.setRx(0x40000000 + ((i * 125) % 100000));
    r.setTx(0x40000000 + ((i * 125) % 100000));
    r.set(dch::kColorCode, uint8_t(i % 16));
    // Time slot alternates 1, 2, 1, ... starting at index 0.
    r.set(dch::kTimeSlot, uint8_t(1 + i % 2));
  }
  im.setText(img::kZones, 32, "区域1");
  im.setU16(img::kZones + 0x20, 16);
  // Member count 16 at +0x20, then 16 four-byte entries: member index k at +0x24 + 4k and the byte
  // 1 at +0x22 + 4k.
  for (uint32_t k = 0; k < 16; ++k) im.setU16(img::kZones + 0x24 + 4 * k, uint16_t(k)), im.setU8(img::kZones + 0x22 + 4 * k, 1);
  for (uint32_t s = 0; s < img::kScanListCapacity; ++s) {
    const uint32_t r = img::kScanLists + img::kScanListStride * s;
    im.setU8(r + 1, 100);
    // Each scan list gets the count 100 and entries holding 1 and the member index k.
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
}

SettingsImage FullSettingsImage() {
  SettingsImage im;
  FillFullConfiguration(im);
  for (msgs::TextTable t : {msgs::TextTable::Status, msgs::TextTable::Quick}) {
    for (uint32_t i = 0; i < msgs::kTextCapacity; ++i) msgs::StoreText(im, t, i, uint8_t(i), "text " + std::to_string(i));
    im.setU8(msgs::CountOffset(t), uint8_t(msgs::kTextCapacity));
  }
  ConversionContext ctx;
  // Six valid scan lists are set before the lists are counted.
  ctx.validScanListCount = 6;
  CountListsFromImage(im, ctx);
  ModuleSet modules;
  ImageToModules(im, ctx, modules);
  sim::FillSampleLogs(modules);
  SettingsImage read;
  read.setBandCode(im.bandCode());
  // read starts blank with only the band copied, so everything else in it comes from the modules.
  ModulesToImage(modules, read, ctx, "0");
  // The file carries what a read does not: the tables only files hold.
  std::memcpy(read.at(img::kMessages), im.at(img::kMessages), 2);
  const uint32_t tables = msgs::TextRecordOffset(msgs::TextTable::Status, 0);
  // Copies two tables' worth of text records starting at status record 0, covering the status and
  // quick text tables filled above.
  std::memcpy(read.at(tables), im.at(tables), 2 * msgs::kTextStride * msgs::kTextCapacity);
  return read;
}

}  // namespace relvan::sim
