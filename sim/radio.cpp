/*
 * Turns each message the tool sends into the radio's answer. Handle parses the message, gives it a
 * request number and applies the configured faults: silence, vanishing, drops, forced errors and
 * spoilt check sequences. It then hands the request to Respond, which dispatches to Text, Short or
 * Data. Reads go out as LZ4 blocks that TransferData makes once per slot and DR cuts into chunks.
 * Writes come in as DW chunks, collected in a per-slot Upload, and reach the module set only when
 * UX unpacks them, which also drops that slot's cached block. The password lock moves on at
 * cpsinit and is set again by XX or DS.
 */
#include "sim/radio.h"

#include <lz4.h>

#include <algorithm>
#include <filesystem>

#include "model/conversions.h"
#include "model/image_file.h"
#include "model/settings_image.h"

namespace relvan::sim {
namespace {

// Every failure is answered with this plain text line rather than a frame, even when the failing
// request was a well-formed frame.
constexpr std::string_view kErrorText = "ERROR\r\n";
constexpr std::string_view kModeReply = "~%OK~";
// The tool's own limit for unpacking a received module.
constexpr int kUnpackCapacity = 524288;

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Band 0 maps to '1' and band 2 to '3'; every other value, 4 included, maps to '4'.
char BandChar(uint8_t band) { return band == 0 ? '1' : band == 2 ? '3' : '4'; }

// Checks the four low-order bytes of n in any order, so a length passing this test can be written
// into a frame without escaping; e.g. n = 0x17E has the bytes 7E, 01, 00, 00 and is refused.
bool LengthReadsRaw(size_t n) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t b = uint8_t(n >> (8 * i));
    if (b == kFlag || b == kEscape) return false;
  }
  return true;
}

// The same frame with its check sequence spoilt: the body unescaped, both check
// bytes inverted, escaped again.
Bytes WithBadCheck(const Bytes& frame) {
  auto body = FrameBody(frame);
  // Frames that cannot be unescaped, that are too short, or that lack the expected address come
  // back unchanged, so text replies such as the ERROR line are never altered.
  if (frame.size() < 2 || frame[1] != kAddress || !body || body->size() < 2) return frame;
  // Inverting every bit of both trailing check bytes is bound to produce a mismatch, whatever the
  // correct check value was.
  body->back() ^= 0xFF;
  (*body)[body->size() - 2] ^= 0xFF;
  Bytes out{kFlag};
  // Escaping is done again because the inverted bytes may now equal the flag or the escape byte.
  for (uint8_t b : *body) AppendEscaped(out, b);
  out.push_back(kFlag);
  return out;
}

// Builds the request part of the verbose log line; e.g. a DR for packet 3 of 10 in slot 2 reads
// "DR slot 2 packet 3/10 chunk … of …".
std::string Describe(const Request& r) {
  switch (r.kind) {
    case Request::Kind::Text: return "\"" + r.text + "\"";
    case Request::Kind::Short:
      return r.command.letters + " " + std::to_string(r.command.param) + " " + std::to_string(r.command.value);
    case Request::Kind::Data:
      return r.data.letters + " slot " + std::to_string(r.data.slot) + " packet " +
             std::to_string(r.data.packetNumber) + "/" + std::to_string(r.data.packetCount) + " chunk " +
             std::to_string(r.data.chunkLength) + " of " + std::to_string(r.data.totalLength);
    // An unknown frame still has its letters parsed into command, so the log can name them.
    case Request::Kind::Unknown: return "unknown frame " + r.command.letters;
  }
  return {};
}

}  // namespace

// Without a band option the radio reports band 4. The vectors transfer_ and uploads_ get one entry
// per slot, so both can be indexed directly by slot number.
VirtualRadio::VirtualRadio(const SimOptions& options, ModuleSet modules)
    : options_(options),
      modules_(std::move(modules)),
      band_(options.band.value_or(4)),
      transfer_(kSlotCount),
      uploads_(kSlotCount) {}

// Hands over the warnings gathered since the last call and clears them, so each warning is logged
// only once.
std::vector<std::string> VirtualRadio::TakeWarnings() { return std::exchange(warnings_, {}); }

