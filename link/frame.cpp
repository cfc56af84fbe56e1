/*
 * Builds and reads what crosses the line: plain text commands, frames of flag, address, control,
 * escaped payload, a CRC check sequence and a closing flag, and the device's text reply to
 * "cpsinit". The tool side builds short commands and data headers through BuildFrame and joins
 * polled reply chunks in FrameAssembler. The device side splits the incoming stream with
 * RequestReader and sorts each message with ParseRequest. Every reader first takes the unescaped
 * body with FrameBody, checks the residue where it needs to, and then reads fields at fixed
 * offsets, with the payload starting at body offset 2.
 */
#include "link/frame.h"

#include <algorithm>
#include <array>

#include "model/bytes.h"
#include "model/text_codec.h"

namespace relvan {
namespace {

// Each entry is its index run through eight right shifts, xoring the constant whenever a 1 bit
// falls out, so the table serves a least-significant-bit-first CRC that consumes one byte per
// lookup.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = uint16_t(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? uint16_t((c >> 1) ^ 0x8408) : uint16_t(c >> 1);
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();
// Checks the generated table at compile time, so a change to the loop or the constant stops the
// build.
static_assert(kCrcTable[1] == 0x1189 && kCrcTable[255] == 0x0F78);

// A reply opens with a flag followed by either the text mark or the address byte; this tests that
// second byte.
bool IsStartMark(uint8_t b) { return b == kTextMark || b == kAddress; }

// Body offsets of a data header (the body starts with FF 02).
constexpr size_t kBodyPayload = 2;
constexpr size_t kBodyChunk = kBodyPayload + kDataHeaderSize;  // 24

}  // namespace

Bytes TextCommand(std::string_view text) { return Bytes(text.begin(), text.end()); }

// There is no initial value and no final complement, so calls can be chained; the low byte of crc
// xor b picks the table entry, which is xored into crc shifted right by 8.
uint16_t CrcUpdate(uint16_t crc, ByteView data) {
  for (uint8_t b : data) crc = uint16_t((crc >> 8) ^ kCrcTable[(crc ^ b) & 0xFF]);
  return crc;
}

// Worked example: an empty input gives ~0xFFFF = 0x0000.
uint16_t Crc16X25(ByteView data) { return uint16_t(~CrcUpdate(0xFFFF, data)); }

// The body includes its two check bytes, which BuildFrame writes low byte first, so an intact body
// always ends at the fixed residue and the caller does not need to know where the payload ends.
bool HasGoodResidue(ByteView body) { return CrcUpdate(0xFFFF, body) == kCrcResidue; }

// Only flag and escape bytes are escaped: 7E becomes 7D 5E and 7D becomes 7D 5D.
void AppendEscaped(Bytes& out, uint8_t b) {
  if (b == kFlag || b == kEscape) {
    out.push_back(kEscape);
    out.push_back(uint8_t(b ^ kEscapeXor));
  } else {
    out.push_back(b);
  }
}

Bytes Escape(ByteView data) {
  Bytes out;
  out.reserve(data.size() + data.size() / 16 + 2);
  for (uint8_t b : data) AppendEscaped(out, b);
  return out;
}

std::optional<Bytes> Unescape(ByteView data) {
  Bytes out;
  out.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] != kEscape) {
      out.push_back(data[i]);
      continue;
    }
    // A trailing escape fails the whole decode; the byte is not silently dropped.
    if (i + 1 >= data.size()) return std::nullopt;
    // Any byte after an escape is xored, even one that AppendEscaped would never produce.
    out.push_back(uint8_t(data[++i] ^ kEscapeXor));
  }
  return out;
}

// The check sequence covers address, control and the unescaped payload. FF and 02 are written raw
// because neither needs escaping, while each check byte may itself be 7E or 7D.
Bytes BuildFrame(ByteView payload) {
  Bytes body;
  body.reserve(payload.size() + 2);
  body.push_back(kAddress);
  body.push_back(kControl);
  body.insert(body.end(), payload.begin(), payload.end());
  const uint16_t fcs = Crc16X25(body);

  Bytes out;
  out.reserve(payload.size() + payload.size() / 16 + 8);
  out.push_back(kFlag);
  out.push_back(kAddress);
  out.push_back(kControl);
  for (uint8_t b : payload) AppendEscaped(out, b);
  AppendEscaped(out, uint8_t(fcs));
  AppendEscaped(out, uint8_t(fcs >> 8));
  out.push_back(kFlag);
  return out;
}

namespace {
// Missing letters become zero bytes; letters past the second are ignored.
void PutLetters(uint8_t* p, std::string_view letters) {
  p[0] = letters.size() > 0 ? uint8_t(letters[0]) : 0;
  p[1] = letters.size() > 1 ? uint8_t(letters[1]) : 0;
}
}  // namespace

