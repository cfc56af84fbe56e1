/*
 * Drives ReadProcedure against the simulated radio in Rig and checks the requests sent, their
 * timing, the help, status, progress and message texts, and the image left behind. ReadRun bundles
 * a temp directory, a band-2 user image, the module set and conversion context the procedure
 * fills, and a Rig built from SimOptions. Tests change the options or install a script that
 * overrides chosen replies, call Run, then inspect the rig's records. Failure cases use
 * ExpectUnchanged to show that a stopped read leaves the image, the modules and the context as
 * they were. The last tests cover DeviceQuery, BandRangeText and the packet counts of both
 * procedures.
 */
#include "link/read_procedure.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "link/link_texts.h"
#include "link/procedure_texts.h"
#include "link/write_procedure.h"
#include "rw_rig.h"

namespace relvan {
namespace {

using test::Rig;
using test::SampleImage;
using test::TempDir;

// What a successful read from a radio holding `modules` must leave in the image.
SettingsImage Expected(const ModuleSet& modules, uint8_t band, const std::string& lang = "1") {
  SettingsImage im;
  im.setBandCode(band);
  ConversionContext ctx;
  // lang must match the language the Rig runs the read in, or the group contact type texts differ.
  ModulesToImage(modules, im, ctx, lang);
  return im;
}

// A settings image the user has been editing: band 2, nothing like the radio's.
SettingsImage UserImage() {
  // Band 2 and the renamed channel make this image differ from anything a read of the band-4
  // simulated radio produces, so any change to it is visible.
  SettingsImage im = SampleImage(2);
  DigitalChannelRecord(im, 0).setName("mine");
  im.setU8(0x0007, 1);
  return im;
}

struct ReadRun {
  TempDir dir;
  SettingsImage image = UserImage();
  ModuleSet modules;
  ConversionContext context;
  // read is declared after image, modules and context, so those members are built before read
  // takes references to them.
  ReadProcedure read{image, modules, context, FilesIn(dir)};
  Rig rig;

  explicit ReadRun(sim::SimOptions options = {}) : rig(options) {}
  // limitMs bounds the rig's clock, so a hung exchange ends the test instead of blocking it.
  void Run(int64_t limitMs = 120000) {
    rig.Start(read);
    rig.Run(limitMs);
  }
  // The image, the modules and the conversion values are untouched.
  void ExpectUnchanged() const {
    EXPECT_TRUE(image == UserImage());
    EXPECT_TRUE(modules == ModuleSet());
    EXPECT_EQ(context.validScanListCount, 0);
    EXPECT_FALSE(read.succeeded());
  }
};

TEST(ReadProcedure, FetchesTheSevenModulesInOrderAndReplacesTheImage) {
  ReadRun r;
  // Preset so the check below shows that the read replaces it with the count from module 0.
  r.context.validScanListCount = 3;
  r.Run();
  ASSERT_TRUE(r.rig.ex().finished());
  EXPECT_EQ(r.rig.outcome(), Outcome::Succeeded);

  // The plan: AT 0, "cpsinit" and "cpsmode" once, then PX, OX, DR..., MX per slot, XX.
  std::vector<std::string> want = {"AT 0", "cpsinit", "cpsmode"};
  for (int slot : kReadSlots) {
    want.push_back("PX " + std::to_string(slot));
    want.push_back("OX " + std::to_string(slot));
    // The DR count comes from the length of the device's transfer data for the slot, not from the
    // slot size.
    const uint32_t chunks = ChunkCount(uint32_t(r.rig.radio().TransferData(slot).size()));
    for (uint32_t n = 0; n < chunks; ++n) want.push_back("DR " + std::to_string(slot) + " " + std::to_string(n));
    want.push_back("MX " + std::to_string(slot));
  }
  want.push_back("XX 0");
  EXPECT_EQ(r.rig.RequestNames(), want);

  const SettingsImage expected = Expected(r.rig.radio().modules(), 4);
  EXPECT_TRUE(r.image == expected);
  EXPECT_EQ(r.image.bandCode(), 4);
  EXPECT_TRUE(r.modules == r.rig.radio().modules());
  EXPECT_EQ(r.context.validScanListCount, 0) << "taken from the device's module 0";
  EXPECT_EQ(r.rig.All<act::ImageChanged>().size(), 1u);
  EXPECT_EQ(r.rig.Messages(), std::vector<std::string>{"Reading data from all the repeater succeed!"});
  EXPECT_FALSE(r.rig.portOpen()) << "the answer to XX closes the port";
  EXPECT_EQ(r.rig.Statuses().back(), linktext::PortClosed("1"));
}

TEST(ReadProcedure, HelpStatusAndProgressFollowThePacketPlan) {
  ReadRun r;
  r.Run();
  const auto helps = r.rig.All<act::Help>();
  ASSERT_FALSE(helps.empty());
  EXPECT_EQ(helps[0].title, "Reading frequency");
  EXPECT_EQ(helps[0].prompt, "Read the transponder data being written. And... !");
  EXPECT_EQ(r.rig.Statuses()[0], "Read the transponder data being written. And... !");

  // Slot 0: the range first covers the cleared image's chunks, then the device's length.
  const int first = ReadProcedure::PacketCountFor(SlotSize(0));
  const int real = ReadProcedure::PacketCountFor(uint32_t(r.rig.radio().TransferData(0).size()));
  const auto ranges = r.rig.All<act::ProgressRange>();
  ASSERT_GE(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].max, first);
  EXPECT_EQ(ranges[1].max, real);
  std::vector<int> pos;
  for (auto& p : r.rig.All<act::ProgressPos>()) pos.push_back(p.pos);
  // 0, then "cpsinit" 1, "cpsmode" 2, PX 3, the PX answer 3 again, OX 4, DR 5.., MX.
  std::vector<int> want = {0, 1, 2, 3, 3};
  // For example, real = 8 appends positions 4 (OX) through 8, where the last DR and MX share the
  // range's end.
  for (int i = 3; i < real; ++i) want.push_back(i + 1);
  ASSERT_GE(pos.size(), want.size());
  EXPECT_EQ(std::vector<int>(pos.begin(), pos.begin() + long(want.size())), want);