// The block is cached per slot until Unpack resets that slot's entry.
const Bytes& VirtualRadio::TransferData(int slot) {
  std::optional<Bytes>& t = transfer_[size_t(slot)];
  if (t) return *t;
  ConstModuleImage m = modules_.slot(slot);
  // Compresses into a buffer of LZ4's worst-case size, raising acceleration from 1 to 64 until the
  // length passes LengthReadsRaw; if no attempt passes, the last one (acceleration 64) is kept.
  const int bound = LZ4_compressBound(int(m.size()));
  Bytes out(size_t(bound), 0);
  int n = 0;
  for (int acceleration = 1; acceleration <= 64; ++acceleration) {
    n = LZ4_compress_fast(reinterpret_cast<const char*>(m.data()), reinterpret_cast<char*>(out.data()),
                          int(m.size()), bound, acceleration);
    if (LengthReadsRaw(size_t(n))) break;
  }
  out.resize(size_t(n));
  t = std::move(out);
  return *t;
}

// Fills exactly options_.noise bytes from a xorshift generator whose state carries over between
// calls. Each answer therefore gets fresh noise, while a whole run repeats identically. Rejected
// values are skipped, so the loop continues until enough acceptable bytes have been collected.
Bytes VirtualRadio::Noise() {
  // Anything but the flag, and nothing that could spell "ERROR".
  Bytes out;
  while (out.size() < options_.noise) {
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    const uint8_t b = uint8_t(noiseState_);
    if (b != kFlag && b != 'E' && b != 'R' && b != 'O') out.push_back(b);
  }
  return out;
}

Answer VirtualRadio::Handle(ByteView message) {
  Answer a;
  // Once the radio has vanished, every later message gets an empty answer with no log line.
  if (vanished_) return a;
  const Request r = ParseRequest(message);
  if (r.kind == Request::Kind::Text) {
    if (r.text == "AT 0" || r.text == "AT 1") {
      // Only "AT 0" asks the runner to reset the line; neither AT line gets a reply or uses up a
      // request number.
      a.resetLine = r.text == "AT 0";
      a.log = "\"" + r.text + "\": no answer";
      return a;
    }
    if (r.text != "cpsinit" && r.text != "cpsmode") {
      a.log = "ignored text \"" + r.text + "\"";
      return a;
    }
  } else if (!r.checkOk) {
    a.log = "ignored frame with a wrong check sequence or broken escaping";
    return a;
  }

  // Only accepted cpsinit, cpsmode and frames with a correct check are counted, starting at 1, so
  // a fault set containing 1 hits the first counted request.
  const uint64_t n = ++requests_;
  a.log = "#" + std::to_string(n) + " " + Describe(r) + ": ";
  // Requests after silentAfter get nothing, but the radio stays on the line. This test comes
  // before vanishAfter, so silence wins when both apply.
  if (options_.silentAfter && n > *options_.silentAfter) {
    a.log += "silent";
    return a;
  }
  // Reached when vanishAfter is 0, or when the request numbered vanishAfter was silenced or
  // dropped before the check at the end: the radio then vanishes without answering.
  if (options_.vanishAfter && n > *options_.vanishAfter) {
    vanished_ = a.vanish = true;
    a.log += "vanished";
    return a;
  }
  if (options_.drop.Contains(n)) {
    a.log += "dropped";
    return a;
  }

  Result res;
  // A forced error skips Respond entirely, so the request has no effect on the radio's state.
  if (options_.error.Contains(n)) {
    res = {ToBytes(kErrorText), "ERROR (fault)"};
  } else {
    res = Respond(r);
  }
  // Applied after the error fault, but WithBadCheck leaves the ERROR text line as it is; only the
  // note records the fault then.
  if (options_.badCrc.Contains(n)) {
    res.reply = WithBadCheck(res.reply);
    res.note += ", check sequence spoilt";
  }
  a.log += res.note;

  // Noise goes before the reply, and the whole is cut into at most split pieces of near-equal
  // size. For example, 10 bytes with split 3 give [0,3), [3,6) and [6,10). Only the first piece
  // goes out without a pause. With split 0 no piece is made, so the tool gets nothing.
  Bytes whole = Noise();
  whole.insert(whole.end(), res.reply.begin(), res.reply.end());
  const size_t k = std::min<size_t>(options_.split, whole.size());
  for (size_t i = 0; i < k; ++i) {
    const size_t from = whole.size() * i / k, to = whole.size() * (i + 1) / k;
    a.pieces.push_back({Bytes(whole.begin() + long(from), whole.begin() + long(to)), i ? options_.splitPauseMs : 0});
  }
  // The request numbered vanishAfter is still answered; the terminal closes only after its pieces
  // have gone out.
  if (options_.vanishAfter && n == *options_.vanishAfter) {
    vanished_ = a.vanish = true;
    a.log += ", then vanishes";
  }
  return a;
}

