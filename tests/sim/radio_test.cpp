// The virtual radio's answers, message by message, without a terminal.
#include "sim/radio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/image_file.h"
#include "sim/content.h"
#include "sim_test_util.h"
#include "tests/common/file_bytes.h"

namespace relvan::sim {
namespace {

using namespace relvan::sim::testing;

// Checks the virtual radio's replies by calling it directly, with no terminal: Ask gives the reply
// bytes to one request and Handle the Answer with its pieces and vanish flag. Tests compare
// cpsinit and short-command replies byte for byte, list the requests that get silence or ERROR,
// read every module and compare the decompressed data, check the DR and PX layouts, and run whole
// writes through OX, DW, SX and UX, including the files left by --save. The password dialog and
// the faults chosen in SimOptions follow. Requests and AnswersTo give the fault tests one fixed
// sequence of eight messages, so each reply is named by its index.
Bytes Hex(std::initializer_list<int> v) { return Bytes(v.begin(), v.end()); }

// The password test sends this XX request to end an exchange.
const Bytes kXX = BuildShortCommand("XX", 0, 11);

TEST(RadioAnswers, CpsInitReplyGolden) {
  SimOptions o = Fast();
  o.band = 2;
  o.hardware = 'B';
  o.software = "V2.10";
  VirtualRadio r(o, ModuleSet{});
  // "~%", band '3', hardware 'B', "V2.10" and 21 blanks, password flag '0', "~".
  Bytes want = Hex({0x7E, 0x25, '3', 'B', 'V', '2', '.', '1', '0'});
  // 21 blanks pad "V2.10" to the 26 characters of the software field.
  want.insert(want.end(), 21, ' ');
  want.push_back('0');
  want.push_back(0x7E);
  EXPECT_EQ(Ask(r, B("cpsinit\r\n")), want);
}

TEST(RadioAnswers, BandCharacters) {
  // Band 4 gives '4', not '5', so the character is not simply the band plus one.
  const std::pair<uint8_t, char> cases[] = {{0, '1'}, {2, '3'}, {4, '4'}};
  for (auto [band, ch] : cases) {
    SimOptions o = Fast();
    o.band = band;
    VirtualRadio r(o, ModuleSet{});
    CpsInitReply reply = ParseCpsInitReply(Ask(r, B("cpsinit\r\n")));
    EXPECT_EQ(reply.band, ch) << int(band);
    // The default software text, padded to the same 26 characters.
    EXPECT_EQ(reply.software, "RELVAN-SIM V1.00          ");
  }
}

TEST(RadioAnswers, ShortCommandsGolden) {
  VirtualRadio r(Fast(), ModuleSet{});
  // 145,832 zero bytes make an LZ4 block of 582 bytes (0x246).
  EXPECT_EQ(Ask(r, BuildShortCommand("PX", 0, 11)),
            Hex({0x7E, 0xFF, 0x02, 0x50, 0x58, 0, 0, 0, 0, 0x46, 0x02, 0, 0, 0xC1, 0x89, 0x7E}));
  EXPECT_EQ(Ask(r, BuildShortCommand("OX", 2, 11)),
            Hex({0x7E, 0xFF, 0x02, 0x4F, 0x58, 0x02, 0, 0, 0, 0x0B, 0, 0, 0, 0xA0, 0xD5, 0x7E}));
  EXPECT_EQ(Ask(r, kXX), Hex({0x7E, 0xFF, 0x02, 0x58, 0x58, 0, 0, 0, 0, 0x0B, 0, 0, 0, 0x68, 0xC8, 0x7E}));
  EXPECT_EQ(Ask(r, BuildShortCommand("DS", 0x0E, 0)),
            Hex({0x7E, 0xFF, 0x02, 0x44, 0x53, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x9A, 0x7E}));
  EXPECT_EQ(Ask(r, B("cpsmode\r\n")), B("~%OK~"));
  for (const char* letters : {"MX", "SX"}) {
    const Bytes cmd = BuildShortCommand(letters, 9, 11);
    EXPECT_EQ(Ask(r, cmd), cmd) << letters;
  }
  // PX, OX, XX, DS, cpsmode, MX and SX make seven requests, each counted once.
  EXPECT_EQ(r.requestCount(), 7u);
}

TEST(RadioAnswers, SilentOrErrorWhereNoAnswerFits) {
  VirtualRadio r(Fast(), ModuleSet{});
  const struct {
    const char* what;
    Bytes request;
    Bytes reply;
  } cases[] = {
      {"AT 0", B("AT 0\r\n"), {}},
      {"AT 1", B("AT 1\r\n"), {}},
      {"unknown text", B("hello\r\n"), {}},
      {"wrong check sequence", [] {
         Bytes f = BuildShortCommand("PX", 0, 11);
         // Flipping a bit of the byte before the closing flag spoils the check sequence; such a
         // frame is ignored, not answered with ERROR.
         f[f.size() - 2] ^= 1;
         return f;
       }(), {}},
      {"slot without a module", BuildShortCommand("PX", 3, 11), B("ERROR\r\n")},
      {"unknown letters", BuildShortCommand("QQ", 0, 11), B("ERROR\r\n")},
      {"packet past the data", BuildDataHeader("DR", 7, 1024, 1, 5, 0, {}), B("ERROR\r\n")},
      {"unpack with nothing received", BuildShortCommand("UX", 4, 100), B("ERROR\r\n")},
  };
  // Silent cases expect an empty reply; only the four answered with ERROR enter the count below.
  for (const auto& c : cases) EXPECT_EQ(Ask(r, c.request), c.reply) << c.what;
  // Only the messages the radio took for requests are counted.
  EXPECT_EQ(r.requestCount(), 4u);
}

// A read of every slot: the chunks of the DR answers, joined and unpacked, give the
// module the radio holds; the PX length is the length of that data.
TEST(RadioAnswers, ReadGivesEveryModule) {
  const std::string dir = ::testing::TempDir() + "/sim_read_image";
  std::filesystem::create_directories(dir);
  const SettingsImage image = SampleImage();
  ASSERT_EQ(WriteImageFile(dir + "/s.bin", image), FileError::None);
  std::string error;
  // The loaded content holds the image's modules plus the sample logs, and reports the image's
  // band as 4.
  auto content = LoadInitialContent(dir + "/s.bin", &error);
  ASSERT_TRUE(content) << error;
  ModuleSet expected = ModulesOf(image);
  FillSampleLogs(expected);
  ASSERT_EQ(content->modules, expected);
  ASSERT_EQ(content->imageBand, 4);

  VirtualRadio r(Fast(), content->modules);
  for (int slot : kReadSlots) {
    const Bytes data = ReadTransfer(r, uint8_t(slot));
    ASSERT_FALSE(data.empty()) << slot;
    const Bytes module = Decompress(data, SlotSize(slot));
    ConstModuleImage want = expected.slot(slot);
    // std::equal with both ranges also fails when the lengths differ.
    EXPECT_TRUE(std::equal(module.begin(), module.end(), want.begin(), want.end())) << slot;
  }
}

// The sample messages and call records reach the settings image whole.
TEST(RadioAnswers, SampleLogsSurviveTheRead) {
  ModuleSet m;
  FillSampleLogs(m);
  SettingsImage im;
  ConversionContext ctx;
  // A ModuleSet holding only the sample logs is converted, so every value checked below comes from
  // those logs.
  ModulesToImage(m, im, ctx, "0");
  EXPECT_EQ(im.u8(img::kMessages + 2), 3);  // inbox
  EXPECT_EQ(im.u8(img::kMessages + 3), 2);  // outbox
  EXPECT_EQ(im.text(img::kMessageInbox + 116, 512), "收到，马上到");
  EXPECT_EQ(im.text(img::kMessageInbox + 2 * 628 + 116, 512), "状态: 到达现场");
  EXPECT_EQ(im.text(img::kMessageOutbox + 628 + 84, 32), "2024-05-17 09:31:20");
  EXPECT_EQ(im.u8(img::kCallLogCounts), 3);
  EXPECT_EQ(im.u8(img::kCallLogCounts + 1), 2);
  EXPECT_EQ(im.u8(img::kCallLogCounts + 2), 1);
  EXPECT_EQ(im.text(img::kCallLogs + 2 * 100 + 28, 20), "16777215");
  EXPECT_EQ(im.u32(img::kCallLogs + 2 * img::kCallLogListStride + 4), 1u);
}

// The DR answer as the tool reads it: unescaped, FF 02 "DR", packet number at 16,
// chunk length at 20, the chunk from 24, then the check sequence.
TEST(RadioAnswers, DataReplyLayout) {
  ModuleSet m;
  uint32_t x = 1;
  // A linear congruential sequence fills slot 6; taking bits from 16 up avoids the short cycles of
  // its low bits, so the data barely compresses.
  for (uint8_t& b : m.slot(6)) {  // random bytes: hardly compressible
    x = x * 1103515245 + 12345;
    b = uint8_t(x >> 16);
  }
  VirtualRadio r(Fast(), m);
  // TransferData is the block the radio serves for a read of slot 6, which the ASSERT requires to
  // span more than two chunks.
  const Bytes& t = r.TransferData(6);
  ASSERT_GT(t.size(), 2 * kChunkSize);
  const uint32_t total = uint32_t(t.size()), count = ChunkCount(total);
  // The first and the last packet are checked; ChunkLength gives the last one's shorter length.
  for (uint32_t k : {0u, count - 1}) {
    const Bytes reply = Ask(r, BuildDataHeader("DR", 6, total, count, k, ChunkLength(total, k), {}));
    auto body = FrameBody(reply);
    ASSERT_TRUE(body);
    const Bytes& b = *body;
    ASSERT_TRUE(HasGoodResidue(b));
    const uint32_t len = ChunkLength(total, k);
    // 24 header bytes, the chunk, then two check bytes.
    ASSERT_EQ(b.size(), 24 + len + 2);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 5), Hex({0xFF, 0x02, 'D', 'R', 6}));
    EXPECT_EQ(GetU32(&b[8]), total);
    EXPECT_EQ(GetU32(&b[12]), count);
    EXPECT_EQ(GetU32(&b[16]), k);
    EXPECT_EQ(GetU32(&b[20]), len);
    // Chunk k must be the transfer data starting at k times kChunkSize.
    EXPECT_TRUE(std::equal(b.begin() + 24, b.end() - 2, t.begin() + k * kChunkSize));
  }
}