  const auto texts = r.rig.Statuses();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has(linktext::Format("Reading data from the repeater,the modular 0, 1/%d is in progress!", first)));
  EXPECT_TRUE(has(linktext::Format("Reading data from the repeater,the modular 2, 3/%d is in progress!",
                                   ReadProcedure::PacketCountFor(SlotSize(2)))));
  EXPECT_TRUE(has("The 0 module successfully read the code data written by the turntable! There are 11 modules in "
                  "total, among which 7 modules are used"));
  EXPECT_TRUE(has("The 9 module successfully read the code data written by the turntable! There are 11 modules in "
                  "total, among which 7 modules are used"));
  // No module text for the last slot: the success text follows.
  EXPECT_FALSE(has("The 11 module successfully read the code data written by the turntable! There are 11 modules "
                   "in total, among which 7 modules are used"));
}

TEST(ReadProcedure, ChineseTexts) {
  TempDir dir;
  SettingsImage image;
  ModuleSet modules;
  ConversionContext context;
  ReadProcedure read(image, modules, context, FilesIn(dir));
  Rig rig({}, test::ModulesOf(SampleImage()), "0");
  rig.Start(read);
  rig.Run();
  const auto texts = rig.Statuses();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_EQ(rig.All<act::Help>()[0].title, "读频");
  EXPECT_TRUE(has("读取 中转台写码数据 中......!"));
  EXPECT_TRUE(has(linktext::Format("读取中转台写码数据第 0 个模块，共 %d 包，第 1 包开始传送",
                                   ReadProcedure::PacketCountFor(SlotSize(0)))));
  EXPECT_TRUE(has("读取中转台写码数据第 1 个模块成功!共11个模块，其中使用7个模块")) << "slot 0 counts as 1";
  EXPECT_TRUE(has("读取中转台写码数据第 2 个模块成功!共11个模块，其中使用7个模块"));
  EXPECT_EQ(rig.Messages(), std::vector<std::string>{"读取中转台写码数据读取成功!"});
  // The group contacts of a Chinese read are named "组呼".
  EXPECT_TRUE(image == Expected(rig.radio().modules(), 4, "0"));
}