// The array starts zeroed, so bytes 3 to 5 stay zero between the parameter and the value.
Bytes BuildShortCommand(std::string_view letters, uint8_t param, uint32_t value) {
  std::array<uint8_t, kShortPayloadSize> p{};
  PutLetters(p.data(), letters);
  p[2] = param;
  PutU32(p.data() + 6, value);
  return BuildFrame(p);
}

Bytes BuildDataHeader(std::string_view letters, uint8_t slot, uint32_t totalLength, uint32_t packetCount,
                      uint32_t packetNumber, uint32_t chunkLength, ByteView chunk) {
  // Payload layout: letters 0-1, slot 2, zeros 3-5, total 6, count 10, number 14, chunk length 18,
  // and the chunk from 22 on; chunkLength is written as given, not taken from chunk.size().
  Bytes p(kDataHeaderSize, 0);
  PutLetters(p.data(), letters);
  p[2] = slot;
  PutU32(p.data() + 6, totalLength);
  PutU32(p.data() + 10, packetCount);
  PutU32(p.data() + 14, packetNumber);
  PutU32(p.data() + 18, chunkLength);
  p.insert(p.end(), chunk.begin(), chunk.end());
  return BuildFrame(p);
}

Bytes BuildEndOfRead() { return BuildShortCommand("XX", 0, kShortCommandValue); }
Bytes BuildEndOfWrite() { return BuildShortCommand("DS", kEndWriteParam, 0); }

// Ceiling division: 2500 gives 2 + 1 = 3, and 0 gives 0.
uint32_t ChunkCount(uint32_t total) { return total / kChunkSize + (total % kChunkSize ? 1 : 0); }

// Working in 64 bits keeps number * 1024 from wrapping. For total 2500: number 2 starts at 2048
// and gives min(1024, 452) = 452; number 3 starts at 3072, past the end, and gives 0.
uint32_t ChunkLength(uint32_t total, uint32_t number) {
  const uint64_t start = uint64_t(number) * kChunkSize;
  if (start >= total) return 0;
  return uint32_t(std::min<uint64_t>(kChunkSize, total - start));
}

// The software text is padded with blanks or cut to 26 characters. Nothing is escaped and no check
// sequence is added.
Bytes BuildCpsInitReply(char band, char hardware, std::string_view software26, std::string_view further,
                        bool asksPassword) {
  Bytes out{kFlag, kTextMark, uint8_t(band), uint8_t(hardware)};
  for (size_t i = 0; i < 26; ++i) out.push_back(i < software26.size() ? uint8_t(software26[i]) : uint8_t(' '));
  out.insert(out.end(), further.begin(), further.end());
  out.push_back(asksPassword ? '1' : '0');
  out.push_back(kFlag);
  return out;
}

// Leading bytes before the first flag are skipped and bytes after the second are ignored; two
// adjacent flags give an empty body.
std::optional<Bytes> FrameBody(ByteView frame) {
  auto open = std::find(frame.begin(), frame.end(), kFlag);
  if (open == frame.end()) return std::nullopt;
  auto close = std::find(open + 1, frame.end(), kFlag);
  if (close == frame.end()) return std::nullopt;
  return Unescape(ByteView(open + 1, close));
}

std::optional<ShortCommand> ParseShortCommand(ByteView body) {
  // The body needs FF 02 plus 10 payload bytes; address and control are not checked here, and
  // longer bodies, such as ones with check bytes, pass.
  if (body.size() < 2 + kShortPayloadSize) return std::nullopt;
  const uint8_t* p = body.data() + kBodyPayload;
  ShortCommand c;
  c.letters = {char(p[0]), char(p[1])};
  c.param = p[2];
  c.value = GetU32(p + 6);
  return c;
}

DataPacketResult ParseDataPacket(ByteView frame, std::string_view letters, bool withChunk) {
  DataPacketResult r;
  auto body = FrameBody(frame);
  if (!body) return r;
  // The residue is checked first, so a corrupted frame reports BadCheck even when it would also be
  // malformed.
  if (!HasGoodResidue(*body)) {
    r.error = FrameError::BadCheck;
    return r;
  }
  const Bytes& b = *body;
  // Address, control, header, check sequence.
  if (b.size() < kBodyChunk + 2 || b[0] != kAddress || b[1] != kControl) {
    r.error = FrameError::Malformed;
    return r;
  }
  DataPacket& d = r.packet;
  d.letters = {char(b[2]), char(b[3])};
  // Empty letters accept any pair.
  if (!letters.empty() && d.letters != letters) {
    r.error = FrameError::Malformed;
    return r;
  }
  d.slot = b[4];
  // Body offsets are the payload offsets plus 2.
  d.totalLength = GetU32(&b[8]);
  d.packetCount = GetU32(&b[12]);
  d.packetNumber = GetU32(&b[16]);
  d.chunkLength = GetU32(&b[20]);
  if (withChunk) {
    // Room leaves out the two trailing check bytes; the body is at least 26 bytes here, so this
    // cannot underflow. A 1050-byte body gives room 1024.
    const size_t room = b.size() - kBodyChunk - 2;
    if (d.chunkLength > kMaxReplyChunk || d.chunkLength > room) {
      r.error = FrameError::ChunkTooLong;
      return r;
    }
    d.chunk.assign(b.begin() + kBodyChunk, b.begin() + kBodyChunk + d.chunkLength);
  }
  // Without withChunk, any bytes after the header are ignored.
  r.error = FrameError::None;
  return r;
}