// The tool reads the PX length at raw frame bytes 9 to 12; the radio picks an LZ4
// block whose length needs no escaping there.
TEST(RadioAnswers, TransferLengthNeverEscaped) {
  // 40 patterns, with a non-zero byte every fill + 2 positions, give the compressed block many
  // different lengths.
  for (uint32_t fill = 0; fill < 40; ++fill) {
    ModuleSet m;
    ModuleImage s = m.slot(7);
    // A 16-byte reply, the length of the golden PX reply, means no byte of it was escaped.
    for (size_t i = 0; i < s.size(); ++i) s[i] = uint8_t(i % (fill + 2) == 0 ? i * 13 : 0);
    VirtualRadio r(Fast(), m);
    const Bytes reply = Ask(r, BuildShortCommand("PX", 7, 11));
    ASSERT_EQ(reply.size(), 16u);
    // Reading the raw bytes directly, without unescaping, must give the block length.
    const uint32_t raw = GetU32(&reply[9]);
    EXPECT_EQ(raw, r.TransferData(7).size());
    // The chosen block still decompresses to the full slot.
    EXPECT_EQ(Decompress(r.TransferData(7), SlotSize(7)).size(), SlotSize(7));
  }
}

class WritePath : public ::testing::Test {
 protected:
  void SetUp() override {
    // A directory named after the test, emptied first, so files from an earlier run cannot satisfy
    // the checks.
    dir_ = ::testing::TempDir() + "/sim_write_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
  }
  // DW packets, SX, then UX with the length, as a write sends them.
  Bytes WriteSlot(VirtualRadio& r, uint8_t slot, const Bytes& data) {
    // OX is answered with an echo of the request.
    EXPECT_EQ(Ask(r, BuildShortCommand("OX", slot, 11)), BuildShortCommand("OX", slot, 11));
    uint32_t k = 0;
    for (const Bytes& p : DataPackets(slot, data)) {
      const uint32_t total = uint32_t(data.size());
      // Each DW packet is acknowledged by a DW header with the same fields and no data.
      EXPECT_EQ(Ask(r, p), BuildDataHeader("DW", slot, total, ChunkCount(total), k, ChunkLength(total, k), {}));
      ++k;
    }
    // The SX reply is not checked.
    Ask(r, BuildShortCommand("SX", slot, 11));
    // The UX reply is returned: an echo of the request on success, ERROR otherwise.
    return Ask(r, BuildShortCommand("UX", slot, uint32_t(data.size())));
  }
  static Bytes ReadFile(const std::string& path) {
    const std::vector<uint8_t> all = test::FileBytes(path);
    return Bytes(all.begin(), all.end());
  }
  std::string dir_;
};