TEST(ReadProcedure, WaitsAfterThePxAnswerAndBetweenModules) {
  ReadRun r;
  r.Run();
  // Between two requests: the answer's way back and the next 50 ms poll, plus the wait.
  const auto& q = r.rig.requests;
  const auto& at = r.rig.requestTimes;
  // Each gap is the time between two request sends on the rig's clock. A PX answer adds a wait of
  // about 300 ms, and a module boundary adds about 100 ms.
  for (size_t i = 1; i < q.size(); ++i) {
    const std::string prev = Rig::Name(q[i - 1]), cur = Rig::Name(q[i]);
    const int64_t gap = at[i] - at[i - 1];
    if (prev.rfind("PX", 0) == 0) {
      EXPECT_GE(gap, 300) << prev << " -> " << cur;
      EXPECT_LE(gap, 360) << prev << " -> " << cur;
    } else if (prev.rfind("MX", 0) == 0 && cur.rfind("PX", 0) == 0) {
      EXPECT_GE(gap, 100) << prev << " -> " << cur;
      EXPECT_LE(gap, 160) << prev << " -> " << cur;
    } else if (prev != "AT 0") {
      EXPECT_LT(gap, 60) << prev << " -> " << cur << ": the next request follows the answer";
    }
  }
  // The first text command follows AT 0 by at least 100 ms.
  EXPECT_GE(r.rig.TimeOf("cpsinit") - r.rig.TimeOf("AT 0"), 100);
}

TEST(ReadProcedure, BandComesFromTheCpsInitAnswer) {
  struct Case {
    uint8_t deviceBand;
    std::string code;
  };
  for (const Case& c : {Case{0, "0"}, Case{2, "2"}, Case{4, "4"}}) {
    sim::SimOptions o;
    o.band = c.deviceBand;
    o.hardware = 'H';
    o.software = "V2.5";
    ReadRun r(o);
    r.Run();
    ASSERT_TRUE(r.read.succeeded()) << int(c.deviceBand);
    // The band byte at 0x3a8f6 survives the clearing of the image before conversion.
    EXPECT_EQ(r.image.u8(0x3a8f6), c.deviceBand) << "kept through the clear";
    const auto info = r.rig.All<act::MachineInfo>();
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].bandCode, c.code);
    EXPECT_EQ(info[0].hardware, "H");
    // The software text comes back followed by 22 spaces for this four-character version.
    EXPECT_EQ(info[0].software, "V2.5" + std::string(22, ' '));
  }
}

TEST(ReadProcedure, UnknownBandOrNoTextReplyStopsWithXX) {
  struct Case {
    const char* name;
    std::optional<Bytes> answer;  // to "cpsinit"; nothing: the radio's with band character '7'
    bool versionsShown;
  };
  const std::string cpsmode = "~%OK~";
  for (const Case& c : {Case{"band 7", std::nullopt, true},
                        Case{"no ~%", BuildShortCommand("PX", 0, 11), false}}) {
    sim::SimOptions o;
    o.bandChar = '7';
    ReadRun r(o);
    r.rig.script = [&](const Request& q) -> std::optional<Bytes> {
      if (q.kind == Request::Kind::Text && q.text == "cpsinit" && c.answer) return c.answer;
      return std::nullopt;
    };
    r.Run();
    EXPECT_EQ(r.rig.RequestNames(), (std::vector<std::string>{"AT 0", "cpsinit", "XX 0"})) << c.name;
    EXPECT_EQ(r.rig.Messages(), std::vector<std::string>{"Inconsistent frequency range!"}) << c.name;
    EXPECT_FALSE(r.rig.portOpen()) << c.name;
    const auto info = r.rig.All<act::MachineInfo>();
    // Versions are shown only when a text reply arrives, even though its band is refused.
    ASSERT_EQ(info.size(), c.versionsShown ? 1u : 0u) << c.name;
    if (c.versionsShown) {
      EXPECT_EQ(info[0].bandCode, "") << "the band field is left alone";
      EXPECT_EQ(info[0].hardware, "1");
    }
    r.ExpectUnchanged();
  }
}

