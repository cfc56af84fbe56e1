// Feeds arbitrary chunks to the reply assembler and every reply parser, and the
// same bytes to the device-side request reader. Each input byte pair starting a
// chunk gives the chunk's length, so chunk borders fall anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/frame.h"

using namespace relvan;

static void Check(bool ok) {
  if (!ok) std::abort();
}

static void ParseAll(ByteView frame) {
  DataPacketResult d = ParseDataPacket(frame, "DR", true);
  if (d.error == FrameError::None) Check(d.packet.chunk.size() == d.packet.chunkLength && d.packet.chunkLength <= 2048);
  CpsInitReply c = ParseCpsInitReply(frame);
  Check(c.software.size() <= 26 && c.hardware.size() <= 1);
  (void)ParsePxModuleLength(frame);
  (void)AsksPassword(frame);
  (void)IsErrorText(ChunkText(frame));
  (void)HexText(frame.subspan(0, frame.size() < 64 ? frame.size() : 64));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FrameAssembler assembler;
  RequestReader reader;
  size_t i = 0;
  while (i < size) {
    size_t len = data[i++] % 64 + 1;
    if (len > size - i) len = size - i;
    ByteView chunk(data + i, len);
    i += len;
    if (assembler.Add(chunk)) {
      ByteView f = assembler.frame();
      Check(f.size() >= 3 && f.size() <= kFrameBufferSize && f[0] == kFlag && (f[1] == 0x25 || f[1] == 0xFF));
      ParseAll(f);
      assembler.Clear();
    }
    for (const Bytes& m : reader.Feed(chunk)) (void)ParseRequest(m);
  }
  // Escaping is undone exactly.
  ByteView all(data, size);
  auto back = Unescape(Escape(all));
  Check(back && *back == Bytes(all.begin(), all.end()));
  ParseAll(all);
  return 0;
}