// A whole write: the radio keeps what was sent, and --save leaves each module and
// the settings image made of all seven.
TEST_F(WritePath, SavedModulesEqualWhatWasSent) {
  SimOptions o = Fast();
  o.saveDir = dir_;
  ModuleSet held;
  FillSampleLogs(held);
  VirtualRadio r(o, held);
  const ModuleSet sent = ModulesOf(SampleImage());
  for (int slot : kWriteSlots) {
    const Bytes data = Compress(sent.slot(slot));
    EXPECT_EQ(WriteSlot(r, uint8_t(slot), data), BuildShortCommand("UX", uint8_t(slot), uint32_t(data.size())));
  }
  // settings.bin is written only when DS arrives, not after the last UX.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/settings.bin"));
  Ask(r, BuildShortCommand("DS", 0x0E, 0));

  ModuleSet want = sent;
  FillSampleLogs(want);  // 9 and 11 are never written
  EXPECT_EQ(r.modules(), want);
  for (int slot : kWriteSlots) {
    ConstModuleImage m = sent.slot(slot);
    EXPECT_EQ(ReadFile(dir_ + "/module_" + std::to_string(slot) + ".bin"), Bytes(m.begin(), m.end())) << slot;
  }
  SettingsImage expected;
  expected.setBandCode(4);
  ConversionContext ctx;
  // The expected image is built from all seven modules with band code 4, as the radio builds its
  // own.
  ModulesToImage(want, expected, ctx, "0");
  SettingsImage saved;
  ASSERT_EQ(ReadImageFile(dir_ + "/settings.bin", saved), FileError::None);
  // SettingsImage is compared with == only, hence EXPECT_TRUE.
  EXPECT_TRUE(saved == expected);
  // The modules written are what a later read returns.
  EXPECT_EQ(Decompress(ReadTransfer(r, 0), SlotSize(0)), Bytes(sent.slot(0).begin(), sent.slot(0).end()));
}

