/*
 * Drives a write of the settings image to the device as a chain of callbacks, each reply or timer
 * starting the next step. Start greets the device, PrepareModuleWrite converts the image (at slot
 * 0 only), writes the current slot's transfer file and plans its packets, SendWritePacket sends
 * one packet, and OnReply moves to the next index until the last packet hands over to
 * ModuleComplete. After the last slot, Unpack asks for each slot of kWriteSlots to be unpacked
 * using the lengths recorded in compressedLength_, then the end command goes out and a timer runs
 * the progress bar out to Finish. currentSlot_, packetIndex_, packetCount_ and transferLength_ are
 * the state every step reads, so each must be set before the call that uses it.
 */
#include "link/write_procedure.h"

#include <filesystem>
#include <fstream>

#include "link/procedure_texts.h"

namespace relvan {

namespace {
constexpr int kLastSlotNumber = 11;
// Packet indices of a module's plan.
constexpr int kPktCpsInit = 0, kPktCpsMode = 1, kPktOx = 2, kPktFirstData = 3;
// The progress bar of the whole write runs from 0 to 51.
constexpr int kProgressMax = 51;
// The run-out starts here and Tick adds one every kTickMs: ten ticks take it from 40 to 50, and
// the eleventh finds it above 49 and finishes, 11 × 2000 ms = 22 s.
constexpr int kRunOutStart = 40;
constexpr int kTickMs = 2000;
// The DW chunk buffer is filled with this before a chunk is read into it.
constexpr uint8_t kChunkFill = 0x1A;

// Progress position after a module is written: slots 0, 2 and 4 give 10, 20 and 30, any other slot
// 35; Unpack then continues from 36.
int ProgressAfterModule(int slot) {
  switch (slot) {
    case 0: return 10;
    case 2: return 20;
    case 4: return 30;
    default: return 35;
  }
}

// Chunk `number` of the transfer file, or nothing when it cannot be read.
std::optional<Bytes> ReadChunk(const std::string& path, uint32_t number, uint32_t length) {
  // A zero length counts as unreadable, so SendWritePacket reports WriteChunkUnreadable instead of
  // sending an empty DW packet.
  if (length == 0) return std::nullopt;
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) return std::nullopt;
  Bytes chunk(kChunkSize, kChunkFill);
  // Chunk `number` starts at number × kChunkSize; exactly `length` bytes must come back, so a read
  // running past the end of the file gives nothing, and the resize drops the fill bytes beyond
  // `length`.
  in.seekg(std::streamoff(number) * kChunkSize);
  in.read(reinterpret_cast<char*>(chunk.data()), std::streamsize(length));
  if (!in || in.gcount() != std::streamsize(length)) return std::nullopt;
  chunk.resize(length);
  return chunk;
}
}  // namespace

WriteProcedure::WriteProcedure(SettingsImage& image, ModuleSet& modules, ConversionContext& context,
                               ModuleFilePaths files, WriteOptions options)
    : image_(image), modules_(modules), context_(context), files_(std::move(files)), options_(std::move(options)) {}

void WriteProcedure::Start(Exchange& ex) {
  // After the password step the device is greeted again and the current plan restarts at
  // "cpsinit".
  if (TakeRestart()) {
    ex.SendText(kAt0, [this, &ex] { SendWritePacket(ex, kPktCpsInit); });
    return;
  }
  ex.SendText(kAt0, [this, &ex] {
    ex.StatusAndHelp(rwtext::WriteStart(ex.lang()));
    currentSlot_ = 0;
    PrepareModuleWrite(ex, true);
  });
}

