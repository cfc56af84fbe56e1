/*
 * Drives WriteProcedure through the test rig against the virtual radio and checks the exact
 * request sequence, progress and status texts, message boxes, timings and the final outcome of
 * each run. WriteRun bundles the image, the module set, the conversion context, the options and a
 * rig whose radio starts with an empty module set, so after a run the radio's modules show only
 * what the write delivered. Converted repeats the conversion the write performs, giving the
 * modules a correct write must leave behind. The cases cover band checks, a silent device, an
 * error answer, the password restart, a missing transfer folder and the option callbacks.
 */
#include "link/write_procedure.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "link/link_texts.h"
#include "rw_rig.h"

namespace relvan {
namespace {

using test::Rig;
using test::SampleImage;
using test::TempDir;

// The rig's radio starts with no modules, unlike the rig's default, so any module found in the
// radio afterwards came from this write.
struct WriteRun {
  TempDir dir;
  SettingsImage image = SampleImage(4);
  ModuleSet modules;
  ConversionContext context;
  WriteOptions options;
  std::unique_ptr<WriteProcedure> write;
  Rig rig;

  explicit WriteRun(sim::SimOptions options = {}, std::string lang = "1")
      : rig(options, ModuleSet(), std::move(lang)) {
    // Setting this byte to 1 gives the write one known change to make: the first test expects the
    // image to hold 0 here after the run.
    image.setU8(0x0007, 1);
  }
  void Run(int64_t limitMs = 120000) {
    // The procedure is created only when Run is called, so a test can first change image, options
    // or the device's settings.
    write = std::make_unique<WriteProcedure>(image, modules, context, FilesIn(dir), options);
    rig.Start(*write);
    rig.Run(limitMs);
  }
  std::vector<std::string> Names() const { return rig.RequestNames(); }
  bool Sent(const std::string& prefix) const {
    const auto n = Names();
    // rfind(prefix, 0) == 0 is a starts-with test: "DW" matches "DW 0 3" but not "UX 4".
    return std::any_of(n.begin(), n.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  }
};

// The modules a write of `image` must leave in the radio.
ModuleSet Converted(SettingsImage image) {
  // List counts are taken from the image before the image is turned into modules; unlike
  // ModulesOf, no sample logs are added, so the result holds only what the conversion yields.
  ConversionContext ctx;
  CountListsFromImage(image, ctx);
  ModuleSet m;
  ImageToModules(image, ctx, m);
  return m;
}

TEST(WriteProcedure, SendsTheFiveModulesUnpacksThemAndRunsOut) {
  WriteRun w;
  const SettingsImage before = w.image;
  w.Run();
  ASSERT_TRUE(w.rig.ex().finished());
  EXPECT_EQ(w.rig.outcome(), Outcome::Succeeded);

  // Handshake first, then for each write slot one OX, one DW per chunk of that slot's compressed
  // length and one SX; after all slots, one UX per slot and finally DS 14.
  std::vector<std::string> want = {"AT 0", "cpsinit", "cpsmode"};
  for (int slot : kWriteSlots) {
    want.push_back("OX " + std::to_string(slot));
    const uint32_t chunks = ChunkCount(uint32_t(w.write->compressedLengths()[size_t(slot)]));
    for (uint32_t n = 0; n < chunks; ++n) want.push_back("DW " + std::to_string(slot) + " " + std::to_string(n));
    want.push_back("SX " + std::to_string(slot));
  }
  for (int slot : kWriteSlots) want.push_back("UX " + std::to_string(slot));
  want.push_back("DS 14");
  EXPECT_EQ(w.Names(), want);

  // The radio unpacked exactly what the image converts to.
  EXPECT_TRUE(w.rig.radio().modules() == Converted(before));
  for (int slot : kWriteSlots) {
    ConstModuleImage got = w.rig.radio().modules().slot(slot), mine = w.modules.slot(slot);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), mine.begin(), mine.end())) << slot;
  }
  // The one change to the image: the recording switch.
  SettingsImage expected = before;
  expected.setU8(0x0007, 0);
  EXPECT_TRUE(w.image == expected);

