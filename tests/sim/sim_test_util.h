#pragma once
// Helpers of the virtual radio's tests: the tool's side of the exchanges, done with
// link/frame.h directly.
#include <lz4.h>

#include <string>
#include <vector>

#include "link/frame.h"
#include "model/conversions.h"
#include "model/defaults.h"
#include "model/module_image.h"
#include "model/settings_image.h"
#include "sim/options.h"
#include "sim/radio.h"

namespace relvan::sim::testing {

inline Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

inline SimOptions Fast() {
  SimOptions o;
  o.paceBaud = 0;
  return o;
}

// The whole reply of one answer, pieces joined.
inline Bytes Joined(const Answer& a) {
  Bytes out;
  for (const Piece& p : a.pieces) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
  return out;
}

inline Bytes Ask(VirtualRadio& r, const Bytes& request) { return Joined(r.Handle(request)); }

// A settings image with the template defaults, a few channels, a zone and contacts.
inline SettingsImage SampleImage() {
  SettingsImage im;
  ApplyTemplateDefaults(im);
  for (uint32_t i = 0; i < 3; ++i) {
    DigitalChannelRecord ch(im, i);
    ch.setName("信道" + std::to_string(i + 1));
    ch.setRx(0x43012500 + i * 0x100);
    ch.setTx(0x43012500 + i * 0x100);
    ch.set(dch::kColorCode, uint8_t(i + 1));
    ch.set(dch::kTimeSlot, 1);
  }
  im.setText(img::kZones, 32, "Zone A");
  im.setU32(img::kGroupContactCount, 1);
  im.setText(img::kGroupContacts + 16, 16, "Team");
  im.setText(img::kGroupContacts + 32, 20, "9001");
  return im;
}

inline ModuleSet ModulesOf(SettingsImage im) {
  ConversionContext ctx;
  CountListsFromImage(im, ctx);
  ModuleSet m;
  ImageToModules(im, ctx, m);
  return m;
}

inline Bytes Compress(ConstModuleImage m) {
  Bytes out(size_t(LZ4_compressBound(int(m.size()))));
  const int n = LZ4_compress_default(reinterpret_cast<const char*>(m.data()), reinterpret_cast<char*>(out.data()),
                                     int(m.size()), int(out.size()));
  out.resize(size_t(n));
  return out;
}

// The DW packets that carry `data` for `slot`.
inline std::vector<Bytes> DataPackets(uint8_t slot, const Bytes& data) {
  std::vector<Bytes> out;
  const uint32_t total = uint32_t(data.size()), count = ChunkCount(total);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t len = ChunkLength(total, k);
    out.push_back(BuildDataHeader("DW", slot, total, count, k, len, ByteView(data.data() + k * kChunkSize, len)));
  }
  return out;
}

// Fetches a slot's transfer data as a read does: PX, then DR for every chunk.
// `exchange` sends one request and returns its reply. Empty when an answer does not
// check out.
template <class Exchange>
Bytes ReadTransfer(Exchange&& exchange, uint8_t slot) {
  auto len = ParsePxModuleLength(exchange(BuildShortCommand("PX", slot, kShortCommandValue)));
  if (!len || *len <= 0) return {};
  const uint32_t total = uint32_t(*len), count = ChunkCount(total);
  Bytes data;
  for (uint32_t k = 0; k < count; ++k) {
    const Bytes reply = exchange(BuildDataHeader("DR", slot, total, count, k, ChunkLength(total, k), {}));
    DataPacketResult p = ParseDataPacket(reply, "DR", true);
    if (p.error != FrameError::None || p.packet.packetNumber != k) return {};
    data.insert(data.end(), p.packet.chunk.begin(), p.packet.chunk.end());
  }
  return data;
}
inline Bytes ReadTransfer(VirtualRadio& r, uint8_t slot) {
  return ReadTransfer([&r](const Bytes& q) { return Ask(r, q); }, slot);
}

inline Bytes Decompress(const Bytes& block, uint32_t size) {
  Bytes out(size + 1);
  const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                                    int(block.size()), int(out.size()));
  if (n < 0) return {};
  out.resize(size_t(n));
  return out;
}

}  // namespace relvan::sim::testing
