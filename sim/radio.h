#pragma once
// The device side of the serial protocol: what the radio answers to each message of
// the programming tool, with the faults of SimOptions applied. No I/O: the caller
// hands in the tool's messages one at a time (as RequestReader cuts them) and puts
// the answer on the line.
//
// What the radio answers (every frame built by link/frame.h):
//   "AT 0", "AT 1"   nothing. "AT 0" starts a procedure: replies not yet sent or
//                    not yet read by the tool are dropped (resetLine).
//   "cpsinit"        the text reply "~%", band character ('1', '3', '4' for band 0,
//                    2, 4), hardware character, 26 software characters, password
//                    flag, "~" (no further characters).
//   "cpsmode"        the text reply "~%OK~" (the tool only needs a complete reply).
//   PX slot          PX slot with the module's transfer length as value: the length
//                    of its LZ4 block.
//   OX, MX, SX, XX   the command echoed (letters, parameter byte, value).
//   DS               echoed; ends a write: with --save, settings.bin is written.
//   DR               DR with the same header layout (the radio's own total length,
//                    packet count, the requested packet number, the chunk length)
//                    and the chunk.
//   DW               stores the chunk; answered with the DW header without the chunk.
//   UX slot length   unpacks what DW brought for the slot and answers UX echoed.
//   Anything the radio cannot do (a slot without a module, a packet outside the
//   data, a DW that does not add up, an unpack that fails, unknown letters) is
//   answered "ERROR\r\n", which the tool shows to the user. Frames with a wrong
//   check sequence and unknown text lines are ignored, as line noise would be.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/frame.h"
#include "model/module_image.h"
#include "sim/options.h"

namespace relvan::sim {

struct Piece {
  Bytes bytes;
  uint32_t pauseMs = 0;  // silence on the line before this piece
};

struct Answer {
  std::vector<Piece> pieces;  // nothing: no answer
  bool resetLine = false;     // drop replies still waiting to be sent or read
  bool vanish = false;        // close the terminal once the pieces are out
  std::string log;            // one line for --verbose: the request and what it got
};

class VirtualRadio {
 public:
  VirtualRadio(const SimOptions& options, ModuleSet modules);

  Answer Handle(ByteView message);

  // The radio's modules: as loaded, then as unpacked after a write.
  const ModuleSet& modules() const { return modules_; }
  uint8_t band() const { return band_; }
  uint64_t requestCount() const { return requests_; }
  bool vanished() const { return vanished_; }
  // Slots unpacked (UX) since the start.
  const std::vector<int>& unpackedSlots() const { return unpacked_; }
  // Problems worth telling even without --verbose (a failed save).
  std::vector<std::string> TakeWarnings();

  // The transfer data the radio sends for a slot: its module as an LZ4 block. Among
  // equal blocks one is chosen whose length has no byte 7D or 7E, so that the length
  // reads the same at raw frame bytes 9 to 12 of the PX answer, escaped or not.
  const Bytes& TransferData(int slot);

 private:
  struct Upload {
    Bytes data;
    std::vector<bool> received;
    uint32_t total = 0;
  };
  struct Result {
    Bytes reply;
    std::string note;
  };

  Result Respond(const Request& r);
  Result Text(const std::string& text);
  Result Short(const ShortCommand& c);
  Result Data(const DataPacket& d);
  Result Unpack(uint8_t slot, uint32_t length);
  void SaveModule(int slot);
  void SaveImage();
  Bytes Noise();

  SimOptions options_;
  ModuleSet modules_;
  uint8_t band_ = 4;
  std::vector<std::optional<Bytes>> transfer_;  // per slot, made on demand
  std::vector<Upload> uploads_;                 // per slot
  std::vector<int> unpacked_;
  bool unpackedSinceSave_ = false;
  // --password: the first "cpsinit" asks, the next one is let through (the tool
  // carries the password in no frame, it only starts again at "cpsinit"); after a
  // procedure that got in ends (XX or DS), the next one is asked again.
  enum class Lock { Locked, Asked, Open } lock_ = Lock::Locked;
  uint64_t requests_ = 0;
  bool vanished_ = false;
  uint32_t noiseState_ = 0x2545F491;
  std::vector<std::string> warnings_;
};

}  // namespace relvan::sim