  // UX carries the length of each slot's transfer data.
  for (const Request& q : w.rig.requests) {
    if (q.kind == Request::Kind::Short && q.command.letters == "UX") {
      // The value field of each UX equals the compressed length the procedure recorded for the
      // slot named in its parameter.
      EXPECT_EQ(int32_t(q.command.value), w.write->compressedLengths()[q.command.param]) << int(q.command.param);
    }
  }

  EXPECT_EQ(w.rig.Messages(),
            std::vector<std::string>{
                "Transmitting station Relvan data writing frequency operation completed successfully!"});
  EXPECT_FALSE(w.rig.portOpen()) << "the answer to DS closes the port";
}

TEST(WriteProcedure, ProgressTextsAndTimings) {
  WriteRun w;
  w.Run();
  const auto ranges = w.rig.All<act::ProgressRange>();
  ASSERT_EQ(ranges.size(), 1u);
  // A single range of 51 is set, and the positions must arrive in exactly this order, ending at
  // the maximum.
  EXPECT_EQ(ranges[0].max, 51);
  std::vector<int> pos;
  for (auto& p : w.rig.All<act::ProgressPos>()) pos.push_back(p.pos);
  std::vector<int> want = {0, 1, 2, 3, 10, 20, 30, 35, 36, 37, 38, 39, 40};
  for (int i = 41; i <= 50; ++i) want.push_back(i);
  want.push_back(51);
  EXPECT_EQ(pos, want);

  const auto texts = w.rig.Statuses();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  // Packet count of slot 0, which fills the "1/%d" in the in-progress text.
  const int count0 = WriteProcedure::PacketCountFor(uint32_t(w.write->compressedLengths()[0]));
  EXPECT_TRUE(has("Write into the transfer station coding data..."));
  EXPECT_TRUE(has(linktext::Format("Writing data from the repeater,the modular 0, 1/%d is in progress!", count0)));
  EXPECT_TRUE(has("Writing data into the repeater,the modular 0/11 is successful!"));
  EXPECT_TRUE(has("Writing data into the repeater,the modular 6/11 is successful!"));
  // The English success texts use the slot number itself, so 0 and 6 appear and 7 must not.
  EXPECT_FALSE(has("Writing data into the repeater,the modular 7/11 is successful!"));
  for (int slot : kWriteSlots)
    EXPECT_TRUE(has("Decompression data module " + std::to_string(slot) + " in the terminal")) << slot;
  EXPECT_TRUE(has("Reloading the relay station...Please do not turn off the power."));
  EXPECT_TRUE(has("Writing data from the repeater, 7 succeed!total of 11 modules"));

  // Each UX gets 500 ms; the success message comes about 22 s after DS.
  for (size_t i = 0; i + 1 < w.rig.requests.size(); ++i) {
    if (Rig::Name(w.rig.requests[i]).rfind("UX", 0) == 0) {
      EXPECT_GE(w.rig.requestTimes[i + 1] - w.rig.requestTimes[i], 500);
    }
  }
  // The time of the last message box is compared with the first DS 14, which must fall in a window
  // of 22000 to 22500 ms.
  const int64_t ds = w.rig.TimeOf("DS 14");
  int64_t shown = -1;
  for (const test::Timed& t : w.rig.log)
    if (std::holds_alternative<act::Message>(t.action)) shown = t.at;
  EXPECT_GE(shown - ds, 22000);
  EXPECT_LE(shown - ds, 22500);
}

TEST(WriteProcedure, RunOutEndsInSuccessEvenWhenDsIsNotAnswered) {
  WriteRun w;
  w.rig.script = [](const Request& q) -> std::optional<Bytes> {
    // An empty reply makes the rig queue nothing, so DS goes unanswered; nullopt lets the virtual
    // radio answer every other request.
    if (q.kind == Request::Kind::Short && q.command.letters == "DS") return Bytes{};
    return std::nullopt;
  };
  w.Run();
  const auto names = w.Names();
  // Six DS sends in all and one time-out box, yet the run still succeeds once the run-out wait
  // ends.
  EXPECT_EQ(std::count(names.begin(), names.end(), "DS 14"), 6) << "DS is resent meanwhile";
  EXPECT_EQ(w.rig.Messages(),
            (std::vector<std::string>{"Com port reading timeout!",
                                      "Transmitting station Relvan data writing frequency operation completed "
                                      "successfully!"}));
  EXPECT_FALSE(w.rig.portOpen());
  int64_t shown = -1;
  for (const test::Timed& t : w.rig.log)
    if (std::holds_alternative<act::Message>(t.action)) shown = t.at;
  EXPECT_GE(shown - w.rig.TimeOf("DS 14"), 22000);
  EXPECT_LE(shown - w.rig.TimeOf("DS 14"), 22500);
  EXPECT_EQ(w.rig.outcome(), Outcome::Succeeded);
}