CpsInitReply ParseCpsInitReply(ByteView frame) {
  CpsInitReply r;
  size_t start = frame.size();
  for (size_t i = 0; i + 1 < frame.size(); ++i) {
    if (frame[i] == kFlag && frame[i + 1] == kTextMark) {
      start = i;
      break;
    }
  }
  if (start == frame.size()) return r;
  r.found = true;
  // The text ends at the next flag (the closing one).
  size_t end = start + 2;
  while (end < frame.size() && frame[end] != kFlag) ++end;
  auto at = [&](size_t off) -> std::optional<char> {
    // Offsets at or past the end yield nothing, so a short reply leaves band 0 and shorter
    // strings.
    if (start + off < end) return char(frame[start + off]);
    return std::nullopt;
  };
  if (auto c = at(2)) r.band = *c;
  if (auto c = at(3)) r.hardware.push_back(*c);
  for (size_t off = 4; off < 30; ++off) {
    auto c = at(off);
    if (!c) break;
    r.software.push_back(*c);
  }
  return r;
}

std::optional<uint8_t> BandCodeOf(char band) {
  switch (band) {
    case '1': return 0;
    case '3': return 2;
    case '4': return 4;
    default: return std::nullopt;
  }
}

bool AsksPassword(ByteView frame) {
  // Only the last two bytes are looked at, so any byte after the closing flag makes this false.
  return frame.size() >= 2 && frame.back() == kFlag && frame[frame.size() - 2] == '1';
}

std::optional<int32_t> ParsePxModuleLength(ByteView frame) {
  // The device echoes PX as a short command with the length in its value field.
  // It is read from the unescaped body: where nothing is escaped this is raw
  // frame bytes 9 to 12, and a length byte 7D or 7E still reads right.
  auto body = FrameBody(frame);
  if (!body) return std::nullopt;
  auto c = ParseShortCommand(*body);
  if (!c) return std::nullopt;
  // Values above 0x7FFFFFFF come out negative.
  return int32_t(c->value);
}

std::string ChunkText(ByteView bytes) {
  auto zero = std::find(bytes.begin(), bytes.end(), uint8_t(0));
  std::string text = FromCodePage(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                   size_t(zero - bytes.begin())));
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly followed by an LF is dropped, together with that LF; a lone CR or LF
    // stays. "OK\r\nERROR\r\n" becomes "OKERROR".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// The match is case-sensitive and may sit anywhere in the text.
bool IsErrorText(std::string_view text) { return text.find("ERROR") != std::string_view::npos; }

