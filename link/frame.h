#pragma once
// What travels on the serial line between the tool and the device: the short
// text commands, the HDLC-like frames (7E FF 02, escaped payload, CRC-16/X-25,
// 7E) and the replies. Used by the tool (building requests, assembling and
// reading replies) and by the virtual radio (reading requests, building replies).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace relvan {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline constexpr uint8_t kFlag = 0x7E;
inline constexpr uint8_t kEscape = 0x7D;
inline constexpr uint8_t kEscapeXor = 0x20;
inline constexpr uint8_t kAddress = 0xFF;
inline constexpr uint8_t kControl = 0x02;
inline constexpr uint8_t kTextMark = 0x25;  // "~%" opens a text reply (the answer to "cpsinit")

// Running the CRC without its final complement over a frame body that ends in
// its own check sequence leaves this value.
inline constexpr uint16_t kCrcResidue = 0xF0B8;

inline constexpr size_t kShortPayloadSize = 10;
inline constexpr size_t kDataHeaderSize = 22;
inline constexpr uint32_t kChunkSize = 1024;        // data bytes per DR/DW packet
inline constexpr size_t kFrameBufferSize = 8192;    // most bytes a reply may assemble to
inline constexpr size_t kLastFrameSize = 4120;      // most bytes a request may have
inline constexpr uint32_t kMaxReplyChunk = 2048;    // longest chunk a DR reply may carry

// The value field of PX, OX, MX, SX and XX.
inline constexpr uint32_t kShortCommandValue = 11;
// The parameter byte of DS (end of write).
inline constexpr uint8_t kEndWriteParam = 0x0E;

// Text commands, sent as they are.
inline constexpr std::string_view kAt0 = "AT 0\r\n";
inline constexpr std::string_view kAt1 = "AT 1\r\n";
inline constexpr std::string_view kCpsInit = "cpsinit\r\n";
inline constexpr std::string_view kCpsMode = "cpsmode\r\n";
Bytes TextCommand(std::string_view text);

// ---- check sequence and escaping ----------------------------------------

// CRC-16/X-25 of RFC 1662 without the final complement, continuing from `crc`.
uint16_t CrcUpdate(uint16_t crc, ByteView data);
// The frame check sequence: initial value 0xFFFF, result complemented.
uint16_t Crc16X25(ByteView data);
// True when `body` (address, control, payload and the two check bytes, unescaped)
// leaves the residue 0xF0B8.
bool HasGoodResidue(ByteView body);

void AppendEscaped(Bytes& out, uint8_t b);
Bytes Escape(ByteView data);
// Undoes the escaping. Fails on a 0x7D as the last byte.
std::optional<Bytes> Unescape(ByteView data);

// ---- building --------------------------------------------------------------

// 7E FF 02, payload and check sequence (both escaped), 7E.
Bytes BuildFrame(ByteView payload);
// A 10-byte command: two letters, a parameter byte, three zeros, a 32-bit value.
Bytes BuildShortCommand(std::string_view letters, uint8_t param, uint32_t value);
// A DR request or DW data packet (or a DR reply, on the device side): the 22-byte
// header, then `chunk` (empty for a request). `chunkLength` is the header field.
Bytes BuildDataHeader(std::string_view letters, uint8_t slot, uint32_t totalLength, uint32_t packetCount,
                      uint32_t packetNumber, uint32_t chunkLength, ByteView chunk);
Bytes BuildEndOfRead();   // XX
Bytes BuildEndOfWrite();  // DS

// Number of 1024-byte chunks of `total` bytes (the last one possibly short).
uint32_t ChunkCount(uint32_t total);
// Length of chunk `number` of `total` bytes: min(1024, total - 1024 * number), 0 past the end.
uint32_t ChunkLength(uint32_t total, uint32_t number);

// The device's answer to "cpsinit": "~%", band, hardware version (one character),
// software version (26 characters), further characters, the password flag, "~".
Bytes BuildCpsInitReply(char band, char hardware, std::string_view software26, std::string_view further,
                        bool asksPassword);

// ---- reading ---------------------------------------------------------------

// The unescaped bytes between the first flag of `frame` and the next flag
// (address, control, payload, check sequence). Fails when there is no closing
// flag or the escaping is broken.
std::optional<Bytes> FrameBody(ByteView frame);

struct ShortCommand {
  std::string letters;  // two characters
  uint8_t param = 0;
  uint32_t value = 0;
};
// Reads the payload of a short command from a frame body (as FrameBody returns it).
std::optional<ShortCommand> ParseShortCommand(ByteView body);