TEST(WriteProcedure, ChineseTexts) {
  WriteRun w({}, "0");
  w.Run();
  const auto texts = w.rig.Statuses();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("写入 中转台写码数据 中......"));
  EXPECT_TRUE(has("写入中转台写码数据第 1/11 个模块成功!")) << "slot 0 counts as 1";
  EXPECT_TRUE(has("写入中转台写码数据第 4/11 个模块成功!"));
  EXPECT_TRUE(has("终端解压数据模块7中"));
  EXPECT_TRUE(has("写频完成，中转台重启中....请勿关闭CPS和电源"));
  EXPECT_TRUE(has("写入中转台写码数据完成!总共11 个模块"));
  EXPECT_EQ(w.rig.Messages(), std::vector<std::string>{"中转台Relvan数据写频成功!"});
}

TEST(WriteProcedure, WithoutRunOutTheSuccessFollowsTheEndCommand) {
  WriteRun w;
  w.options.runOut = false;
  w.Run();
  EXPECT_EQ(w.rig.outcome(), Outcome::Succeeded);
  int64_t shown = -1;
  for (const test::Timed& t : w.rig.log)
    if (std::holds_alternative<act::Message>(t.action)) shown = t.at;
  // With run-out off there is no long wait: the success box follows the first DS 14 within 300 ms.
  EXPECT_LE(shown - w.rig.TimeOf("DS 14"), 300);
}

TEST(WriteProcedure, BandMustMatchTheImage) {
  struct Case {
    uint8_t device, image;
    bool written;
  };
  // Matching bands (2/2, 0/0) are written; mismatches (2 against 4, 4 against 0) stop after
  // cpsinit with DS 14 then AT 1, send no DW and unpack nothing.
  for (const Case& c : {Case{2, 2, true}, Case{0, 0, true}, Case{2, 4, false}, Case{4, 0, false}}) {
    sim::SimOptions o;
    o.band = c.device;
    WriteRun w(o);
    w.image.setBandCode(c.image);
    w.options.runOut = false;
    w.Run();
    const std::string name = std::to_string(c.device) + "/" + std::to_string(c.image);
    if (c.written) {
      EXPECT_EQ(w.rig.outcome(), Outcome::Succeeded) << name;
      continue;
    }
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"AT 0", "cpsinit", "DS 14", "AT 1"})) << name;
    EXPECT_EQ(w.rig.Messages(),
              std::vector<std::string>{
                  "The writing frequency range does not match the frequency band range of the machine!"})
        << name;
    // Rearranged, this requires the last logged action to come no later than 200 ms after AT 1.
    EXPECT_GE(w.rig.TimeOf("AT 1") + 100, w.rig.log.back().at - 100);
    EXPECT_FALSE(w.Sent("DW")) << name;
    EXPECT_EQ(w.rig.radio().unpackedSlots().size(), 0u);
  }
}

TEST(WriteProcedure, UnknownBandSendsDs) {
  sim::SimOptions o;
  // A band character with no known range gives its own message; DS is sent and the port ends
  // closed.
  o.bandChar = 'x';
  WriteRun w(o);
  w.Run();
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"AT 0", "cpsinit", "DS 14"}));
  EXPECT_EQ(w.rig.Messages(), std::vector<std::string>{"Inconsistent frequency range!"});
  EXPECT_FALSE(w.rig.portOpen());
}