// Unknown frames fall out of the switch and get an ERROR reply.
VirtualRadio::Result VirtualRadio::Respond(const Request& r) {
  switch (r.kind) {
    case Request::Kind::Text: return Text(r.text);
    case Request::Kind::Short: return Short(r.command);
    case Request::Kind::Data: return Data(r.data);
    case Request::Kind::Unknown: break;
  }
  return {ToBytes(kErrorText), "ERROR (unknown command)"};
}

VirtualRadio::Result VirtualRadio::Text(const std::string& text) {
  // cpsmode gets its fixed reply and leaves the password lock alone.
  if (text == "cpsmode") return {ToBytes(kModeReply), "mode reply"};
  bool ask = false;
  // With a password set, cpsinit asks when the lock is Locked and moves it to Asked; from Asked or
  // Open it lets the tool through and moves the lock to Open. Without a password, ask stays false
  // and the lock does not move.
  if (options_.password) {
    ask = lock_ == Lock::Locked;
    lock_ = ask ? Lock::Asked : Lock::Open;
  }
  // A bandChar option replaces the character derived from band_ in the reply only; band_ itself
  // stays as it is.
  const char band = options_.bandChar.value_or(BandChar(band_));
  return {BuildCpsInitReply(band, options_.hardware, SoftwareField(options_.software), "", ask),
          std::string("band '") + band + "'" + (ask ? ", asks for the password" : "")};
}

VirtualRadio::Result VirtualRadio::Short(const ShortCommand& c) {
  const Bytes echo = BuildShortCommand(c.letters, c.param, c.value);
  // XX and DS end a procedure, so an open lock is set to Locked again. DS also writes the settings
  // image, but only when a module was unpacked since the last save and a save directory is set.
  if (c.letters == "XX" || c.letters == "DS") {
    if (lock_ == Lock::Open) lock_ = Lock::Locked;
    if (c.letters == "DS" && unpackedSinceSave_ && !options_.saveDir.empty()) SaveImage();
    return {echo, "echoed"};
  }
  const bool known = c.letters == "PX" || c.letters == "OX" || c.letters == "MX" || c.letters == "SX" ||
                     c.letters == "UX";
  if (!known) return {ToBytes(kErrorText), "ERROR (unknown command)"};
  // Every other known command needs a module in the slot named by its parameter byte.
  if (!SlotUsed(c.param)) return {ToBytes(kErrorText), "ERROR (no module in slot " + std::to_string(c.param) + ")"};
  if (c.letters == "UX") return Unpack(c.param, c.value);
  if (c.letters == "PX") {
    // PX reports the LZ4 block length. pxOversize replaces it with the slot size plus one, and
    // pxLength, applied last, overrides both.
    uint32_t length = uint32_t(TransferData(c.param).size());
    if (options_.pxOversize) length = SlotSize(c.param) + 1;
    if (options_.pxLength) length = *options_.pxLength;
    return {BuildShortCommand("PX", c.param, length), "module length " + std::to_string(length)};
  }
  // OX, MX and SX come back echoed, with no effect on the radio.
  return {echo, "echoed"};
}

VirtualRadio::Result VirtualRadio::Data(const DataPacket& d) {
  auto error = [](const std::string& why) { return Result{ToBytes(kErrorText), "ERROR (" + why + ")"}; };
  if (!SlotUsed(d.slot)) return error("no module in slot " + std::to_string(d.slot));
  if (d.letters == "DR") {
    const Bytes& t = TransferData(d.slot);
    const uint32_t total = uint32_t(t.size());
    // A packet number at or beyond the chunk count is refused before any offset into the block is
    // computed.
    if (d.packetNumber >= ChunkCount(total)) return error("no such packet");
    const uint32_t len = ChunkLength(total, d.packetNumber);
    const ByteView chunk(t.data() + size_t(d.packetNumber) * kChunkSize, len);
    return {BuildDataHeader("DR", d.slot, total, ChunkCount(total), d.packetNumber, len, chunk),
            "chunk of " + std::to_string(len)};
  }
  // DW: the transfer data of a module, compressed or, when compression did not fit,
  // the module itself.
  const uint32_t total = d.totalLength;
  // The total must be positive and at most LZ4's worst-case compressed size for the slot; that
  // limit also bounds the buffer allocated below.
  if (total == 0 || total > uint32_t(LZ4_compressBound(int(SlotSize(d.slot))))) return error("bad total length");
  // Every header field must agree with the total: the packet count, the packet index, the declared
  // chunk length and the number of bytes actually carried.
  if (d.packetCount != ChunkCount(total) || d.packetNumber >= d.packetCount ||
      d.chunkLength != ChunkLength(total, d.packetNumber) || d.chunk.size() != d.chunkLength)
    return error("packet fields do not add up");
  Upload& u = uploads_[d.slot];
  // Packet 0 always starts a fresh buffer, and so does any packet whose total differs from the
  // upload in progress, including the first DW for the slot. A repeated packet simply overwrites
  // its chunk.
  if (d.packetNumber == 0 || u.total != total) {
    u.total = total;
    u.data.assign(total, 0);
    u.received.assign(d.packetCount, false);
  }
  // The chunk lands at packetNumber times kChunkSize.
  std::copy(d.chunk.begin(), d.chunk.end(), u.data.begin() + long(d.packetNumber) * kChunkSize);
  u.received[d.packetNumber] = true;
  // The acknowledgment repeats the DW header with an empty chunk.
  return {BuildDataHeader("DW", d.slot, total, d.packetCount, d.packetNumber, d.chunkLength, {}), "stored"};
}

