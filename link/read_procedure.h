#pragma once
// The read from the device ("读频") and the device query.
//
// ReadProcedure fetches the seven used modules in the order 0, 2, 4, 6, 7, 9, 11,
// packet by packet: "cpsinit" and "cpsmode" (first module only), PX, OX, one DR
// request per 1024-byte chunk, MX. After slot 11 it sends the end command XX,
// converts the modules into a cleared image carrying the device's band and only
// then replaces the settings image, the module images and the conversion values
// (and emits ImageChanged): a read that stops early leaves all three exactly as
// they were.
//
// DeviceQuery sends "AT 0" and "cpsinit", reports the band and versions and ends
// with XX.
#include <memory>
#include <string>

#include "link/module_files.h"
#include "link/procedure_base.h"
#include "model/conversions.h"
#include "model/module_image.h"
#include "model/settings_image.h"

namespace relvan {

class ReadProcedure : public DeviceProcedure {
 public:
  // `image`, `modules` and `context` are replaced at the successful end only; the
  // module transfer files lie in `files.folder`. All must outlive the procedure.
  ReadProcedure(SettingsImage& image, ModuleSet& modules, ConversionContext& context, ModuleFilePaths files);
  ~ReadProcedure() override;

  void Start(Exchange& ex) override;
  void OnReply(Exchange& ex, Sender sender, ByteView frame) override;

  // What a conversion had to bound (after a successful read).
  const ConversionReport& conversionReport() const { return report_; }
  // The module images read so far (all of them after a successful read).
  const ModuleSet& received() const { return *received_; }

  // Packet counts of one module: the chunks of `transferLength` plus "cpsinit",
  // "cpsmode", PX, OX and MX.
  static int PacketCountFor(uint32_t transferLength) { return int(ChunkCount(transferLength)) + 5; }

 private:
  void PrepareModuleRead(Exchange& ex, bool first);
  void SendReadPacket(Exchange& ex, int index);
  Bytes BuildPacket(int index) const;
  void DataReply(Exchange& ex, ByteView frame);
  void ModuleComplete(Exchange& ex);
  void FinishRead(Exchange& ex);
  void Stop(Exchange& ex, std::string text, bool endFirst);

  SettingsImage& image_;
  ModuleSet& modules_;
  ConversionContext& context_;
  ModuleFilePaths files_;

  std::unique_ptr<ModuleSet> received_;  // the modules as they come in
  ConversionReport report_;
  uint8_t deviceBand_ = 0;
  int currentSlot_ = 0;
  int packetIndex_ = 0;
  int packetCount_ = 0;
  int32_t moduleLength_ = 0;
};

class DeviceQuery : public DeviceProcedure {
 public:
  void Start(Exchange& ex) override;
  void OnReply(Exchange& ex, Sender sender, ByteView frame) override;
};

}  // namespace relvan