TEST(WriteProcedure, NeverSendsSlotsNineAndEleven) {
  WriteRun w;
  w.options.runOut = false;
  w.Run();
  for (const Request& q : w.rig.requests) {
    // Data packets carry the slot in data.slot and short commands in their parameter, except DS,
    // whose 14 is not a slot; other kinds give -1 and always pass.
    const int slot = q.kind == Request::Kind::Data ? q.data.slot
                     : q.kind == Request::Kind::Short && q.command.letters != "DS" ? q.command.param
                                                                                   : -1;
    EXPECT_TRUE(slot != 9 && slot != 11) << Rig::Name(q);
  }
}

TEST(WriteProcedure, SilentDeviceGetsDsAndTheTimeout) {
  // Answers "cpsinit" and "cpsmode", then nothing.
  sim::SimOptions o;
  o.silentAfter = 2;
  WriteRun silent(o);
  silent.Run(90000);
  const auto names = silent.Names();
  // OX 0 is sent six times in all before the run stops retrying it.
  EXPECT_EQ(std::count(names.begin(), names.end(), "OX 0"), 6);
  EXPECT_EQ(names.back(), "DS 14");
  // DS gets the attempts OX left over (none): one send, then its own time-out.
  EXPECT_EQ(std::count(names.begin(), names.end(), "DS 14"), 1);
  EXPECT_EQ(silent.rig.Messages(),
            (std::vector<std::string>{"Com port reading timeout!", "Com port reading timeout!"}));
  EXPECT_FALSE(silent.rig.portOpen()) << "DS unanswered: the port closes after its time-outs";
  // Even with the port closed by the DS time-outs, the outcome is failure.
  EXPECT_EQ(silent.rig.outcome(), Outcome::Failed);
}

TEST(WriteProcedure, ErrorAnswerStops) {
  sim::SimOptions o;
  o.error = *sim::RequestSet::Parse("4");  // the first DW of slot 0
  WriteRun w(o);
  w.Run();
  EXPECT_EQ(w.rig.Messages(), std::vector<std::string>{"ERROR"});
  // AT 0, cpsinit, cpsmode, OX 0 and the first DW: the run stops at the error answer to the fifth
  // request and leaves the port open.
  EXPECT_EQ(w.rig.requests.size(), 5u);
  EXPECT_TRUE(w.rig.portOpen());
  EXPECT_EQ(w.rig.outcome(), Outcome::Failed);
}

TEST(WriteProcedure, PasswordEndsWithDsAndStartsAgain) {
  sim::SimOptions o;
  o.password = true;
  WriteRun w(o);
  w.options.runOut = false;
  // The dialog answers "9"; the first run only ends with DS and marks a restart, which the rig
  // performs on a new exchange.
  w.rig.password = "9";
  w.Run();
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"AT 0", "cpsinit", "DS 14"}));
  ASSERT_TRUE(w.write->restartPending());
  EXPECT_TRUE(w.rig.All<act::MachineInfo>().empty()) << "the asking answer is not read for the band";
  w.rig.Restart(*w.write);
  w.rig.Run();
  EXPECT_EQ(w.rig.outcome(), Outcome::Succeeded);
  const auto names = w.Names();
  // The second run's requests follow the three of the first run, so its handshake starts at index
  // 3.
  EXPECT_EQ(names[3], "AT 0");
  EXPECT_EQ(names[4], "cpsinit");
  EXPECT_EQ(names[5], "cpsmode");
  EXPECT_EQ(w.rig.radio().unpackedSlots().size(), 5u);
}

TEST(WriteProcedure, PasswordDialogClosedSendsDs) {
  sim::SimOptions o;
  o.password = true;
  WriteRun w(o);
  // rig.password stays unset, which answers the dialog as closed: DS is sent, no restart is marked
  // and no message appears.
  w.Run();
  EXPECT_EQ(w.Names(), (std::vector<std::string>{"AT 0", "cpsinit", "DS 14"}));
  EXPECT_FALSE(w.write->restartPending());
  EXPECT_TRUE(w.rig.Messages().empty());
}

