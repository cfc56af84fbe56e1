// Scan lists through the whole round of the window: read from a radio, saved, opened
// again in a new run, written to a radio, against the relvan-sim program; and the
// modules relvan-cli makes of a file against those the window writes of it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "app/app_state.h"
#include "app/main_frame.h"
#include "app/messenger.h"
#include "model/encodings.h"
#include "model/image_file.h"
#include "model/module_layout.h"
#include "model/scan_lists.h"
#include "sim/content.h"
#include "sim/runner.h"
#include "tests/rw/rw_rig.h"
#include "view/ids.h"
#include "view/main_dlg.h"
#include "view/transfer.h"

namespace relvan {
namespace {

using scan::Member;
constexpr uint16_t kA = scan::kKindAnalog, kD = scan::kKindDigital;

// Band 4, five digital channels, a zone, two analog channels and scan lists 1 to 3 with
// members; list 2 has a member whose record is empty (a radio may hold one) and list 3
// only analog members.
SettingsImage ImageWithScanLists() {
  SettingsImage im = test::SampleImage(4);
  AnalogChannelRecord(im, 0).setName("模拟1");
  AnalogChannelRecord(im, 1).setName("Analog 2");
  scan::SetMembers(im, 0, {{kD, 0}, {kD, 3}, {kA, 1}});
  scan::SetMembers(im, 1, {{kD, 4}, {kD, 200}, {kD, 1}});
  scan::SetMembers(im, 2, {{kA, 0}, {kA, 1}});
  for (uint32_t i = 0; i < 3; ++i) im.setU8(scan::ListBase(i) + 2, uint8_t(3 + i));  // dwell time
  scan::RecountListsWithMembers(im);
  return im;
}

// The scan list part of module 0: the count word and the sixteen entries.
QByteArray ScanListPart(const uint8_t* m0) {
  return QByteArray(reinterpret_cast<const char*>(m0 + mod0::kScanListCount),
                    qsizetype(4 + mod0::kScanListEntries * scan_entry::kSize));
}

class ScanListE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    msg_ = std::make_unique<RecordingMessenger>();
    Start();
  }
  void TearDown() override {
    frame_.reset();
    for (auto& s : sims_) s->Stop();
    msg_.reset();
    ResetAppState();
  }

  // A new run of the program: nothing kept beside the image survives.
  void Start() {
    frame_.reset();
    ResetAppState();
    App().exeFolder = dir_.path() + '/';
    App().iniPath = dir_.filePath("DeviroZered.ini");
    frame_ = std::make_unique<CMainFrame>();
    view_ = frame_->view();
    TransferSetup setup;
    setup.folder = dir_.path() + '/';
    setup.runOut = false;
    auto t = MakeTransferProcedures(*view_, setup);
    transfer_ = t.get();
    view_->SetTransferProcedures(std::move(t));
  }

  void Radio(std::vector<std::string> args) {
    args.insert(args.end(), {"--pace", "0"});
    std::string error;
    sims_.push_back(sim::SimProcess::Spawn(args, &error));
    ASSERT_TRUE(sims_.back()) << error;
    SetSelectedPort(QString::fromStdString(sims_.back()->path()));
  }
  void Command(int id, std::optional<QString> path = {}) {
    if (path) msg_->paths.push_back(*path);
    else msg_->answers.push_back(true);
    frame_->Actions(id).front()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !transfer_->Running(); }, 60000));
  }
  // The boxes after the question of a read or a write.
  QStringList Outcome() {
    QStringList t = msg_->texts();
    msg_->clear();
    if (!t.isEmpty() && t.front().startsWith(QStringLiteral("是否要进行"))) t.removeFirst();
    return t;
  }
  QString Folder(const QString& name) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  }
  static QByteArray Slurp(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
  }

  QTemporaryDir dir_;
  std::unique_ptr<RecordingMessenger> msg_;
  std::unique_ptr<CMainFrame> frame_;
  CMainDlg* view_ = nullptr;
  TransferProcedures* transfer_ = nullptr;
  std::vector<std::unique_ptr<sim::SimProcess>> sims_;
};