void WriteProcedure::PrepareModuleWrite(Exchange& ex, bool first) {
  if (options_.commitPages) options_.commitPages();
  // Slot 0 is always written first: the image is converted once per write.
  if (currentSlot_ == 0) {
    // The list counts must be in context_ before ImageToModules reads them.
    if (options_.listCounts)
      options_.listCounts(context_);
    else
      CountListsFromImage(image_, context_);
    const ConversionReport report = ImageToModules(image_, context_, modules_);
    for (const BoundedCount& b : report.bounded)
      ex.Log(std::string("ImageToModules: ") + std::string(b.table) + " " + std::to_string(b.given) + " -> " +
             std::to_string(b.used));
  }
  std::vector<MessageBox> boxes;
  if (auto m = WriteModuleFile(files_.write(), currentSlot_, ModuleFileMode::Compressed, modules_.slot(currentSlot_),
                               ex.lang()))
    boxes.push_back(*m);
  // The transfer length is measured on files_.write() below, not on the escaped copy.
  if (auto m = WriteEscapedCopy(files_.write(), files_.writeNew())) boxes.push_back(*m);
  ShowAll(ex, std::move(boxes), [this, &ex, first] {
    std::error_code ec;
    const auto size = std::filesystem::file_size(files_.write(), ec);
    if (ec) {
      ex.Show(Box(rwtext::WriteFileMissing(files_.write())));
      return;
    }
    transferLength_ = uint32_t(size);
    // Kept per slot because Unpack needs every module's length after all modules are sent.
    compressedLength_[size_t(currentSlot_)] = int32_t(size);
    // Example: three chunks give 7 packets: 0 "cpsinit", 1 "cpsmode", 2 OX, 3 to 5 DW chunks 0 to
    // 2, 6 SX.
    packetCount_ = PacketCountFor(transferLength_);
    if (first) {
      ex.ProgressRange(kProgressMax);
      ex.ProgressPos(0);
    }
    // Modules after the first start at OX, since the greeting packets belong to the first module
    // only.
    SendWritePacket(ex, first ? kPktCpsInit : kPktOx);
  });
}

void WriteProcedure::SendWritePacket(Exchange& ex, int index) {
  // An index outside 0..packetCount_-1 ends the session: the port is closed after the message.
  if (index < 0 || index > packetCount_ - 1) {
    ex.Show(Box(std::string(rwtext::kPacketOutsidePlan)), [&ex] { ex.ClosePort(); });
    return;
  }
  ex.ClearFrameBuffer();
  ex.setRetryCount(0);
  const uint8_t slot = uint8_t(currentSlot_);
  Bytes frame;
  if (index == kPktCpsInit) {
    frame = TextCommand(kCpsInit);
  } else if (index == kPktCpsMode) {
    frame = TextCommand(kCpsMode);
  } else if (index == kPktOx) {
    frame = BuildShortCommand("OX", slot, kShortCommandValue);
  } else if (index == packetCount_ - 1) {
    frame = BuildShortCommand("SX", slot, kShortCommandValue);
  } else {
    const uint32_t number = uint32_t(index - kPktFirstData);
    const uint32_t length = ChunkLength(transferLength_, number);
    const std::optional<Bytes> chunk = ReadChunk(files_.write(), number, length);
    if (!chunk) {
      ex.Show(Box(rwtext::WriteChunkUnreadable(files_.write())));
      return;
    }
    frame = BuildDataHeader("DW", slot, transferLength_, ChunkCount(transferLength_), number, length, *chunk);
  }
  ex.StatusAndHelp(rwtext::WritePacket(ex.lang(), currentSlot_, index, packetCount_));
  // Only the first module's fixed packets move the bar, to positions 1, 2 and 3.
  if (currentSlot_ == 0 && index < kPktFirstData) ex.ProgressPos(index + 1);
  packetIndex_ = index;
  ex.setPacketInfo({currentSlot_, index, packetCount_});
  ex.setRetryCount(1);
  ex.ComSendADWriteData(std::move(frame));
}

void WriteProcedure::OnReply(Exchange& ex, Sender sender, ByteView frame) {
  // Replies to any other sender are ignored here.
  if (sender != Sender::WriteData) return;
  if (packetIndex_ == kPktCpsInit) {
    CpsInitReply(ex, frame);
    return;
  }
  // Answers to the other packets are not examined.
  if (packetIndex_ < packetCount_ - 1) {
    SendWritePacket(ex, packetIndex_ + 1);
    return;
  }
  ModuleComplete(ex);
}