TEST(WriteProcedure, MissingTransferFolderStopsBeforeAnyPacket) {
  WriteRun w;
  // The folder is never created, so the module file cannot be written; the three messages come in
  // this order after only AT 0.
  w.write = std::make_unique<WriteProcedure>(w.image, w.modules, w.context,
                                             ModuleFilePaths{w.dir.path() + "/missing/"}, w.options);
  w.rig.Start(*w.write);
  w.rig.Run();
  const std::string path = w.dir.path() + "/missing/AdDataTmp_Write.bin";
  EXPECT_EQ(w.rig.Messages(), (std::vector<std::string>{"Failed to create file!", "读取写码文件 " + path + " 错误!",
                                                         path + " not found!"}));
  EXPECT_EQ(w.Names(), std::vector<std::string>{"AT 0"});
  EXPECT_TRUE(w.rig.portOpen()) << "the port stays open";
}

TEST(WriteProcedure, CommitsPagesAndTakesTheListCountsBeforeConverting) {
  WriteRun w;
  w.options.runOut = false;
  int commits = 0;
  // commitPages is counted; listCounts overrides the counts, keeping two digital channels and one
  // zone.
  w.options.commitPages = [&] { ++commits; };
  // The view's list holds two channels although the image names five.
  w.options.listCounts = [](ConversionContext& ctx) {
    ctx.digitalChannelCount = 2;
    ctx.zoneCount = 1;
  };
  w.Run();
  EXPECT_EQ(commits, 5) << "once per module file";
  EXPECT_EQ(w.context.digitalChannelCount, 2u);
  SettingsImage fewer = w.image;
  // The expected modules come from the image with channels 2 to 4 cleared, matching the
  // two-channel count given above.
  for (uint32_t i = 2; i < 5; ++i) DigitalChannelRecord(fewer, i).clear();
  EXPECT_TRUE(w.rig.radio().modules() == Converted(fewer));
}

TEST(WriteProcedure, BeforeSendRunsOnceBeforeTheFirstModuleWithTheImageSent) {
  struct Case {
    const char* what;
    bool password;
    uint8_t deviceBand;
    int calls;
  } cases[] = {
      {"plain write", false, 4, 1},
      {"after the password restart", true, 4, 1},
      {"band mismatch: nothing is sent", false, 2, 0},
  };
  for (const Case& c : cases) {
    sim::SimOptions o;
    o.password = c.password;
    // A device band of 2 against the image's band 4 gives the mismatch case, in which beforeSend
    // must not run.
    o.band = c.deviceBand;
    o.software = "SW 7.1";
    WriteRun w(o);
    w.options.runOut = false;
    w.rig.password = "9";
    int calls = 0;
    size_t requestsAtCall = 0;
    std::unique_ptr<SettingsImage> seen;
    std::string software;
    // Records the number of calls, how many requests the device had read by then, a copy of the
    // image handed over and the software text.
    w.options.beforeSend = [&](const SettingsImage& im, const DeviceInfo& info) {
      ++calls;
      requestsAtCall = w.rig.requests.size();
      seen = std::make_unique<SettingsImage>(im);
      software = info.software;
    };
    w.Run();
    // Only the password case marks a restart; the second run is the one that converts and sends.
    if (w.write->restartPending()) {
      w.rig.Restart(*w.write);
      w.rig.Run();
    }
    EXPECT_EQ(calls, c.calls) << c.what;
    if (c.calls == 0) continue;
    EXPECT_EQ(w.rig.outcome(), Outcome::Succeeded) << c.what;
    // Called on the answer to "cpsinit": no module data had gone out yet.
    for (size_t i = 0; i < requestsAtCall; ++i) EXPECT_NE(Rig::Name(w.rig.requests[i]).substr(0, 2), "DW") << c.what;
    ASSERT_TRUE(seen);
    EXPECT_TRUE(*seen == w.image) << c.what << ": the image handed over is the one converted and sent";
    EXPECT_TRUE(w.rig.radio().modules() == Converted(*seen)) << c.what;
    // substr(0, 6) compares only the first six characters, the length of "SW 7.1", so anything the
    // device appends is ignored.
    EXPECT_EQ(software.substr(0, 6), "SW 7.1") << c.what;
  }
}

}  // namespace
}  // namespace relvan