struct DataPacket {
  std::string letters;  // "DR" or "DW"
  uint8_t slot = 0;
  uint32_t totalLength = 0;
  uint32_t packetCount = 0;
  uint32_t packetNumber = 0;
  uint32_t chunkLength = 0;
  Bytes chunk;  // chunkLength bytes; empty in a DR request
};

enum class FrameError {
  None,
  NoFrame,      // no opening and closing flag, or broken escaping
  BadCheck,     // the check sequence does not leave the residue
  Malformed,    // too short, wrong address or control, or other letters than expected
  ChunkTooLong  // the chunk length is above 2048 or more than the frame holds
};

struct DataPacketResult {
  FrameError error = FrameError::NoFrame;
  DataPacket packet;
};
// Checks and reads a frame with a data header: residue, FF 02 and the letters,
// then the header fields and, when `withChunk`, the chunk (offset 24 of the body).
DataPacketResult ParseDataPacket(ByteView frame, std::string_view letters, bool withChunk);

struct CpsInitReply {
  bool found = false;     // the frame holds "~%"
  char band = 0;          // offset 2 from the "~" (0 when the frame ends before)
  std::string hardware;   // offset 3, one character
  std::string software;   // offsets 4 to 29, as many as the frame holds
};
// Reads the answer to "cpsinit" from its first 7E 25. Characters are taken up to,
// not including, the frame's closing flag.
CpsInitReply ParseCpsInitReply(ByteView frame);
// The band code of a band character: '1' -> 0 (136-174 MHz), '3' -> 2 (350-400 MHz),
// '4' -> 4 (400-470 MHz); nothing for any other.
std::optional<uint8_t> BandCodeOf(char band);
// True when the character just before the closing flag is '1'.
bool AsksPassword(ByteView frame);

// The module length in the device's answer to PX: the 32-bit value field of the
// short command it sends back. Nothing when the frame is too short to hold it.
std::optional<int32_t> ParsePxModuleLength(ByteView frame);

// The text of a chunk as the log and the "ERROR" rule see it: the bytes up to
// the first zero byte, decoded from the code page, every CR LF pair removed.
std::string ChunkText(ByteView bytes);
// True when the device reports an error: the text holds "ERROR".
bool IsErrorText(std::string_view text);
// " HEX:" and, per byte, a blank and two upper-case hex digits.
std::string HexText(ByteView bytes);

// ---- requests, as the device sees them ---------------------------------------

struct Request {
  enum class Kind { Text, Short, Data, Unknown };
  Kind kind = Kind::Unknown;
  std::string text;      // Text: the command without CR LF ("cpsinit", "AT 0")
  bool checkOk = false;  // framed requests: the check sequence holds
  ShortCommand command;  // Short
  DataPacket data;       // Data (DR request or DW packet)
};
// Reads one message as RequestReader returns it: a text line ending in CR LF or
// a frame from 7E to 7E.
Request ParseRequest(ByteView message);

// Splits the byte stream of the line into the tool's messages: text commands
// ending in CR LF, and frames from an opening to a closing flag. Used by the
// device side, which receives the stream in pieces of any size.
class RequestReader {
 public:
  std::vector<Bytes> Feed(ByteView bytes);
  void Clear();

 private:
  Bytes pending_;
  bool inFrame_ = false;
};

// ---- reply assembly, as the tool sees it -------------------------------------

// Assembles the device's reply from the chunks polled from the port. A reply
// starts at the first 7E 25 or 7E FF; bytes before it are dropped. The reply is
// complete when a chunk that comes after the start ends in 7E; everything
// assembled up to there is the reply (the device answers one request at a time).
// A 7E that ends a chunk with no start found yet is kept as a possible opening
// flag for the next chunk. At most 8192 bytes are kept; the rest is cut.
class FrameAssembler {
 public:
  // Adds one chunk; true when it completed the reply (frame() holds it).
  bool Add(ByteView chunk);
  // Appends a chunk behind whatever is held, without looking for a start (the
  // answer to an unpack request). True when the chunk ends in 7E.
  bool AppendRaw(ByteView chunk);
  void Clear();
  bool started() const { return started_; }
  ByteView frame() const { return buffer_; }

 private:
  void Append(ByteView bytes);
  Bytes buffer_;
  bool started_ = false;      // buffer_ begins with 7E 25 or 7E FF
  bool pendingFlag_ = false;  // buffer_ is a lone 7E that ended the previous chunk
};

}  // namespace relvan
