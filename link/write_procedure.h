#pragma once
// The write to the device ("写频"). Slots 0, 2, 4, 6 and 7, each compressed into
// AdDataTmp_Write.bin and sent as "cpsinit" and "cpsmode" (first module only), OX,
// one DW packet per 1024-byte chunk, SX. Before anything is sent the device's band
// (answer to "cpsinit") must equal the image's BandCode. Then the device is asked
// to unpack each module (UX), the end command DS is sent, and a progress run-out of
// about 22 s (timer 10, every 2 s) ends with the success message while the device
// restarts.
#include <array>
#include <functional>
#include <string>

#include "link/module_files.h"
#include "link/procedure_base.h"
#include "model/conversions.h"
#include "model/module_image.h"
#include "model/settings_image.h"

namespace relvan {

struct WriteOptions {
  // Before each module file is written: the pages store the rows being edited.
  std::function<void()> commitPages;
  // Before the image is converted (slot 0): the counts of the main view's lists
  // (digital channels, zones, valid scan lists). Without it they are counted from
  // the image.
  std::function<void(ConversionContext&)> listCounts;
  // false: no run-out; the success message follows the end command at once (for the
  // command line's --no-wait and the benchmark).
  bool runOut = true;
  // Once per write, when the device's band has matched and before its first module is
  // sent: the image as it goes to the device (already converted) and what the device
  // reported about itself. The automatic backup of what is written hangs here.
  std::function<void(const SettingsImage&, const DeviceInfo&)> beforeSend;
};

class WriteProcedure : public DeviceProcedure {
 public:
  // The image is converted into `modules` before slot 0 is written (which also sets
  // image byte 0x0007 to 0). All must outlive the procedure.
  WriteProcedure(SettingsImage& image, ModuleSet& modules, ConversionContext& context, ModuleFilePaths files,
                 WriteOptions options = {});

  void Start(Exchange& ex) override;
  void OnReply(Exchange& ex, Sender sender, ByteView frame) override;

  // Length of each slot's transfer data, as sent.
  const std::array<int32_t, kSlotCount>& compressedLengths() const { return compressedLength_; }
  // "cpsinit", "cpsmode", OX, SX and one DW per chunk of `transferLength`.
  static int PacketCountFor(uint32_t transferLength) { return int(ChunkCount(transferLength)) + 4; }

 private:
  void PrepareModuleWrite(Exchange& ex, bool first);
  void SendWritePacket(Exchange& ex, int index);
  void CpsInitReply(Exchange& ex, ByteView frame);
  void ModuleComplete(Exchange& ex);
  void Unpack(Exchange& ex, size_t k);
  void Tick(Exchange& ex);
  void Finish(Exchange& ex);

  SettingsImage& image_;
  ModuleSet& modules_;
  ConversionContext& context_;
  ModuleFilePaths files_;
  WriteOptions options_;

  std::array<int32_t, kSlotCount> compressedLength_{};
  int currentSlot_ = 0;
  int packetIndex_ = 0;
  int packetCount_ = 0;
  uint32_t transferLength_ = 0;
  int progress_ = 0;  // the progress position during the run-out
};

}  // namespace relvan