// When compression does not fit, the tool sends the module itself.
TEST_F(WritePath, UncompressedModuleAccepted) {
  VirtualRadio r(Fast(), ModuleSet{});
  Bytes raw(SlotSize(4));
  // This pattern hardly compresses; sent whole with a UX length equal to the slot size, it must be
  // stored as it is.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i * 31 + (i >> 5));
  EXPECT_EQ(WriteSlot(r, 4, raw), BuildShortCommand("UX", 4, SlotSize(4)));
  EXPECT_EQ(Bytes(r.modules().slot(4).begin(), r.modules().slot(4).end()), raw);
}

TEST_F(WritePath, UnpackFailuresAnswerErrorAndKeepTheModule) {
  ModuleSet m;
  // One non-zero byte makes the held module differ from an empty one, so a failed unpack that
  // cleared it would show.
  m.slot(2)[0] = 0x55;
  const Bytes good = Compress(m.slot(2));
  ModuleSet shorter;
  // A block that decompresses to one byte less than the slot.
  const Bytes oneShort = Compress(shorter.slot(2).first(SlotSize(2) - 1));
  const struct {
    const char* what;
    Bytes data;
    int skipPacket;
    int lengthDelta;
  } cases[] = {
      {"block one byte short of the slot", oneShort, -1, 0},
      {"garbage", Bytes(300, 0xAB), -1, 0},
      {"UX length differs from the data", good, -1, 1},
  };
  for (const auto& c : cases) {
    VirtualRadio r(Fast(), m);
    for (const Bytes& p : DataPackets(2, c.data)) Ask(r, p);
    // A non-zero lengthDelta makes the UX length disagree with the data received.
    EXPECT_EQ(Ask(r, BuildShortCommand("UX", 2, uint32_t(c.data.size()) + c.lengthDelta)), B("ERROR\r\n")) << c.what;
    // After every failure the radio still holds the module it had.
    EXPECT_EQ(r.modules(), m) << c.what;
  }
  // A packet that never came.
  Bytes big(3000);
  // 3000 bytes give at least three packets; packet 1 is never sent, so UX finds a gap.
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 17);
  VirtualRadio r(Fast(), m);
  auto packets = DataPackets(2, big);
  Ask(r, packets[0]);
  Ask(r, packets[2]);
  EXPECT_EQ(Ask(r, BuildShortCommand("UX", 2, 3000)), B("ERROR\r\n"));
}