TEST(ReadProcedure, ModuleLengthOutsideTheSlotStops) {
  struct Case {
    const char* name;
    std::function<void(sim::SimOptions&)> fault;
  };
  for (const Case& c : {Case{"zero", [](sim::SimOptions& o) { o.pxLength = 0; }},
                        Case{"negative", [](sim::SimOptions& o) { o.pxLength = 0x80000000u; }},
                        Case{"slot size + 1", [](sim::SimOptions& o) { o.pxOversize = true; }}}) {
    sim::SimOptions o;
    c.fault(o);
    ReadRun r(o);
    r.Run();
    EXPECT_EQ(r.rig.Messages(), std::vector<std::string>{"串口获取终端模块长度大于写频软件长度,模块0失败,停止写频"})
        << c.name;
    EXPECT_EQ(r.rig.RequestNames(), (std::vector<std::string>{"AT 0", "cpsinit", "cpsmode", "PX 0", "XX 0"}))
        << c.name;
    r.ExpectUnchanged();
  }
}

TEST(ReadProcedure, ModuleOfExactlyTheSlotSizeIsAccepted) {
  // A device that sends slot 7 uncompressed: 10,820 bytes, 11 DR requests.
  ReadRun r;
  const Bytes raw(SlotSize(7), 0x5A);
  r.rig.script = [&](const Request& q) -> std::optional<Bytes> {
    if (q.kind == Request::Kind::Short && q.command.letters == "PX" && q.command.param == 7)
      return BuildShortCommand("PX", 7, SlotSize(7));
    if (q.kind == Request::Kind::Data && q.data.slot == 7) {
      // With SlotSize(7) = 10820 there are 11 chunks; chunk 10 is 10820 - 10 * 1024 = 580 bytes.
      const uint32_t n = q.data.packetNumber, len = ChunkLength(SlotSize(7), n);
      return BuildDataHeader("DR", 7, SlotSize(7), ChunkCount(SlotSize(7)), n, len,
                             ByteView(raw.data() + n * kChunkSize, len));
    }
    return std::nullopt;
  };
  r.Run();
  const auto names = r.rig.RequestNames();
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("DR 7 ", 0) == 0; }),
            11);
  EXPECT_TRUE(std::find(names.begin(), names.end(), "DR 7 10") != names.end());
  const auto dr = std::find_if(r.rig.requests.begin(), r.rig.requests.end(),
                               [](const Request& q) { return Rig::Name(q) == "DR 7 10"; });
  EXPECT_EQ(dr->data.chunkLength, SlotSize(7) - 10 * 1024);
  EXPECT_EQ(dr->data.packetCount, 11u);
  EXPECT_EQ(dr->data.totalLength, SlotSize(7));
  // Raw data is no LZ4 block: the module does not load, the read goes on.
  const auto msgs = r.rig.Messages();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0], "Error reading file content iModular:7");
  EXPECT_EQ(msgs[1], "Reading data from all the repeater succeed!");
  EXPECT_TRUE(r.read.succeeded());
  EXPECT_TRUE(std::all_of(r.modules.slot(7).begin(), r.modules.slot(7).end(), [](uint8_t b) { return b == 0; }));
}

TEST(ReadProcedure, DataReplyWithBadCheckIsRequestedAgain) {
  ReadRun probe;
  probe.Run();
  const auto names = probe.rig.RequestNames();
  // The first DR request is request number (counting from 1, "AT 0" excluded) ...
  const size_t firstDr = size_t(std::find(names.begin(), names.end(), "DR 0 0") - names.begin());

  sim::SimOptions o;
  o.badCrc = *sim::RequestSet::Parse(std::to_string(firstDr));
  ReadRun r(o);
  r.Run();
  EXPECT_TRUE(r.read.succeeded());
  const auto got = r.rig.RequestNames();
  EXPECT_EQ(got[firstDr], "DR 0 0");
  EXPECT_EQ(got[firstDr + 1], "DR 0 0") << "the same request again";
  const auto texts = r.rig.Statuses();
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      linktext::ResendRead("1", 0, 4, ReadProcedure::PacketCountFor(
                                                           uint32_t(r.rig.radio().TransferData(0).size())),
                                           2)),
            texts.end());
  EXPECT_TRUE(r.image == Expected(r.rig.radio().modules(), 4));
}