// A radio's scan lists read, saved, opened after a restart and written reach the next
// radio as they left the first: a file carries no count of configured lists, so the
// count comes from the lists that have members (a count left at 0 would clear them all).
TEST_F(ScanListE2E, ScanListsSurviveReadSaveRestartOpenAndWrite) {
  const QString radioFile = dir_.filePath("radio.bin");
  ASSERT_EQ(WriteImageFile(radioFile.toStdString(), ImageWithScanLists()), FileError::None);
  std::string error;
  const auto radio = sim::LoadInitialContent(radioFile.toStdString(), &error);
  ASSERT_TRUE(radio) << error;
  const QByteArray sent = ScanListPart(std::as_const(radio->modules).slot(0).data());
  ASSERT_EQ(GetU32(std::as_const(radio->modules).slot(0).data() + mod0::kScanListCount), 3u);

  Radio({"--image", radioFile.toStdString()});
  Command(id::kRead);
  ASSERT_EQ(Outcome(), QStringList{QStringLiteral("读取中转台写码数据读取成功!")});
  EXPECT_EQ(App().validScanListCount, 3);
  const QString saved = dir_.filePath("saved.bin");
  Command(id::kFileSave, saved);
  ASSERT_TRUE(Outcome().isEmpty());

  Start();
  EXPECT_EQ(App().validScanListCount, 0);
  Command(id::kFileOpen, saved);
  ASSERT_TRUE(Outcome().isEmpty());
  EXPECT_EQ(App().validScanListCount, 3);
  EXPECT_EQ(scan::Members(App().image, 1), (std::vector<Member>{{kD, 4}, {kD, 200}, {kD, 1}}))
      << "a member whose channel has no name is kept";

  const QString received = Folder("received");
  Radio({"--band", "4", "--save", received.toStdString()});
  Command(id::kWrite);
  ASSERT_EQ(Outcome(), QStringList{QStringLiteral("中转台Relvan数据写频成功!")});
  const QByteArray module0 = Slurp(received + "/module_0.bin");
  ASSERT_GE(module0.size(), qsizetype(mod0::kScanListCount + sent.size()));
  EXPECT_EQ(module0.mid(mod0::kScanListCount, sent.size()), sent);
}

// relvan-cli modules and the window's write make the same modules of one file.
TEST_F(ScanListE2E, CliModulesAndTheWindowsWriteSendTheSameBytes) {
  SettingsImage im = ImageWithScanLists();
  scan::SetMembers(im, 4, {{kD, 2}});  // list 5 after an empty list 4
  scan::RecountListsWithMembers(im);
  for (uint32_t i = 5; i < 40; ++i) {
    DigitalChannelRecord ch(im, i);
    ch.setName("Ch-" + std::to_string(i));
    // Valid BCD words within the band, so the check before a write finds nothing.
    ch.setRx(BcdFromMHz(400.0 + i * 0.0125));
    ch.setTx(BcdFromMHz(405.0 + i * 0.00625));
    ch.set(dch::kTimeSlot, 1);
  }
  im.setText(img::kZones + img::kZoneStride, 32, "Zone 2");
  im.setU32(img::kPrivateContactCount, 1);
  im.setText(img::kPrivateContacts, 16, "Alice");
  const QString file = dir_.filePath("fleet.bin");
  ASSERT_EQ(WriteImageFile(file.toStdString(), im), FileError::None);

  const QString mods = dir_.filePath("mods");
  QProcess cli;
  cli.start(qEnvironmentVariable("RELVAN_BIN_DIR") + "/relvan-cli", {"modules", file, mods});
  ASSERT_TRUE(cli.waitForFinished(60000));
  ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

  Command(id::kFileOpen, file);
  ASSERT_TRUE(Outcome().isEmpty());
  const QString received = Folder("received");
  Radio({"--band", "4", "--save", received.toStdString()});
  Command(id::kWrite);
  ASSERT_EQ(Outcome(), QStringList{QStringLiteral("中转台Relvan数据写频成功!")});
  for (int slot : kWriteSlots) {
    const QByteArray fromCli = Slurp(mods + "/slot" + QString::number(slot) + ".bin");
    EXPECT_FALSE(fromCli.isEmpty()) << slot;
    EXPECT_TRUE(fromCli == Slurp(received + "/module_" + QString::number(slot) + ".bin")) << "slot " << slot;
  }
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(Slurp(mods + "/slot0.bin").constData()) + mod0::kScanListCount),
            5u);
}

// The start-up template and every opened file set the count from their own lists.
TEST_F(ScanListE2E, OpenAndTheStartUpTemplateCountTheirScanLists) {
  struct Case {
    const char* name;
    std::vector<uint32_t> listsWithMembers;
    int count;
  };
  const Case cases[] = {
      {"no list", {}, 0},
      {"lists 1 and 2", {0, 1}, 2},
      {"list 6 only", {5}, 6},
      {"lists 1 and 4", {0, 3}, 4},
  };
  App().validScanListCount = 5;  // a read or the scan list page set it before
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsImage im = test::SampleImage(4);
    for (uint32_t i : c.listsWithMembers) scan::SetMembers(im, i, {{kD, 0}});
    const QString path = dir_.filePath("cps_default_400_470.bin");
    ASSERT_EQ(WriteImageFile(path.toStdString(), im), FileError::None);
    view_->LoadDefaultTemplate();
    EXPECT_EQ(App().validScanListCount, c.count);
    App().validScanListCount = 5;
    Command(id::kFileOpen, path);
    EXPECT_EQ(App().validScanListCount, c.count);
  }
}

}  // namespace
}  // namespace relvan