TEST_F(WritePath, DataPacketThatDoesNotAddUp) {
  VirtualRadio r(Fast(), ModuleSet{});
  const Bytes chunk(100, 1);
  const struct {
    const char* what;
    Bytes packet;
  } cases[] = {
      {"chunk length beyond the total", BuildDataHeader("DW", 0, 100, 1, 0, 100, ByteView(chunk).first(50))},
      {"packet count wrong", BuildDataHeader("DW", 0, 100, 2, 0, 100, chunk)},
      {"packet number past the count", BuildDataHeader("DW", 0, 100, 1, 1, 100, chunk)},
      {"slot without a module", BuildDataHeader("DW", 5, 100, 1, 0, 100, chunk)},
      {"total larger than any block of the slot", BuildDataHeader("DW", 7, 20000, 20, 0, 1024, Bytes(1024))},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(r, c.packet), B("ERROR\r\n")) << c.what;
}

TEST(RadioPassword, AsksOnceThenLetsTheRestartThrough) {
  SimOptions o = Fast();
  o.password = true;
  VirtualRadio r(o, ModuleSet{});
  auto asks = [&] { return AsksPassword(Ask(r, B("cpsinit\r\n"))); };
  EXPECT_TRUE(asks());
  Ask(r, kXX);  // the tool ends the exchange around the password dialog
  EXPECT_FALSE(asks());
  // Once cpsmode has come, the next XX ends the procedure, and the following cpsinit asks again.
  Ask(r, B("cpsmode\r\n"));
  Ask(r, kXX);  // the procedure is over
  EXPECT_TRUE(asks());

  // Without the password option, cpsinit never asks.
  VirtualRadio open(Fast(), ModuleSet{});
  EXPECT_FALSE(AsksPassword(Ask(open, B("cpsinit\r\n"))));
}

// ---- faults ------------------------------------------------------------------------

// The tool's requests of a read's first steps, numbered 1.. by the radio.
std::vector<Bytes> Requests() {
  // The DR asks for one 582-byte packet, the whole block of an empty slot 0.
  return {B("cpsinit\r\n"), B("cpsmode\r\n"), BuildShortCommand("PX", 0, 11), BuildShortCommand("OX", 0, 11),
          BuildDataHeader("DR", 0, 582, 1, 0, 582, {}), BuildShortCommand("MX", 0, 11)};
}

std::vector<Answer> AnswersTo(const SimOptions& o) {
  VirtualRadio r(o, ModuleSet{});
  std::vector<Answer> out;
  for (const Bytes& q : Requests()) out.push_back(r.Handle(q));
  // After the six requests come "AT 0", never answered, and cpsinit again as request 7.
  out.push_back(r.Handle(B("AT 0\r\n")));
  out.push_back(r.Handle(Requests()[0]));
  return out;
}

TEST(RadioFaults, WhichRepliesAreMissing) {
  // Builds options from Fast with one change applied by set.
  auto opts = [](auto set) {
    SimOptions o = Fast();
    set(o);
    return o;
  };
  const struct {
    const char* what;
    SimOptions o;
    std::vector<bool> answered;  // requests 1..6, AT 0, request 7
  } cases[] = {
      {"no fault", Fast(), {1, 1, 1, 1, 1, 1, 0, 1}},
      {"silent after 3", opts([](SimOptions& o) { o.silentAfter = 3; }), {1, 1, 1, 0, 0, 0, 0, 0}},
      {"silent after 0", opts([](SimOptions& o) { o.silentAfter = 0; }), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"drop 2,5", opts([](SimOptions& o) { o.drop = *RequestSet::Parse("2,5"); }), {1, 0, 1, 1, 0, 1, 0, 1}},
      {"vanish after 4", opts([](SimOptions& o) { o.vanishAfter = 4; }), {1, 1, 1, 1, 0, 0, 0, 0}},
  };
  // silentAfter N answers only the first N requests, drop leaves out the listed numbers but keeps
  // counting, and vanishAfter 4 answers four requests and nothing after.
  for (const auto& c : cases) {
    std::vector<Answer> got = AnswersTo(c.o);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(!got[i].pieces.empty(), c.answered[i]) << c.what << " #" << i;
  }
  std::vector<Answer> v = AnswersTo(opts([](SimOptions& o) { o.vanishAfter = 4; }));
  EXPECT_FALSE(v[2].vanish);
  // The vanish flag rides on the answer to request 4 and not on any earlier one.
  EXPECT_TRUE(v[3].vanish);  // after the reply to request 4
}

