// Figures of the radio link: LZ4 time per module, frame building and reply
// assembly throughput, and the wire time of the module data at 115200 baud.
// Prints medians; never fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <lz4.h>

#include "link/frame.h"
#include "link/module_files.h"
#include "model/module_image.h"

using namespace relvan;

static double MedianMicros(int runs, const std::function<void()>& fn) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto a = std::chrono::steady_clock::now();
    fn();
    auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double, std::micro>(b - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// A module of mostly zeros with some structure, like a sparsely filled configuration.
static Bytes TypicalModule(size_t n) {
  Bytes b(n, 0);
  std::mt19937 rng(1);
  for (size_t i = 0; i < n / 64; ++i) b[rng() % n] = uint8_t(rng());
  return b;
}

// Bytes on the line for the DR replies of `total` transfer bytes (10 bits per byte at 115200 baud).
static size_t ReplyBytes(const Bytes& transfer) {
  size_t sum = 0;
  const uint32_t count = ChunkCount(uint32_t(transfer.size()));
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t len = ChunkLength(uint32_t(transfer.size()), n);
    sum += BuildDataHeader("DR", 0, uint32_t(transfer.size()), count, n, len,
                           ByteView(transfer).subspan(size_t(n) * kChunkSize, len))
               .size();
  }
  return sum;
}

int main() {
  std::printf("LZ4 per module (typical: 1 byte in 64 set; a size equal to the slot's means sent raw)\n");
  std::printf("%-6s %9s %10s %10s %12s %12s %12s\n", "slot", "size", "zeros->", "typical->", "compress us",
              "decompress us", "wire s (typ)");
  double wireTotal = 0;
  for (int slot : kReadSlots) {
    const size_t size = SlotSize(slot);
    const Bytes zeros(size, 0), typical = TypicalModule(size);
    auto z = CompressModule(zeros);
    auto c = CompressModule(typical);
    const Bytes& transfer = c ? *c : typical;
    const double comp = MedianMicros(21, [&] { (void)CompressModule(typical); });
    Bytes out(size);
    const double decomp = !c ? 0.0 : MedianMicros(21, [&] {
      (void)LZ4_decompress_safe(reinterpret_cast<const char*>(transfer.data()), reinterpret_cast<char*>(out.data()),
                                int(transfer.size()), int(out.size()));
    });
    const double wire = double(ReplyBytes(transfer)) * 10.0 / 115200.0;
    wireTotal += wire;
    std::printf("%-6d %9zu %10zu %10zu %12.1f %12.1f %12.3f\n", slot, size, z ? z->size() : size,
                c ? c->size() : size, comp, decomp, wire);
  }
  std::printf("wire time of the seven modules' DR replies (typical content): %.2f s\n", wireTotal);

  // Assembly of a 1024-byte DR reply fed in 64-byte pieces, and building it.
  const Bytes chunk = TypicalModule(1024);
  const Bytes reply = BuildDataHeader("DR", 0, 145832, 143, 7, 1024, chunk);
  const double build = MedianMicros(1001, [&] { (void)BuildDataHeader("DR", 0, 145832, 143, 7, 1024, chunk); });
  const double assemble = MedianMicros(1001, [&] {
    FrameAssembler a;
    for (size_t i = 0; i < reply.size(); i += 64)
      (void)a.Add(ByteView(reply).subspan(i, std::min<size_t>(64, reply.size() - i)));
    (void)ParseDataPacket(a.frame(), "DR", true);
  });
  std::printf("DR reply of %zu bytes: build %.2f us, assemble from 64-byte pieces and check %.2f us\n", reply.size(),
              build, assemble);
  return 0;
}