std::string HexText(ByteView bytes) {
  // Example: bytes 7E 0A give " HEX: 7E 0A".
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = " HEX:";
  out.reserve(5 + bytes.size() * 3);
  for (uint8_t b : bytes) {
    out.push_back(' ');
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

Request ParseRequest(ByteView message) {
  Request r;
  if (message.empty()) return r;
  // Anything that does not start with a flag counts as text; one trailing CR LF is removed.
  if (message[0] != kFlag) {
    std::string text(message.begin(), message.end());
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    r.kind = Request::Kind::Text;
    r.text = std::move(text);
    return r;
  }
  auto body = FrameBody(message);
  // A body shorter than 4 bytes, or one with wrong address or control, stays Unknown with checkOk
  // false.
  if (!body || body->size() < 4 || (*body)[0] != kAddress || (*body)[1] != kControl) return r;
  r.checkOk = HasGoodResidue(*body);
  const std::string letters{char((*body)[2]), char((*body)[3])};
  const size_t payload = body->size() - 4;  // without address, control and check sequence
  // DR is read without its chunk and DW with it; ParseDataPacket finds and unescapes the body
  // again on its own.
  if ((letters == "DR" || letters == "DW") && payload >= kDataHeaderSize) {
    DataPacketResult d = ParseDataPacket(message, letters, letters == "DW");
    r.data = std::move(d.packet);
    // ParseDataPacket returns on BadCheck before reading any field, so the fields are read here
    // instead. Malformed and ChunkTooLong leave the kind Unknown, with whatever fields were read
    // before the failure.
    if (d.error == FrameError::None || d.error == FrameError::BadCheck) {
      if (d.error == FrameError::BadCheck) {
        // The fields are still worth reporting to a device that logs what it got.
        const Bytes& b = *body;
        r.data.letters = letters;
        r.data.slot = b[4];
        r.data.totalLength = GetU32(&b[8]);
        r.data.packetCount = GetU32(&b[12]);
        r.data.packetNumber = GetU32(&b[16]);
        r.data.chunkLength = GetU32(&b[20]);
      }
      r.kind = Request::Kind::Data;
    }
    return r;
  }
  // Only a payload of exactly 10 bytes is a short command; its 14-byte body always passes
  // ParseShortCommand's length check, so the dereference holds.
  if (payload == kShortPayloadSize) {
    r.command = *ParseShortCommand(*body);
    r.kind = Request::Kind::Short;
    return r;
  }
  r.command.letters = letters;
  return r;
}

std::vector<Bytes> RequestReader::Feed(ByteView bytes) {
  std::vector<Bytes> out;
  for (uint8_t b : bytes) {
    if (inFrame_) {
      // A flag right after the opening one is skipped, so 7E 7E FF ... does not close as an empty
      // two-byte frame.
      if (b == kFlag && pending_.size() == 1) continue;  // doubled opening flag
      pending_.push_back(b);
      if (b == kFlag) {
        out.push_back(std::move(pending_));
        pending_.clear();
        inFrame_ = false;
      } else if (pending_.size() > kLastFrameSize * 2) {
        pending_.clear();
        inFrame_ = false;
      }
      continue;
    }
    // A flag outside a frame throws away any partial text line.
    if (b == kFlag) {
      pending_.assign(1, kFlag);
      inFrame_ = true;
      continue;
    }
    pending_.push_back(b);
    if (b == '\n' && pending_.size() >= 2 && pending_[pending_.size() - 2] == '\r') {
      out.push_back(std::move(pending_));
      pending_.clear();
    } else if (pending_.size() > 256) {
      pending_.clear();  // no text command is this long: line noise
    }
  }
  return out;
}

void RequestReader::Clear() {
  pending_.clear();
  inFrame_ = false;
}

void FrameAssembler::Append(ByteView bytes) {
  // The min keeps room at zero when the buffer is already full; whatever is over the limit is cut
  // without notice.
  const size_t room = kFrameBufferSize - std::min(kFrameBufferSize, buffer_.size());
  const size_t n = std::min(room, bytes.size());
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + ptrdiff_t(n));
}

bool FrameAssembler::Add(ByteView chunk) {
  if (chunk.empty()) return false;
  // The previous chunk ended in a lone flag. When this chunk begins with a start mark, the two
  // together open the reply; otherwise the flag is dropped and the chunk is searched as usual.
  if (pendingFlag_) {
    pendingFlag_ = false;
    if (IsStartMark(chunk[0])) {
      started_ = true;
      Append(chunk);
      return chunk.back() == kFlag;
    }
    buffer_.clear();
  }
  // Once started, every chunk is appended whole and only its last byte decides completion, so a
  // flag in the middle of a chunk does not end the reply.
  if (started_) {
    Append(chunk);
    return chunk.back() == kFlag;
  }
  // Bytes before the flag are dropped: for the chunk 00 7E FF 02 ... 7E, appending starts at index
  // 1 and the reply is complete at once.
  for (size_t i = 0; i + 1 < chunk.size(); ++i) {
    if (chunk[i] == kFlag && IsStartMark(chunk[i + 1])) {
      started_ = true;
      Append(chunk.subspan(i));
      return chunk.back() == kFlag;
    }
  }
  // No start in this chunk. A flag that ends it may open the next frame.
  if (chunk.back() == kFlag) {
    buffer_.assign(1, kFlag);
    pendingFlag_ = true;
  }
  return false;
}

bool FrameAssembler::AppendRaw(ByteView chunk) {
  if (chunk.empty()) return false;
  // Nothing is dropped here; started_ is set only when the whole buffer begins with a flag
  // followed by a start mark.
  pendingFlag_ = false;
  Append(chunk);
  if (buffer_.size() >= 2 && buffer_[0] == kFlag && IsStartMark(buffer_[1])) started_ = true;
  return chunk.back() == kFlag;
}

void FrameAssembler::Clear() {
  buffer_.clear();
  started_ = false;
  pendingFlag_ = false;
}

}  // namespace relvan