TEST(ReadProcedure, DataRepliesThatFailTheirChecksSixTimesGiveUp) {
  struct Case {
    const char* name;
    std::function<Bytes(const DataPacket&)> reply;  // to a DR request
  };
  const Case cases[] = {
      {"bad check sequence",
       [](const DataPacket& q) {
         // Flips one bit in the second-to-last byte of an otherwise valid frame.
         Bytes b = BuildDataHeader("DR", q.slot, 100, 1, 0, 100, Bytes(100, 1));
         b[b.size() - 2] ^= 0x01;
         return b;
       }},
      {"packet outside the plan",
       [](const DataPacket& q) { return BuildDataHeader("DR", q.slot, q.totalLength, 1, 9, 10, Bytes(10, 1)); }},
      // Its own count would allow it; the module's plan does not.
      {"packet one past the plan",
       [](const DataPacket& q) {
         return BuildDataHeader("DR", q.slot, q.totalLength, q.packetCount + 1, q.packetCount, 10, Bytes(10, 1));
       }},
      {"chunk above 2048 bytes",
       [](const DataPacket& q) { return BuildDataHeader("DR", q.slot, 3000, 1, 0, 3000, Bytes(3000, 1)); }},
      {"chunk longer than the frame",
       [](const DataPacket& q) { return BuildDataHeader("DR", q.slot, 500, 1, 0, 500, Bytes(100, 1)); }},
      {"other letters", [](const DataPacket& q) { return BuildDataHeader("DW", q.slot, 10, 1, 0, 10, Bytes(10, 1)); }},
      {"too short", [](const DataPacket& q) { return BuildShortCommand("DR", q.slot, 11); }},
  };
  for (const Case& c : cases) {
    ReadRun r;
    r.rig.script = [&](const Request& q) -> std::optional<Bytes> {
      if (q.kind != Request::Kind::Data) return std::nullopt;
      return c.reply(q.data);
    };
    r.Run();
    const auto names = r.rig.RequestNames();
    // The first send and five resends, then the end command.
    EXPECT_EQ(std::count(names.begin(), names.end(), "DR 0 0"), 6) << c.name;
    EXPECT_EQ(names.back(), "XX 0") << c.name;
    EXPECT_EQ(r.rig.Messages(), std::vector<std::string>{"fail to identity back command!"}) << c.name;
    EXPECT_FALSE(std::filesystem::exists(FilesIn(r.dir).read())) << c.name << ": nothing stored";
    r.ExpectUnchanged();
  }
}

TEST(ReadProcedure, SilentDeviceTimesOutAfterSixSends) {
  sim::SimOptions o;
  o.silentAfter = 0;
  ReadRun r(o);
  r.Run(60000);
  const auto names = r.rig.RequestNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "cpsinit"), 6);
  EXPECT_EQ(r.rig.Messages(), std::vector<std::string>{"Com port reading timeout!"});
  EXPECT_FALSE(r.rig.portOpen());
  // Six sends of "cpsinit", 4 to 5 s apart, put the stop between 24 and 31 s.
  EXPECT_GE(r.rig.now(), 24000) << "six sends, 4 to 5 s apart";
  EXPECT_LE(r.rig.now(), 31000);
  r.ExpectUnchanged();
}

TEST(ReadProcedure, ErrorAnswerIsShownAndThePortStaysOpen) {
  sim::SimOptions o;
  // Request 12 counts from 1 and skips "AT 0", as in DataReplyWithBadCheckIsRequestedAgain.
  o.error = *sim::RequestSet::Parse("12");  // a request of a later module
  ReadRun r(o);
  r.Run();
  EXPECT_EQ(r.rig.Messages(), std::vector<std::string>{"ERROR"});
  EXPECT_TRUE(r.rig.portOpen());
  EXPECT_TRUE(r.rig.ex().finished());
  EXPECT_EQ(r.rig.requests.size(), 13u) << "AT 0 and 12 requests: nothing after the error";
  r.ExpectUnchanged();
}