void WriteProcedure::CpsInitReply(Exchange& ex, ByteView frame) {
  // The password request is checked before the band, since such an answer is handled by
  // PasswordStep and not read as device information.
  if (AsksPassword(frame)) {
    PasswordStep(ex, Sender::EndWrite);
    return;
  }
  const std::optional<DeviceInfo> info = TakeDeviceInfo(ex, frame);
  if (!info || !info->bandCode) {
    ex.ComSendADEndReadData();
    ex.Show(Box(rwtext::BandUnknown(ex.lang())));
    return;
  }
  // A band differing from the image's BandCode stops the write; kAt1 is sent before the message is
  // shown.
  if (*info->bandCode != image_.bandCode()) {
    // Nothing has been sent yet; the device leaves programming mode.
    ex.ComSendADEndReadData();
    ex.SendText(kAt1, [&ex] { ex.Show(Box(rwtext::BandMismatch(ex.lang()))); });
    return;
  }
  if (options_.beforeSend) options_.beforeSend(image_, *info);
  SendWritePacket(ex, kPktCpsMode);
}

void WriteProcedure::ModuleComplete(Exchange& ex) {
  // A negative next slot means the last module is done and unpacking begins with the first entry
  // of kWriteSlots.
  const int next = NextWriteSlot(currentSlot_);
  if (next < 0) {
    Unpack(ex, 0);
    return;
  }
  ex.StatusAndHelp(rwtext::WriteModuleDone(ex.lang(), currentSlot_, kLastSlotNumber));
  ex.ProgressPos(ProgressAfterModule(currentSlot_));
  // currentSlot_ must change before PrepareModuleWrite, which writes and measures the file of that
  // slot.
  currentSlot_ = next;
  PrepareModuleWrite(ex, false);
}

void WriteProcedure::Unpack(Exchange& ex, size_t k) {
  if (k < kWriteSlots.size()) {
    const int slot = kWriteSlots[k];
    ex.StatusAndHelp(rwtext::Unpacking(ex.lang(), slot));
    // Each UX completion calls Unpack with k + 1 and sets progress to 36 + k, so the slots are
    // unpacked one after another in kWriteSlots order.
    ex.ComSendADEndCompressData(uint8_t(slot), uint32_t(compressedLength_[size_t(slot)]), [this, &ex, k] {
      ex.ProgressPos(36 + int(k));
      Unpack(ex, k + 1);
    });
    return;
  }
  ex.StatusAndHelp(rwtext::Restarting(ex.lang()));
  ex.ComSendADEndReadData();
  // Set even without a run-out; Finish overwrites it with kProgressMax.
  progress_ = kRunOutStart;
  if (!options_.runOut) {
    Finish(ex);
    return;
  }
  ex.StartTimer(kTimerWriteProgress, kTickMs, [this, &ex] { Tick(ex); });
}

void WriteProcedure::Tick(Exchange& ex) {
  // Reached each kTickMs until progress_ passes 49.
  if (progress_ > 49) {
    Finish(ex);
    return;
  }
  ex.ProgressPos(++progress_);
}

void WriteProcedure::Finish(Exchange& ex) {
  // Finish is reached from Tick or directly from Unpack; the success message follows 200 ms after
  // the bar is full.
  ex.StopTimer(kTimerWriteProgress);
  progress_ = kProgressMax;
  ex.ProgressPos(kProgressMax);
  ex.After(200, [this, &ex] {
    ex.StatusAndHelp(rwtext::WriteFinished(ex.lang(), currentSlot_, kLastSlotNumber));
    MarkSucceeded(ex);
    ex.Show(Box(rwtext::WriteSucceeded(ex.lang())));
  });
}

}  // namespace relvan
