/*
 * Checks the link's framing layer. Built command frames are compared with hand-written bytes, the
 * CRC-16/X-25 check and its residue test are verified, and escaping, chunk arithmetic and the
 * parsing of device replies are tested. FrameAssembler is fed replies in chunks, and RequestReader
 * splits a device-side stream into requests. Builders and parsers test each other: frames from
 * BuildDataHeader or BuildShortCommand, often holding bytes that need escaping, go through the
 * parsers, and corrupted copies must give the matching FrameError.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/bytes.h"

namespace relvan {
namespace {

// Takes ints so the byte lists read like hex dumps; each value is cut to its low 8 bits.
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(uint8_t(x));
  return b;
}
// Copies the string's characters as raw bytes, with no terminating zero.
Bytes S(std::string_view s) { return Bytes(s.begin(), s.end()); }

// ---- golden frames, written out by hand ------------------------------------

TEST(FrameGolden, CommandsOfTheLink) {
  struct Case {
    const char* what;
    Bytes built;
    Bytes expected;
  } cases[] = {
      {"end of read XX", BuildEndOfRead(),
       B({0x7E, 0xFF, 0x02, 0x58, 0x58, 0x00, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x68, 0xC8, 0x7E})},
      {"end of write DS", BuildEndOfWrite(),
       B({0x7E, 0xFF, 0x02, 0x44, 0x53, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A, 0x9A, 0x7E})},
      {"PX slot 0", BuildShortCommand("PX", 0, kShortCommandValue),
       B({0x7E, 0xFF, 0x02, 0x50, 0x58, 0x00, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x41, 0xA1, 0x7E})},
      // 7E and 7D inside the payload.
      {"UX with value 0x7D7E", BuildShortCommand("UX", 0, 0x7D7E),
       B({0x7E, 0xFF, 0x02, 0x55, 0x58, 0x00, 0x00, 0x00, 0x00, 0x7D, 0x5E, 0x7D, 0x5D, 0x00, 0x00, 0x4F, 0x76,
          0x7E})},
      // The check sequence itself holds 7E (low byte, high byte) and 7D.
      {"MX check 0x1E7E", BuildShortCommand("MX", 0, 178),
       B({0x7E, 0xFF, 0x02, 0x4D, 0x58, 0x00, 0x00, 0x00, 0x00, 0xB2, 0x00, 0x00, 0x00, 0x7D, 0x5E, 0x1E, 0x7E})},
      {"OX check 0x7E5D", BuildShortCommand("OX", 0, 105),
       B({0x7E, 0xFF, 0x02, 0x4F, 0x58, 0x00, 0x00, 0x00, 0x00, 0x69, 0x00, 0x00, 0x00, 0x5D, 0x7D, 0x5E, 0x7E})},
      {"PX check 0x7DEF", BuildShortCommand("PX", 0, 1),
       B({0x7E, 0xFF, 0x02, 0x50, 0x58, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xEF, 0x7D, 0x5D, 0x7E})},
  };
  // The what text names the failing case, since the two byte strings alone don't say which command
  // it is.
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.what;
}

TEST(FrameGolden, TextCommands) {
  // A text command is its plain characters followed by CR LF, with no flags, escaping or check.
  EXPECT_EQ(TextCommand(kAt0), B({0x41, 0x54, 0x20, 0x30, 0x0D, 0x0A}));
  EXPECT_EQ(TextCommand(kAt1), B({0x41, 0x54, 0x20, 0x31, 0x0D, 0x0A}));
  EXPECT_EQ(TextCommand(kCpsInit), B({0x63, 0x70, 0x73, 0x69, 0x6E, 0x69, 0x74, 0x0D, 0x0A}));
  EXPECT_EQ(TextCommand(kCpsMode), B({0x63, 0x70, 0x73, 0x6D, 0x6F, 0x64, 0x65, 0x0D, 0x0A}));
}

TEST(FrameGolden, DataRequestHeader) {
  // DR for slot 2, 55,884 bytes in 55 packets, packet 54 of 588 bytes.
  Bytes f = BuildDataHeader("DR", 2, 55884, 55, 54, 588, {});
  // FrameBody yields the unescaped bytes between the flags, with the check sequence included.
  auto body = FrameBody(f);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, [&] {
    // Numbers travel low byte first. 55884 is 0xDA4C, so it is sent as 4C DA 00 00. 55 and 54 are
    // 0x37 and 0x36, and 588 is 0x024C, sent as 4C 02 00 00.
    Bytes b = B({0xFF, 0x02, 0x44, 0x52, 0x02, 0, 0, 0, 0x4C, 0xDA, 0, 0, 0x37, 0, 0, 0, 0x36, 0, 0, 0, 0x4C, 0x02,
                 0, 0});
    // The check is computed over the body without it and appended low byte first.
    uint16_t fcs = Crc16X25(b);
    b.push_back(uint8_t(fcs));
    b.push_back(uint8_t(fcs >> 8));
    return b;
  }());
  // The residue test runs the CRC over the body and its appended check together, and succeeds only
  // for an intact body.
  EXPECT_TRUE(HasGoodResidue(*body));
}

TEST(Crc, KnownCheckValueAndResidue) {
  // The catalogue check value of CRC-16/X-25 over "123456789".
  EXPECT_EQ(Crc16X25(S("123456789")), 0x906E);
  // The body of the end-of-read golden frame, with its check 68 C8 included.
  Bytes body = B({0xFF, 0x02, 0x58, 0x58, 0, 0, 0, 0, 0x0B, 0, 0, 0, 0x68, 0xC8});
  EXPECT_TRUE(HasGoodResidue(body));
  // Flipping a single bit must make the residue test fail.
  body[5] ^= 1;
  EXPECT_FALSE(HasGoodResidue(body));
}

TEST(Escaping, RoundTripAndBrokenInput) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(uint8_t(i));
  Bytes esc = Escape(all);
  // Of the 256 values, only 7E and 7D are escaped, each into two bytes, so 256 + 2 = 258.
  EXPECT_EQ(esc.size(), 258u);
  EXPECT_EQ(std::count(esc.begin(), esc.end(), kFlag), 0);
  EXPECT_EQ(Unescape(esc), all);
  // A trailing 7D has no byte after it to unescape, so Unescape gives no result.
  EXPECT_FALSE(Unescape(B({0x01, 0x7D})));
}

TEST(Chunks, CountsAndLengths) {
  // A chunk holds 1024 bytes: 2048 bytes fill exactly two chunks, 2049 bytes need a third, and
  // zero bytes need none.
  EXPECT_EQ(ChunkCount(0), 0u);
  EXPECT_EQ(ChunkCount(1), 1u);
  EXPECT_EQ(ChunkCount(2048), 2u);
  EXPECT_EQ(ChunkCount(2049), 3u);
  // ChunkLength counts chunks from zero. Of 2049 bytes, chunk 1 is full, chunk 2 holds the last
  // byte and chunk 3 lies past the end.
  EXPECT_EQ(ChunkLength(2049, 1), 1024u);
  EXPECT_EQ(ChunkLength(2049, 2), 1u);
  EXPECT_EQ(ChunkLength(2049, 3), 0u);
  EXPECT_EQ(ChunkLength(1, 0), 1u);
}

// ---- replies -----------------------------------------------------------------

TEST(Replies, CpsInitFields) {
  // The software version passed in is 27 characters long, one more than the parser keeps.
  Bytes r = BuildCpsInitReply('3', 'B', "V1.02.03-20240101-ABCDEFGHI", "xyz", false);
  // 26 characters of software version only.
  Bytes noisy = S("\x01\x02");
  // Two noise bytes ahead of the reply must not stop the parser from finding it.
  noisy.insert(noisy.end(), r.begin(), r.end());
  CpsInitReply p = ParseCpsInitReply(noisy);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.band, '3');
  // Band character '3' maps to code 2.
  EXPECT_EQ(BandCodeOf(p.band), 2);
  EXPECT_EQ(p.hardware, "B");
  EXPECT_EQ(p.software, "V1.02.03-20240101-ABCDEFGH");
  EXPECT_FALSE(AsksPassword(r));
  // The last argument makes the built reply ask for a password.
  EXPECT_TRUE(AsksPassword(BuildCpsInitReply('4', 'A', "", "", true)));
}

TEST(Replies, CpsInitWithoutTextMarkOrCutShort) {
  // A framed command that lacks the 0x25 mark after its flag is not taken for this reply.
  EXPECT_FALSE(ParseCpsInitReply(BuildEndOfRead()).found);
  // Cut short after the band: the band is still read and the hardware is left empty.
  CpsInitReply shortOne = ParseCpsInitReply(B({0x7E, 0x25, '4', 0x7E}));
  EXPECT_TRUE(shortOne.found);
  EXPECT_EQ(shortOne.band, '4');
  EXPECT_EQ(shortOne.hardware, "");
  // With nothing after the mark, the band reads as 0.
  EXPECT_EQ(ParseCpsInitReply(B({0x7E, 0x25})).band, 0);
}

TEST(Replies, BandCharacters) {
  EXPECT_EQ(BandCodeOf('1'), 0);
  EXPECT_EQ(BandCodeOf('3'), 2);
  EXPECT_EQ(BandCodeOf('4'), 4);
  // '2' and a zero byte have no band code.
  EXPECT_FALSE(BandCodeOf('2'));
  EXPECT_FALSE(BandCodeOf(0));
}

TEST(Replies, PxModuleLength) {
  // Raw bytes 9 to 12 when nothing is escaped.
  Bytes f = BuildShortCommand("PX", 0, 145832);
  // 145832 has no byte that needs escaping, so its four bytes sit unescaped at raw offsets 9 to
  // 12.
  EXPECT_EQ(GetU32(&f[9]), 145832u);
  EXPECT_EQ(ParsePxModuleLength(f), 145832);
  // A length whose low byte is 7E reads right although it travels escaped.
  EXPECT_EQ(ParsePxModuleLength(BuildShortCommand("PX", 6, 0x127E)), 0x127E);
  // A length with all bits set is reported as -1.
  EXPECT_EQ(ParsePxModuleLength(BuildShortCommand("PX", 6, 0xFFFFFFFF)), -1);
  // A frame cut off before its value gives no length.
  EXPECT_FALSE(ParsePxModuleLength(B({0x7E, 0xFF, 0x02, 0x50, 0x7E})));
}

TEST(Replies, DataReplyChecks) {
  Bytes chunk(300);
  // The repeating 7C 7D 7E 7F pattern puts both escaped values all through the chunk, so the chunk
  // only comes back intact if unescaping is right.
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = uint8_t(0x7C + i % 4);  // 7C 7D 7E 7F ...
  Bytes f = BuildDataHeader("DR", 4, 15432, 16, 15, 300, chunk);
  DataPacketResult r = ParseDataPacket(f, "DR", true);
  ASSERT_EQ(r.error, FrameError::None);
  EXPECT_EQ(r.packet.slot, 4);
  EXPECT_EQ(r.packet.totalLength, 15432u);
  EXPECT_EQ(r.packet.packetCount, 16u);
  EXPECT_EQ(r.packet.packetNumber, 15u);
  EXPECT_EQ(r.packet.chunk, chunk);

  struct Case {
    const char* what;
    Bytes frame;
    FrameError error;
  } cases[] = {
      {"no closing flag", Bytes(f.begin(), f.end() - 1), FrameError::NoFrame},
      {"corrupted chunk byte", [&] { Bytes g = f; g[40] ^= 0x01; return g; }(), FrameError::BadCheck},
      {"other letters", BuildDataHeader("DW", 4, 15432, 16, 15, 300, chunk), FrameError::Malformed},
      {"chunk length above the frame", BuildDataHeader("DR", 4, 15432, 16, 15, 301, chunk),
       FrameError::ChunkTooLong},
      {"chunk length above 2048", BuildDataHeader("DR", 4, 15432, 16, 15, 2049, Bytes(2049)),
       FrameError::ChunkTooLong},
      {"short command instead", BuildShortCommand("DR", 0, 0), FrameError::Malformed},
  };
  // Each broken frame must give its own error. A missing closing flag gives NoFrame and a flipped
  // chunk bit gives BadCheck. Wrong letters or a short command give Malformed. A stated chunk
  // length above the bytes present, or above 2048, gives ChunkTooLong.
  for (const Case& c : cases) EXPECT_EQ(ParseDataPacket(c.frame, "DR", true).error, c.error) << c.what;
}

TEST(Replies, ErrorTextAndHex) {
  // CR and LF are removed wherever they occur, so a line break inside the word still yields ERROR
  // 5.
  EXPECT_EQ(ChunkText(S("ER\r\nROR 5\r\n")), "ERROR 5");
  EXPECT_TRUE(IsErrorText(ChunkText(S("\r\nERROR\r\n"))));
  // The text ends at the first zero byte, as the device's framed replies have zeros early.
  EXPECT_EQ(ChunkText(B({'o', 'k', 0, 'E', 'R', 'R', 'O', 'R'})), "ok");
  // After the HEX: label, each byte is written as a space and two upper-case hex digits. An empty
  // input leaves the label alone.
  EXPECT_EQ(HexText(B({0x7E, 0xFF, 0x02})), " HEX: 7E FF 02");
  EXPECT_EQ(HexText(B({0x00, 0x0A, 0xFF})), " HEX: 00 0A FF");
  EXPECT_EQ(HexText({}), " HEX:");
}

// ---- assembly ------------------------------------------------------------------

TEST(Assembler, ThreeChunksWithLeadingNoise) {
  // A chunk of 0x55 bytes needs no escaping, so the split points below fall exactly where the byte
  // offsets say.
  Bytes frame = BuildDataHeader("DR", 0, 1024, 1, 0, 1024, Bytes(1024, 0x55));
  Bytes first = B({0x13, 0x37});
  first.insert(first.end(), frame.begin(), frame.begin() + 100);
  FrameAssembler a;
  // Add returns true only once a chunk completes the frame. The two noise bytes ahead of the flag
  // are discarded.
  EXPECT_FALSE(a.Add(first));
  EXPECT_FALSE(a.Add(ByteView(frame).subspan(100, 500)));
  EXPECT_TRUE(a.Add(ByteView(frame).subspan(600)));
  EXPECT_EQ(Bytes(a.frame().begin(), a.frame().end()), frame);
  EXPECT_EQ(ParseDataPacket(a.frame(), "DR", true).error, FrameError::None);
}

TEST(Assembler, LoneOpeningFlagEndingAChunk) {
  Bytes frame = BuildShortCommand("PX", 0, 15432);
  FrameAssembler a;
  // Noise, then the opening flag alone at the end of the chunk: not a frame yet.
  EXPECT_FALSE(a.Add(B({0x00, 0x11, 0x7E})));
  // A flag at the very end of a chunk does not start a frame yet; the assembler waits to see what
  // follows it.
  EXPECT_FALSE(a.started());
  // The rest of the frame begins with FF, which opens the frame together with the waiting flag.
  EXPECT_TRUE(a.Add(ByteView(frame).subspan(1)));
  EXPECT_EQ(Bytes(a.frame().begin(), a.frame().end()), frame);
  EXPECT_EQ(ParsePxModuleLength(a.frame()), 15432);

  // A lone flag followed by something that does not open a frame is dropped.
  FrameAssembler b;
  EXPECT_FALSE(b.Add(B({0x7E})));
  // 0x33 after the lone flag drops it. The later flag followed by 0x25 opens the frame, and the
  // closing flag that ends the chunk completes it.
  EXPECT_TRUE(b.Add(B({0x33, 0x7E, 0x25, '4', 0x7E})));
  EXPECT_EQ(Bytes(b.frame().begin(), b.frame().end()), B({0x7E, 0x25, '4', 0x7E}));
}

TEST(Assembler, ChunkEndingInFlagCompletesEvenWithFurtherBytes) {
  // Two replies in one chunk: the chunk's final flag completes, the whole is handed on.
  Bytes a1 = BuildShortCommand("OX", 0, 11), a2 = BuildShortCommand("OX", 2, 11);
  Bytes chunk = a1;
  chunk.insert(chunk.end(), a2.begin(), a2.end());
  FrameAssembler a;
  // Completion is judged only at the end of a chunk, so a chunk ending in a flag completes and
  // both replies come out as one frame.
  EXPECT_TRUE(a.Add(chunk));
  EXPECT_EQ(a.frame().size(), chunk.size());
  // A closing flag inside a chunk that goes on does not complete.
  FrameAssembler b;
  Bytes c2 = a1;
  c2.push_back(0x00);
  // The first reply's closing flag is followed by a zero in the same chunk, so nothing completes
  // until a later chunk ends in a flag.
  EXPECT_FALSE(b.Add(c2));
  EXPECT_TRUE(b.Add(B({0x7E})));
}

TEST(Assembler, NoStartNoFrameAndCapacity) {
  FrameAssembler a;
  // A flag followed by 00 does not open a frame, so nothing is kept.
  EXPECT_FALSE(a.Add(B({0x7E, 0x00, 0x7E, 0x01})));
  EXPECT_FALSE(a.started());
  EXPECT_TRUE(a.frame().empty());
  Bytes big = B({0x7E, 0xFF});
  big.resize(9000, 0x41);
  big.push_back(0x7E);
  // The 9001-byte frame still completes, but the kept bytes stop at kFrameBufferSize.
  EXPECT_TRUE(a.Add(big));
  EXPECT_EQ(a.frame().size(), kFrameBufferSize);
  // Clear empties the buffer before the next frame.
  a.Clear();
  EXPECT_TRUE(a.frame().empty());
}

// ---- requests, device side ---------------------------------------------------------

TEST(Requests, ReaderSplitsTheStreamAndParses) {
  // Two text commands, a short command, a DW whose chunk is all 7E, and a DS are run together in
  // one stream.
  Bytes stream = TextCommand(kAt0);
  for (auto& m : {TextCommand(kCpsInit), BuildShortCommand("PX", 6, 11),
                  BuildDataHeader("DW", 7, 3000, 3, 2, 952, Bytes(952, 0x7E)), BuildEndOfWrite()})
    stream.insert(stream.end(), m.begin(), m.end());
  RequestReader reader;
  std::vector<Bytes> got;
  // Seven-byte pieces cut frames at many points, so the reader must carry partial input across
  // Feed calls.
  for (size_t i = 0; i < stream.size(); i += 7) {  // pieces of 7 bytes
    auto part = reader.Feed(ByteView(stream).subspan(i, std::min<size_t>(7, stream.size() - i)));
    got.insert(got.end(), part.begin(), part.end());
  }
  // Feed hands back only whole messages, five in all.
  ASSERT_EQ(got.size(), 5u);
  Request r0 = ParseRequest(got[0]), r1 = ParseRequest(got[1]), r2 = ParseRequest(got[2]);
  Request r3 = ParseRequest(got[3]), r4 = ParseRequest(got[4]);
  EXPECT_EQ(r0.kind, Request::Kind::Text);
  // Text requests come back without their CR LF.
  EXPECT_EQ(r0.text, "AT 0");
  EXPECT_EQ(r1.text, "cpsinit");
  ASSERT_EQ(r2.kind, Request::Kind::Short);
  EXPECT_TRUE(r2.checkOk);
  EXPECT_EQ(r2.command.letters, "PX");
  EXPECT_EQ(r2.command.param, 6);
  EXPECT_EQ(r2.command.value, 11u);
  ASSERT_EQ(r3.kind, Request::Kind::Data);
  EXPECT_TRUE(r3.checkOk);
  EXPECT_EQ(r3.data.letters, "DW");
  EXPECT_EQ(r3.data.slot, 7);
  EXPECT_EQ(r3.data.packetNumber, 2u);
  EXPECT_EQ(r3.data.chunk, Bytes(952, 0x7E));
  EXPECT_EQ(r4.command.letters, "DS");
  // DS carries kEndWriteParam as its parameter.
  EXPECT_EQ(r4.command.param, kEndWriteParam);
}

TEST(Requests, DataRequestAndCorruptedCheck) {
  // A DR request states a chunk length but carries no chunk.
  Request dr = ParseRequest(BuildDataHeader("DR", 0, 145832, 143, 5, 1024, {}));
  ASSERT_EQ(dr.kind, Request::Kind::Data);
  EXPECT_TRUE(dr.checkOk);
  EXPECT_EQ(dr.data.packetCount, 143u);
  EXPECT_EQ(dr.data.chunkLength, 1024u);
  EXPECT_TRUE(dr.data.chunk.empty());

  Bytes bad = BuildShortCommand("OX", 0, 11);
  // Offset 9 holds the value's low byte, 0x0B for 11. Changing it without a new check keeps the
  // frame readable but sets checkOk to false.
  bad[9] = 0x0C;
  Request r = ParseRequest(bad);
  EXPECT_EQ(r.kind, Request::Kind::Short);
  EXPECT_FALSE(r.checkOk);
  // Two flags with nothing between them are not a request of any kind.
  EXPECT_EQ(ParseRequest(B({0x7E, 0x7E})).kind, Request::Kind::Unknown);
}

}  // namespace
}  // namespace relvan