VirtualRadio::Result VirtualRadio::Unpack(uint8_t slot, uint32_t length) {
  auto error = [](const std::string& why) { return Result{ToBytes(kErrorText), "ERROR (" + why + ")"}; };
  Upload& u = uploads_[slot];
  // u.total is 0 both before any DW and after a successful unpack, so a second UX without new data
  // is refused.
  if (u.total == 0) return error("nothing received for slot " + std::to_string(slot));
  if (std::find(u.received.begin(), u.received.end(), false) != u.received.end())
    return error("packets missing");
  // The UX value must equal the total announced by DW.
  if (length != u.total) return error("length " + std::to_string(length) + " is not the " +
                                      std::to_string(u.total) + " bytes received");
  const uint32_t size = SlotSize(slot);
  // Decompresses into a buffer of the tool's capacity; the transfer counts as compressed only if
  // exactly the slot's size comes out.
  Bytes out(kUnpackCapacity);
  const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(u.data.data()), reinterpret_cast<char*>(out.data()),
                                    int(u.total), kUnpackCapacity);
  std::string how = "unpacked";
  // A failed decompression (negative n) or one of the wrong size falls back to the raw bytes, but
  // only when their length is exactly the slot size.
  if (n != int(size)) {
    // The tool sends the module uncompressed when compression does not fit its buffer.
    if (u.total != size) return error("does not unpack to the " + std::to_string(size) + " bytes of slot " +
                                      std::to_string(slot));
    out = u.data;
    how = "taken uncompressed";
  }
  // Only now does the module set change. The cached transfer block is dropped, so the next PX or
  // DR compresses the new content, and the upload is cleared.
  ModuleImage m = modules_.slot(slot);
  std::copy(out.begin(), out.begin() + size, m.begin());
  transfer_[slot].reset();
  u = Upload{};
  unpacked_.push_back(slot);
  unpackedSinceSave_ = true;
  // Each unpack writes its own module file at once; the settings image waits for DS.
  if (!options_.saveDir.empty()) SaveModule(slot);
  return {BuildShortCommand("UX", slot, length), how};
}

void VirtualRadio::SaveModule(int slot) {
  std::error_code ec;
  // A failure to create the directory is ignored here; it surfaces as the write warning below.
  std::filesystem::create_directories(options_.saveDir, ec);
  const std::string path = options_.saveDir + "/module_" + std::to_string(slot) + ".bin";
  ConstModuleImage m = modules_.slot(slot);
  if (WriteFileAtomically(path, m.data(), m.size()) != FileError::None) warnings_.push_back("cannot write " + path);
}

// Builds a settings image from the current modules with the radio's band code. unpackedSinceSave_
// is cleared even when the write fails, so the next DS writes only if a further unpack happened.
void VirtualRadio::SaveImage() {
  SettingsImage image;
  image.setBandCode(band_);
  ConversionContext ctx;
  ModulesToImage(modules_, image, ctx, "0");
  std::error_code ec;
  std::filesystem::create_directories(options_.saveDir, ec);
  const std::string path = options_.saveDir + "/settings.bin";
  if (WriteImageFile(path, image) != FileError::None) warnings_.push_back("cannot write " + path);
  unpackedSinceSave_ = false;
}

}  // namespace relvan::sim
