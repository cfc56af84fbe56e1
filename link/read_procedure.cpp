#include "link/read_procedure.h"

#include <filesystem>

#include "link/link_texts.h"
#include "link/procedure_texts.h"

namespace relvan {

namespace {
// Shown as the module total in the texts.
constexpr int kLastSlotNumber = 11;
// Packet indices of a module's plan.
constexpr int kPktCpsInit = 0, kPktCpsMode = 1, kPktPx = 2, kPktOx = 3, kPktFirstData = 4;
}  // namespace

ReadProcedure::ReadProcedure(SettingsImage& image, ModuleSet& modules, ConversionContext& context,
                             ModuleFilePaths files)
    : image_(image), modules_(modules), context_(context), files_(std::move(files)),
      received_(std::make_unique<ModuleSet>()) {}

ReadProcedure::~ReadProcedure() = default;

void ReadProcedure::Start(Exchange& ex) {
  if (TakeRestart()) {
    // The port was closed around the password: the device is greeted again and the
    // first module starts over at "cpsinit".
    ex.SendText(kAt0, [this, &ex] { SendReadPacket(ex, kPktCpsInit); });
    return;
  }
  ex.SendText(kAt0, [this, &ex] {
    currentSlot_ = 0;
    ex.Help(rwtext::ReadTitle(ex.lang()), rwtext::ReadPrompt(ex.lang()));
    ex.Status(rwtext::ReadPrompt(ex.lang()));
    PrepareModuleRead(ex, true);
  });
}

void ReadProcedure::PrepareModuleRead(Exchange& ex, bool first) {
  // The first packet plan comes from the size of AdDataTmp.bin, written from the
  // module image (cleared: the module is still to come).
  std::vector<MessageBox> boxes;
  if (auto m = WriteModuleFile(files_.temp(), currentSlot_, ModuleFileMode::Raw, received_->slot(currentSlot_),
                               ex.lang()))
    boxes.push_back(*m);
  ShowAll(ex, std::move(boxes), [this, &ex, first] {
    std::error_code ec;
    const auto size = std::filesystem::file_size(files_.temp(), ec);
    if (ec) {
      ex.Show(Box(std::string(rwtext::kTempFileMissing)));
      return;
    }
    packetCount_ = PacketCountFor(uint32_t(size));
    ex.ProgressRange(packetCount_);
    ex.ProgressPos(0);
    SendReadPacket(ex, first ? kPktCpsInit : kPktPx);
  });
}

Bytes ReadProcedure::BuildPacket(int index) const {
  const uint8_t slot = uint8_t(currentSlot_);
  if (index == kPktCpsInit) return TextCommand(kCpsInit);
  if (index == kPktCpsMode) return TextCommand(kCpsMode);
  if (index == kPktPx) return BuildShortCommand("PX", slot, kShortCommandValue);
  if (index == kPktOx) return BuildShortCommand("OX", slot, kShortCommandValue);
  if (index == packetCount_ - 1) return BuildShortCommand("MX", slot, kShortCommandValue);
  const uint32_t number = uint32_t(index - kPktFirstData);
  const uint32_t total = uint32_t(moduleLength_);
  return BuildDataHeader("DR", slot, total, uint32_t(packetCount_ - 5), number, ChunkLength(total, number), {});
}

void ReadProcedure::SendReadPacket(Exchange& ex, int index) {
  ex.ClearFrameBuffer();
  ex.setRetryCount(0);
  Bytes frame = BuildPacket(index);
  const bool data = index >= kPktFirstData && index < packetCount_ - 1;
  auto show = [&] {
    ex.StatusAndHelp(rwtext::ReadPacket(ex.lang(), currentSlot_, index, packetCount_));
    ex.ProgressPos(index + 1);
  };
  if (!data) show();
  packetIndex_ = index;
  ex.setPacketInfo({currentSlot_, index, packetCount_});
  ex.setRetryCount(1);
  ex.ComSendADReadData(std::move(frame));
  // A data request goes out first; its texts follow.
  if (data) show();
}

void ReadProcedure::OnReply(Exchange& ex, Sender sender, ByteView frame) {
  if (sender != Sender::ReadData) return;
  if (packetIndex_ >= packetCount_ - 1) {
    ModuleComplete(ex);
    return;
  }
  if (packetIndex_ == kPktCpsInit) {
    const std::optional<DeviceInfo> info = TakeDeviceInfo(ex, frame);
    if (!info || !info->bandCode) {
      ex.ComSendADEndData();
      ex.Show(Box(rwtext::BandUnknown(ex.lang())));
      return;
    }
    deviceBand_ = *info->bandCode;
    if (AsksPassword(frame)) {
      PasswordStep(ex, Sender::EndRead);
      return;
    }
    SendReadPacket(ex, kPktCpsMode);
    return;
  }
  if (packetIndex_ == kPktPx) {
    const int32_t length = ParsePxModuleLength(frame).value_or(0);
    if (length <= 0 || uint32_t(length) > SlotSize(currentSlot_)) {
      ex.Show(Box(rwtext::ModuleLengthBad(currentSlot_)), [&ex] { ex.ComSendADEndData(); });
      return;
    }
    moduleLength_ = length;
    packetCount_ = PacketCountFor(uint32_t(length));
    ex.ProgressRange(packetCount_);
    ex.ProgressPos(3);
    ex.After(300, [this, &ex] { SendReadPacket(ex, kPktOx); });
    return;
  }
  if (packetIndex_ < kPktFirstData) {
    SendReadPacket(ex, packetIndex_ + 1);
    return;
  }
  DataReply(ex, frame);
}

void ReadProcedure::DataReply(Exchange& ex, ByteView frame) {
  const DataPacketResult r = ParseDataPacket(frame, "DR", true);
  // A chunk longer than 2048 bytes or than the frame holds counts as unrecognised.
  const bool ok = r.error == FrameError::None && r.packet.packetNumber < uint32_t(packetCount_ - 5);
  if (!ok) {
    if (ex.retryCount() > 5) {
      ex.ComSendADEndData();
      ex.Show(Box(rwtext::UnknownReply(ex.lang())));
      return;
    }
    ex.Resend(Sender::ReadData);
    return;
  }
  std::vector<MessageBox> boxes;
  if (r.packet.chunkLength > 0)
    if (auto m = StoreChunk(files_.read(), r.packet.packetNumber, r.packet.chunk, ex.lang())) boxes.push_back(*m);
  // The packet number of the answer, not of the request, placed the chunk.
  ShowAll(ex, std::move(boxes), [this, &ex] { SendReadPacket(ex, packetIndex_ + 1); });
}

void ReadProcedure::ModuleComplete(Exchange& ex) {
  LoadResult loaded = LoadModuleFile(files_.read(), currentSlot_, received_->slot(currentSlot_), ex.lang());
  // A module that does not load is reported; the read goes on with the next one.
  ShowAll(ex, std::move(loaded.messages), [this, &ex] {
    const int next = NextReadSlot(currentSlot_);
    if (next < 0) {
      FinishRead(ex);
      return;
    }
    ex.StatusAndHelp(rwtext::ReadModuleDone(ex.lang(), currentSlot_, kLastSlotNumber));
    ex.After(100, [this, &ex, next] {
      currentSlot_ = next;
      PrepareModuleRead(ex, false);
    });
  });
}

void ReadProcedure::FinishRead(Exchange& ex) {
  ex.ComSendADEndData();
  // The conversion goes into a cleared image carrying the device's band; the image,
  // the modules and the conversion values are replaced together.
  auto fresh = std::make_unique<SettingsImage>();
  fresh->setBandCode(deviceBand_);
  ConversionContext context = context_;
  report_ = ModulesToImage(*received_, *fresh, context, ex.lang());
  for (const BoundedCount& b : report_.bounded)
    ex.Log(linktext::Format("ModulesToImage: %s %u -> %u", std::string(b.table).c_str(), b.given, b.used));
  image_ = *fresh;
  modules_ = *received_;
  context_ = context;
  ex.Emit(act::ImageChanged{});
  const std::string text = rwtext::ReadSucceeded(ex.lang());
  ex.StatusAndHelp(text);
  MarkSucceeded(ex);
  ex.Show(Box(text));
}

// ======== DeviceQuery ========

void DeviceQuery::Start(Exchange& ex) {
  ex.SendText(kAt0, [&ex] {
    ex.ClearFrameBuffer();
    ex.setPacketInfo({0, 0, 1});
    ex.setRetryCount(1);
    ex.ComSendADReadData(TextCommand(kCpsInit));
  });
}

void DeviceQuery::OnReply(Exchange& ex, Sender sender, ByteView frame) {
  if (sender != Sender::ReadData) return;
  const std::optional<DeviceInfo> info = TakeDeviceInfo(ex, frame);
  ex.ComSendADEndData();
  if (!info || !info->bandCode) {
    ex.Show(Box(rwtext::BandUnknown(ex.lang())));
    return;
  }
  MarkSucceeded(ex);
}

}  // namespace relvan