TEST(RadioFaults, ErrorAndBadCheckOnChosenReplies) {
  SimOptions o = Fast();
  // ERROR for request 1 and for 5 onward, a spoiled check sequence for requests 3 and 4.
  o.error = *RequestSet::Parse("1,5-");
  o.badCrc = *RequestSet::Parse("3-4");
  std::vector<Answer> got = AnswersTo(o);
  // The PX reply of a radio without faults serves as reference.
  const Bytes normalPx = Joined(AnswersTo(Fast())[2]);
  EXPECT_EQ(Joined(got[0]), B("ERROR\r\n"));
  EXPECT_EQ(Joined(got[1]), B("~%OK~"));
  for (size_t i : {2, 3}) {
    auto body = FrameBody(Joined(got[i]));
    ASSERT_TRUE(body);
    EXPECT_FALSE(HasGoodResidue(*body)) << i;
  }
  // Only the check sequence differs: the PX length still reads.
  EXPECT_EQ(ParsePxModuleLength(Joined(got[2])), ParsePxModuleLength(normalPx));
  const Bytes badPx = Joined(got[2]);
  // The first 13 bytes, everything before the two check bytes and the closing flag, are unchanged.
  EXPECT_EQ(Bytes(badPx.begin(), badPx.begin() + 13), Bytes(normalPx.begin(), normalPx.begin() + 13));
  // Indices 4, 5 and 7 are requests 5, 6 and 7; index 6 is "AT 0", which gets no answer.
  for (size_t i : {4, 5, 7}) EXPECT_EQ(Joined(got[i]), B("ERROR\r\n")) << i;
}

TEST(RadioFaults, NoiseAndPieces) {
  SimOptions o = Fast();
  // Five noise bytes go in front of each reply, which comes in three pieces with 70 ms before the
  // second and the third.
  o.noise = 5;
  o.split = 3;
  o.splitPauseMs = 70;
  const std::vector<Answer> plain = AnswersTo(Fast()), got = AnswersTo(o);
  // Only the six requests are checked: "AT 0" gets no answer to split.
  for (size_t i = 0; i < 6; ++i) {
    const Answer& a = got[i];
    ASSERT_EQ(a.pieces.size(), 3u) << i;
    EXPECT_EQ(a.pieces[0].pauseMs, 0u);
    EXPECT_EQ(a.pieces[1].pauseMs, 70u);
    EXPECT_EQ(a.pieces[2].pauseMs, 70u);
    const Bytes all = Joined(a), want = Joined(plain[i]);
    ASSERT_EQ(all.size(), want.size() + 5) << i;
    EXPECT_TRUE(std::equal(want.begin(), want.end(), all.begin() + 5)) << i;
    // The noise holds no flag byte, so the assembler cannot take it for the start of a frame.
    EXPECT_EQ(std::count(all.begin(), all.begin() + 5, kFlag), 0) << i;
    // The tool's assembly drops the noise and finds the reply.
    FrameAssembler asm_;
    bool done = false;
    // done keeps the result of the last Add, so the frame must be complete only after the final
    // piece.
    for (const Piece& p : a.pieces) done = asm_.Add(p.bytes);
    EXPECT_TRUE(done) << i;
    EXPECT_EQ(Bytes(asm_.frame().begin(), asm_.frame().end()), want) << i;
  }
}

TEST(RadioFaults, ReportedValues) {
  SimOptions o = Fast();
  // bandChar replaces the reported band character, and pxOversize reports one byte more than the
  // slot size.
  o.bandChar = '9';
  o.pxOversize = true;
  VirtualRadio r(o, ModuleSet{});
  EXPECT_EQ(ParseCpsInitReply(Ask(r, B("cpsinit\r\n"))).band, '9');
  EXPECT_EQ(ParsePxModuleLength(Ask(r, BuildShortCommand("PX", 4, 11))), int32_t(SlotSize(4) + 1));
  // pxLength set to 0 makes PX report a length of zero.
  o.pxLength = 0;
  VirtualRadio zero(o, ModuleSet{});
  EXPECT_EQ(ParsePxModuleLength(Ask(zero, BuildShortCommand("PX", 4, 11))), 0);
}

}  // namespace
}  // namespace relvan::sim