TEST(ReadProcedure, StopInALaterModuleLeavesImageModulesAndBandAsTheyWere) {
  // The device reports band 0; the image has band 2. A stop in slot 9 must not leave
  // band 0 behind, nor any of the modules read so far.
  sim::SimOptions o;
  o.band = 0;
  ReadRun probe(o);
  probe.Run();
  const auto names = probe.rig.RequestNames();
  const size_t px9 = size_t(std::find(names.begin(), names.end(), "PX 9") - names.begin());
  // Drops every request from PX 9 on, so slots 0 to 7 complete before the read times out.
  o.drop = *sim::RequestSet::Parse(std::to_string(px9) + "-");
  ReadRun r(o);
  r.Run();
  EXPECT_EQ(r.rig.Messages(), std::vector<std::string>{"Com port reading timeout!"});
  r.ExpectUnchanged();
  EXPECT_EQ(r.image.bandCode(), 2);
  // received() still holds the modules that came in before the stop, even though modules stays
  // empty.
  ConstModuleImage got = r.read.received().slot(7), want = r.rig.radio().modules().slot(7);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << "slot 7 had come in";
}

TEST(ReadProcedure, PasswordEndsTheExchangeAndStartsAgainOnAReopenedPort) {
  sim::SimOptions o;
  o.password = true;
  ReadRun r(o);
  r.rig.password = "1234";
  r.Run();
  // First run: AT 0, "cpsinit" (asks), the dialog, XX; its answer closes the port.
  EXPECT_EQ(r.rig.RequestNames(), (std::vector<std::string>{"AT 0", "cpsinit", "XX 0"}));
  EXPECT_EQ(r.rig.All<act::Password>().size(), 1u);
  EXPECT_TRUE(r.rig.ex().finished());
  EXPECT_FALSE(r.rig.portOpen());
  // A restart is pending with the entered password; the image and modules are not yet touched.
  ASSERT_TRUE(r.read.restartPending());
  EXPECT_EQ(r.read.password(), "1234");
  r.ExpectUnchanged();

  const size_t before = r.rig.requests.size();
  // Restart runs the read again on a reopened port, and this time the password is accepted.
  r.rig.Restart(r.read);
  r.rig.Run();
  EXPECT_FALSE(r.read.restartPending());
  EXPECT_TRUE(r.read.succeeded());
  const auto names = r.rig.RequestNames();
  EXPECT_EQ(std::vector<std::string>(names.begin() + long(before), names.begin() + long(before) + 4),
            (std::vector<std::string>{"AT 0", "cpsinit", "cpsmode", "PX 0"}));
  // "cpsmode" is sent only in the second run, since the first run ended at "cpsinit".
  EXPECT_EQ(std::count(names.begin(), names.end(), "cpsmode"), 1);
  EXPECT_TRUE(r.image == Expected(r.rig.radio().modules(), 4));
}

// After the password the end command XX must be answered for the read to start
// again; requests count from 1 without "AT 0": cpsinit is 1, XX and its resends 2 to 7.
TEST(ReadProcedure, PasswordRestartOnlyWhenTheEndCommandIsAnswered) {
  struct Case {
    const char* name;
    const char* dropped;
    size_t xxSends;
    bool restart;
    std::vector<std::string> messages;
  } cases[] = {
      {"answered at once", "", 1, true, {}},
      {"answered on the last allowed send", "2-6", 6, true, {}},
      {"never answered", "2-", 6, false, {"Com port reading timeout!"}},
  };
  // Dropping requests 2 to 6 loses the first five XX sends, so only the sixth is answered; "2-"
  // drops them all, and the read times out with no restart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimOptions o;
    o.password = true;
    if (*c.dropped) o.drop = *sim::RequestSet::Parse(c.dropped);
    ReadRun r(o);
    r.rig.password = "1234";
    r.Run();
    const auto names = r.rig.RequestNames();
    EXPECT_EQ(size_t(std::count(names.begin(), names.end(), "XX 0")), c.xxSends);
    EXPECT_EQ(r.rig.Messages(), c.messages);
    EXPECT_TRUE(r.rig.ex().finished());
    EXPECT_FALSE(r.rig.portOpen());
    EXPECT_EQ(r.read.restartPending(), c.restart);
    r.ExpectUnchanged();
  }
}

TEST(ReadProcedure, PasswordDialogClosedEndsTheRead) {
  sim::SimOptions o;
  o.password = true;
  ReadRun r(o);
  r.Run();  // the dialog answers with nothing
  EXPECT_EQ(r.rig.RequestNames(), (std::vector<std::string>{"AT 0", "cpsinit", "XX 0"}));
  EXPECT_TRUE(r.rig.ex().finished());
  EXPECT_FALSE(r.read.restartPending());
  EXPECT_TRUE(r.rig.Messages().empty());
  r.ExpectUnchanged();
}

TEST(ReadProcedure, TransferFilesThatCannotBeWrittenStopTheRead) {
  ReadRun r;
  // The files go into a directory that does not exist, so the read stops before "cpsinit" and
  // never sends XX.
  ReadProcedure read(r.image, r.modules, r.context, ModuleFilePaths{r.dir.path() + "/missing/"});
  r.rig.Start(read);
  r.rig.Run();
  EXPECT_EQ(r.rig.Messages(), (std::vector<std::string>{"Failed to create file!", "AdDataTmp.bin not found!"}));
  EXPECT_EQ(r.rig.RequestNames(), std::vector<std::string>{"AT 0"});
  EXPECT_TRUE(r.rig.portOpen()) << "the port stays open";
  EXPECT_TRUE(r.image == UserImage());
}

TEST(ReadProcedure, LeavesTheTransferFilesOfTheLastModule) {
  ReadRun r;
  r.Run();
  // The temp file is as long as the last slot, 125280 bytes, and the read file holds that slot's
  // transfer data.
  EXPECT_EQ(std::filesystem::file_size(FilesIn(r.dir).temp()), SlotSize(11));
  EXPECT_EQ(ReadWholeFile(FilesIn(r.dir).read()), r.rig.radio().TransferData(11));
}

TEST(DeviceQuery, ReportsBandAndVersionsAndEnds) {
  TempDir dir;
  sim::SimOptions o;
  o.band = 2;
  o.software = "SW-9";
  Rig rig(o);
  DeviceQuery q;
  rig.Start(q);
  rig.Run();
  EXPECT_EQ(rig.RequestNames(), (std::vector<std::string>{"AT 0", "cpsinit", "XX 0"}));
  ASSERT_TRUE(q.deviceInfo());
  EXPECT_EQ(q.deviceInfo()->bandCode, 2);
  EXPECT_EQ(q.deviceInfo()->software.substr(0, 4), "SW-9");
  // Band code 2 maps to the 350-400MHz text.
  EXPECT_EQ(rwtext::BandRangeText(std::to_string(*q.deviceInfo()->bandCode)), "350-400MHz");
  EXPECT_TRUE(q.succeeded());
  EXPECT_EQ(rig.outcome(), Outcome::Succeeded);
  EXPECT_FALSE(rig.portOpen());
}

TEST(ProcedureTexts, BandRangeText) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Surrounding spaces and trailing text do not stop a match on the leading digit; an unknown code
  // or an empty one comes back as it is.
  for (const Case& c : {Case{"0", "136-174MHz"}, Case{" 2 ", "350-400MHz"}, Case{"4x", "400-470MHz"},
                        Case{"7", "7"}, Case{"", ""}})
    EXPECT_EQ(rwtext::BandRangeText(c.in), c.out) << c.in;
}

TEST(ProcedureTexts, PacketCounts) {
  struct Case {
    uint32_t length;
    int read, write;
  };
  // Both counts grow by one for each 1024-byte chunk; the read count is always one above the write
  // count.
  for (const Case& c : {Case{1, 6, 5}, Case{1024, 6, 5}, Case{1025, 7, 6}, Case{2048, 7, 6}, Case{3 * 1024, 8, 7}})
  {
    EXPECT_EQ(ReadProcedure::PacketCountFor(c.length), c.read) << c.length;
    EXPECT_EQ(WriteProcedure::PacketCountFor(c.length), c.write) << c.length;
  }
}

}  // namespace
}  // namespace relvan
