// End to end: the window's read and write through the real port (io/, QSerialPort)
// on a pseudo-terminal, against the relvan-sim program with its faults.
//
// Time-outs: where a test needs the device to stay silent, the procedures get a
// wall clock that runs ten times as fast (FastClock). Time-outs compare whole
// seconds of the wall clock, so the 5 s of a read request pass in about half a
// second; pauses and reply timers keep real time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <algorithm>
#include <QtTest/QTest>

#include "app/app_state.h"
#include "app/main_frame.h"
#include "app/messenger.h"
#include "link/clock.h"
#include "model/backup.h"
#include "model/identity.h"
#include "model/encodings.h"
#include "model/image_file.h"
#include "model/messages.h"
#include "pages/machine_info_page.h"
#include "sim/content.h"
#include "sim/runner.h"
#include "tests/rw/rw_rig.h"
#include "view/dlg_fleet_write.h"
#include "view/ids.h"
#include "view/main_dlg.h"
#include "view/transfer.h"

// Failure messages show texts as texts.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace relvan {
namespace {

class FastClock : public Clock {
 public:
  FastClock() : base_(QDateTime::currentMSecsSinceEpoch()) { elapsed_.start(); }
  int64_t NowMs() const override { return base_ + 10 * elapsed_.elapsed(); }
  int64_t MonotonicMs() const override { return elapsed_.elapsed(); }
  LocalTime LocalNow() const override { return UtcTimeOf(NowMs()); }

 private:
  int64_t base_;
  QElapsedTimer elapsed_;
};

// A settings file with enough varied content that module 0 takes several packets.
SettingsImage RichImage(uint8_t band = 4) {
  SettingsImage im = test::SampleImage(band);
  for (uint32_t i = 5; i < 120; ++i) {
    DigitalChannelRecord ch(im, i);
    ch.setName("Ch-" + std::to_string(i * 7919 % 100000));
    // Valid BCD words within the band, so the check before a write finds nothing.
    ch.setRx(BcdFromMHz(400.0 + i * 0.0125));
    ch.setTx(BcdFromMHz(405.0 + i * 0.00625));
  }
  return im;
}

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

class E2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ResetAppState();
    App().exeFolder = dir_.path() + '/';
    App().iniPath = dir_.filePath("DeviroZered.ini");
    msg_ = std::make_unique<RecordingMessenger>();
    frame_ = std::make_unique<CMainFrame>();
    view_ = frame_->view();
    setup_.folder = dir_.path() + '/';
    setup_.runOut = false;
    setup_.askPassword = [this]() -> std::optional<QString> {
      ++passwordAsked_;
      return password_;
    };
  }
  void TearDown() override {
    frame_.reset();
    if (sim_) sim_->Stop();
    msg_.reset();
    ResetAppState();
  }

  // Installs the procedures (after changing setup_).
  void Install() {
    auto t = MakeTransferProcedures(*view_, setup_);
    transfer_ = t.get();
    view_->SetTransferProcedures(std::move(t));
  }
  void UseFastClock() { setup_.clock = &fastClock_; }

  // relvan-sim with `args`, chosen as the port.
  void StartSim(std::vector<std::string> args) {
    std::string error;
    sim_ = sim::SimProcess::Spawn(args, &error);
    ASSERT_TRUE(sim_) << error;
    SetSelectedPort(QString::fromStdString(sim_->path()));
  }
  std::string SampleFile(const SettingsImage& im) {
    const std::string path = dir_.filePath("radio.bin").toStdString();
    EXPECT_EQ(WriteImageFile(path, im), FileError::None);
    return path;
  }
  // The image a whole read from a radio started with --image `file` must leave.
  static SettingsImage ReadResult(const std::string& file) {
    std::string error;
    auto content = sim::LoadInitialContent(file, &error);
    SettingsImage im;
    im.setBandCode(content->imageBand.value_or(4));
    ConversionContext ctx;
    ModulesToImage(content->modules, im, ctx, "0");
    // The identity page reloads with the others and writes what its every load writes.
    PrepareIdentityForInit(im);
    NormaliseIdentityOnLoad(im, false);
    // So does the lone worker page.
    msgs::NormaliseLoneWorker(im);
    return im;
  }

  void Read() {
    if (!transfer_) Install();
    msg_->answers.push_back(true);
    frame_->Actions(id::kRead).front()->trigger();
    Wait();
  }
  void Write() {
    if (!transfer_) Install();
    msg_->answers.push_back(true);
    frame_->Actions(id::kWrite).front()->trigger();
    Wait();
  }
  void Wait(int ms = 60000) { ASSERT_TRUE(QTest::qWaitFor([&] { return !transfer_->Running(); }, ms)); }

  // Message boxes after the question.
  QStringList Messages() const {
    QStringList t = msg_->texts();
    if (!t.isEmpty() && t.front().startsWith(QStringLiteral("是否要进行"))) t.removeFirst();
    return t;
  }
  QString Edit(int id) const { return view_->Page(PageId::Screen10)->findChild<QLineEdit*>(QString::number(id))->text(); }
  bool CommandsEnabled() const {
    return frame_->Actions(id::kRead).front()->isEnabled() && frame_->Actions(id::kWrite).front()->isEnabled();
  }

  // A read that stops early: the image stays as it was, the commands are usable again.
  // `message` is the first box shown (or, with `prefix`, how it begins).
  void ExpectReadFails(const std::vector<std::string>& simArgs, const QString& message, bool prefix = false) {
    StartSim(simArgs);
    const SettingsImage before = App().image;
    Read();
    ASSERT_FALSE(Messages().isEmpty());
    if (prefix)
      EXPECT_TRUE(Messages().front().startsWith(message)) << Messages().front().toStdString();
    else
      EXPECT_EQ(Messages().front(), message);
    EXPECT_TRUE(App().image == before) << "a read that stops early leaves the image as it was";
    EXPECT_TRUE(CommandsEnabled());
    EXPECT_EQ(view_->ProgressBar()->value(), view_->ProgressBar()->minimum()) << "the bar is empty again";
  }

  QTemporaryDir dir_;
  std::unique_ptr<RecordingMessenger> msg_;
  std::unique_ptr<CMainFrame> frame_;
  CMainDlg* view_ = nullptr;
  TransferSetup setup_;
  TransferProcedures* transfer_ = nullptr;
  FastClock fastClock_;
  std::unique_ptr<sim::SimProcess> sim_;
  std::optional<QString> password_;
  int passwordAsked_ = 0;
};

TEST_F(E2E, ReadFillsThePagesTheTreeAndTheMachineInformation) {
  const SettingsImage radio = RichImage(2);
  const std::string file = SampleFile(radio);
  StartSim({"--image", file, "--hardware", "7", "--software", "E2E-SW 2.1"});
  Read();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取中转台写码数据读取成功!")});
  EXPECT_TRUE(App().image == ReadResult(file));
  EXPECT_EQ(App().image.bandCode(), 2);

  // The tree holds the channels and the zone of the radio.
  QTreeWidgetItem* digital = view_->TopNode(node::kDigital);
  ASSERT_EQ(digital->childCount(), 120);
  EXPECT_EQ(digital->child(0)->text(0), QStringLiteral("信道1"));
  EXPECT_EQ(digital->child(119)->text(0), Q("Ch-" + std::to_string(119 * 7919 % 100000)));
  EXPECT_EQ(App().digitalChannels.size(), 120);
  ASSERT_EQ(view_->TopNode(node::kZones)->childCount(), 1);
  EXPECT_EQ(view_->TopNode(node::kZones)->child(0)->text(0), QStringLiteral("区域A"));

  EXPECT_EQ(Edit(1070), "350-400MHz");
  EXPECT_EQ(Edit(1071), "");
  EXPECT_EQ(Edit(1072), "7");
  EXPECT_EQ(Edit(1073), "E2E-SW 2.1" + QString(16, ' '));
  EXPECT_EQ(view_->ProgressBar()->value(), view_->ProgressBar()->maximum());
  EXPECT_EQ(frame_->StatusText(), QStringLiteral("端口已关闭!"));
  EXPECT_TRUE(CommandsEnabled());
}

TEST_F(E2E, TransferFilesLiveInAPrivateRunFolderAndGoWithTheRun) {
  // The program's own choice: a folder of the run inside the per-user scratch folder.
  qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
  setup_.folder.clear();
  const QString scratch = dir_.filePath("cache/Relvan");
  StartSim({});
  Install();
  msg_->answers.push_back(true);
  frame_->Actions(id::kRead).front()->trigger();
  // While the read runs the files are there, in a folder only the user may enter.
  QString runFolder;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QStringList runs = QDir(scratch).entryList({"relvan-*"}, QDir::Dirs);
        if (!runs.isEmpty() && QFile::exists(scratch + "/" + runs.front() + "/AdDataTmp.bin"))
          runFolder = scratch + "/" + runs.front();
        return !runFolder.isEmpty();
      },
      20000));
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(runFolder).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  Wait();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取中转台写码数据读取成功!")});
  EXPECT_TRUE(QDir(scratch).isEmpty()) << "the run folder is removed with its files";

  // A scratch folder others may enter is refused before the port opens.
  ASSERT_EQ(chmod(QFile::encodeName(scratch).constData(), 0777), 0);
  msg_->boxes.clear();
  Read();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages().front().startsWith(QStringLiteral("无法使用传输文件的文件夹: ") + scratch + ": "))
      << Messages().front().toStdString();
  EXPECT_TRUE(QDir(scratch).isEmpty());
  EXPECT_TRUE(CommandsEnabled());
  qunsetenv("XDG_CACHE_HOME");
}

// A user who leaves each message box open for a while; what the status bar says then.
class SlowMessenger : public RecordingMessenger {
 public:
  std::function<QString()> status;
  QStringList statusWhileOpen;
  void Message(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) override {
    RecordingMessenger::Message(owner, text, caption, icon);
    QTest::qWait(600);
    statusWhileOpen << status();
  }
};

TEST_F(E2E, TheEndCommandClosesThePortWhileTheSuccessBoxIsOpen) {
  msg_.reset();
  auto slow = std::make_unique<SlowMessenger>();
  slow->status = [this] { return frame_->StatusText(); };
  SlowMessenger* s = slow.get();
  msg_ = std::move(slow);
  StartSim({});
  Read();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取中转台写码数据读取成功!")});
  ASSERT_EQ(s->statusWhileOpen.size(), 1);
  EXPECT_EQ(s->statusWhileOpen[0], QStringLiteral("端口已关闭!"));
}

TEST_F(E2E, WriteDeliversImageToModules) {
  const QString save = dir_.filePath("saved");
  ASSERT_TRUE(QDir().mkpath(save));
  StartSim({"--band", "4", "--save", save.toStdString()});
  App().image = RichImage(4);
  App().image.setU8(0x0007, 1);
  view_->ReloadAllPages();
  SettingsImage before = App().image;
  Write();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("中转台Relvan数据写频成功!")});
  ConversionContext ctx;
  ctx.digitalChannelCount = uint32_t(App().digitalChannels.size());
  ctx.zoneCount = uint32_t(App().zones.size());
  ModuleSet want;
  ImageToModules(before, ctx, want);
  for (int slot : kWriteSlots) {
    QFile f(save + "/module_" + QString::number(slot) + ".bin");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << slot;
    const QByteArray got = f.readAll();
    const ConstModuleImage w = want.slot(slot);
    EXPECT_EQ(got, QByteArray(reinterpret_cast<const char*>(w.data()), qsizetype(w.size()))) << slot;
  }
  EXPECT_EQ(App().image.u8(0x0007), 0) << "the one byte a write changes";
  EXPECT_TRUE(QFile::exists(save + "/settings.bin"));
  EXPECT_EQ(view_->ProgressBar()->value(), 51);
  EXPECT_TRUE(CommandsEnabled());
}

TEST_F(E2E, ReadWithAPassword) {
  const std::string file = SampleFile(RichImage());
  StartSim({"--image", file, "--password"});
  password_ = "4321";
  Read();
  EXPECT_EQ(passwordAsked_, 1);
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取中转台写码数据读取成功!")});
  EXPECT_TRUE(App().image == ReadResult(file));
  EXPECT_EQ(view_->findChild<QLineEdit*>("1404")->text(), "4321");
}

TEST_F(E2E, PasswordRefusedEndsTheRead) {
  StartSim({"--password"});
  const SettingsImage before = App().image;
  Read();
  EXPECT_EQ(passwordAsked_, 1);
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(App().image == before);
}

// ---- line trouble the procedures ride out

// Noise, replies in pieces, a lost reply and a corrupted one: each read still ends
// with the radio's whole configuration (a lost reply is asked for again after the
// time-out, which the fast clock shortens).
TEST_F(E2E, ReadRidesOutLineTrouble) {
  struct Case {
    const char* name;
    std::vector<std::string> faults;
  } cases[] = {
      {"noise before every reply", {"--noise", "7"}},
      {"every reply in pieces", {"--split", "3", "--split-pause", "20"}},
      {"one reply lost", {"--drop", "7"}},
      {"one reply with a corrupted check sequence", {"--bad-crc", "8"}},
  };
  const std::string file = SampleFile(RichImage());
  const SettingsImage expected = ReadResult(file);
  UseFastClock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"--image", file, "--pace", "0"};
    args.insert(args.end(), c.faults.begin(), c.faults.end());
    StartSim(args);
    msg_->boxes.clear();
    App().image = SettingsImage();
    // A blank start, shown by the pages (which store what they show before the read):
    // nothing to save before the read.
    view_->ReloadAllPages();
    view_->MarkClean({}, {});
    Read();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取中转台写码数据读取成功!")});
    EXPECT_TRUE(App().image == expected);
    sim_->Stop();
    sim_.reset();
  }
}

// ---- the failure rows

TEST_F(E2E, NoPortChosen) {
  Install();
  frame_->Actions(id::kRead).front()->trigger();
  EXPECT_TRUE(msg_->texts().isEmpty()) << "grayed without a port";
  // Reached anyway, the open refuses.
  msg_->answers.push_back(true);
  view_->OnReadCommand();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Messages().isEmpty(); }, 2000));
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("请选择通信端口!")});
  EXPECT_FALSE(transfer_->Running());
}

TEST_F(E2E, NoAnswer) {
  UseFastClock();
  ExpectReadFails({"--silent-after", "0"}, QStringLiteral("通信端口读写超时!"));
  EXPECT_EQ(frame_->StatusText(), QStringLiteral("端口已关闭!"));
}

TEST_F(E2E, CorruptedCheckSequence) {
  ExpectReadFails({"--bad-crc", "1-"}, QStringLiteral("返回命令无法识别!"));
}

TEST_F(E2E, DeviceAnswersError) {
  ExpectReadFails({"--error", "5"}, QStringLiteral("ERROR"));
  EXPECT_EQ(Messages().size(), 1);
  // The port stayed open; the next read closes and opens it again and succeeds.
  msg_->clear();
  Read();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取中转台写码数据读取成功!")});
}

TEST_F(E2E, UnknownBandCharacter) {
  ExpectReadFails({"--band-char", "9", "--software", "X1"}, QStringLiteral("频率范围不一致!"));
  EXPECT_EQ(Edit(1070), "") << "the band field is left alone";
  EXPECT_EQ(Edit(1073).trimmed(), "X1") << "the versions are shown whatever the band";
}

TEST_F(E2E, ModuleLengthTooLarge) {
  ExpectReadFails({"--px-oversize"},
                  QStringLiteral("串口获取终端模块长度大于写频软件长度,模块0失败,停止写频"));
}

TEST_F(E2E, PortVanishes) {
  ExpectReadFails({"--vanish-after", "6"}, QStringLiteral("通信端口已断开!"));
  EXPECT_EQ(Messages().size(), 1);
}

TEST_F(E2E, DecompressionFailsAndTheReadGoesOn) {
  // PX reports one byte: the tool asks for one packet and gets only the radio's first
  // chunk of module 0, which does not decode to the slot size.
  const std::string file = SampleFile(RichImage());
  StartSim({"--image", file, "--px-length", "1"});
  Read();
  const QStringList m = Messages();
  ASSERT_GE(m.size(), 2);
  EXPECT_EQ(m.front(), QStringLiteral("读取模块 iModular:0"));
  EXPECT_EQ(msg_->boxes[1].caption, QStringLiteral("解压长度不相等，缺少相关字节"));
  EXPECT_EQ(msg_->boxes[1].icon, MsgIcon::Error);
  EXPECT_EQ(m.back(), QStringLiteral("读取中转台写码数据读取成功!"));
}

TEST_F(E2E, MissingTransferFiles) {
  setup_.folder = dir_.filePath("missing") + '/';
  StartSim({});
  const SettingsImage before = App().image;
  Read();
  EXPECT_EQ(Messages(), (QStringList{QStringLiteral("创建文件 失败!"), QStringLiteral("AdDataTmp.bin not found!")}));
  EXPECT_TRUE(App().image == before);
  EXPECT_TRUE(CommandsEnabled());
}

TEST_F(E2E, WriteToARadioOfAnotherBand) {
  const QString save = dir_.filePath("saved");
  ASSERT_TRUE(QDir().mkpath(save));
  StartSim({"--band", "2", "--save", save.toStdString()});
  App().image.setBandCode(4);
  Write();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("写频选择频段范围与机器频段范围不一致!")});
  EXPECT_TRUE(QDir(save).entryList(QDir::Files).isEmpty()) << "nothing was written to the radio";
  EXPECT_EQ(Edit(1070), "350-400MHz");
}

TEST_F(E2E, WriteNoAnswer) {
  UseFastClock();
  StartSim({"--silent-after", "2"});
  App().image.setBandCode(4);
  Write();
  EXPECT_EQ(Messages().value(0), QStringLiteral("通信端口读写超时!"));
  EXPECT_TRUE(CommandsEnabled());
}

TEST_F(E2E, WriteDeviceError) {
  StartSim({"--error", "4"});
  App().image.setBandCode(4);
  Write();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("ERROR")});
}

TEST_F(E2E, WriteWithMissingTransferFiles) {
  setup_.folder = dir_.filePath("missing") + '/';
  StartSim({});
  App().image.setBandCode(4);
  Write();
  const QString path = dir_.filePath("missing/AdDataTmp_Write.bin");
  EXPECT_EQ(Messages(), (QStringList{QStringLiteral("创建文件 失败!"), "读取写码文件 " + path + " 错误!",
                                     path + " not found!"}));
}

// ---- runs that overlap

TEST_F(E2E, ASecondRunIsRefusedAndTheCommandsFollowThePort) {
  StartSim({});
  Install();
  msg_->answers.push_back(true);
  view_->OnReadCommand();
  ASSERT_TRUE(transfer_->Running());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !CommandsEnabled(); }, 2000)) << "grayed while the port is open";
  // The frame enables them again whenever a menu opens; a start is then refused.
  frame_->UpdateCommandStates();
  msg_->answers.push_back(true);
  frame_->Actions(id::kWrite).front()->trigger();
  msg_->answers.push_back(true);
  view_->OnReadCommand();
  Wait();
  const QString busy = QStringLiteral("读频或写频正在进行中，请等它结束后再试!");
  EXPECT_EQ(msg_->texts().count(busy), 2);
  EXPECT_EQ(msg_->texts().last(), QStringLiteral("读取中转台写码数据读取成功!"));
  EXPECT_TRUE(CommandsEnabled());
}

// ---- automatic backups

class BackupE2E : public E2E {
 protected:
  void SetUp() override {
    E2E::SetUp();
    App().backupFolder = dir_.filePath("backups");
  }
  std::vector<BackupEntry> Backups() const {
    return ListBackups(QFile::encodeName(App().backupFolder).toStdString());
  }
  static QByteArray Bytes(const SettingsImage& im) {
    return QByteArray(reinterpret_cast<const char*>(im.data()), qsizetype(kImageSize));
  }
  static QByteArray Slurp(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(BackupE2E, AReadLeavesOneBackupOfTheImageRead) {
  const std::string file = SampleFile(RichImage(2));
  StartSim({"--image", file, "--software", "V2.03"});
  Read();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取中转台写码数据读取成功!")});
  const std::vector<BackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  const BackupInfo& b = backups[0].info;
  EXPECT_EQ(b.kind, BackupKind::Read);
  EXPECT_EQ(b.port, BackupPortLabel(App().selectedPort.toStdString()));
  EXPECT_EQ(b.band, "350-400");
  EXPECT_EQ(b.version, "V2.03");
  EXPECT_EQ(Slurp(backups[0].path), Bytes(App().image)) << "the backup holds the image read";
  EXPECT_TRUE(App().image == ReadResult(file));
  // The image is what the radio (and the backup) holds: nothing to save.
  EXPECT_FALSE(view_->ImageModified());
  EXPECT_EQ(frame_->DocumentText(), QFileInfo(QString::fromStdString(backups[0].path)).fileName());
}

TEST_F(BackupE2E, AWriteLeavesOneBackupOfWhatWasSent) {
  StartSim({"--band", "4", "--software", "SW 9"});
  App().image = RichImage(4);
  App().image.setU8(0x0007, 1);
  view_->ReloadAllPages();
  Write();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("中转台Relvan数据写频成功!")});
  const std::vector<BackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].info.kind, BackupKind::Write);
  EXPECT_EQ(backups[0].info.version, "SW-9");
  // What was sent: the image as converted (the write clears byte 7).
  EXPECT_EQ(Slurp(backups[0].path), Bytes(App().image));
  EXPECT_EQ(App().image.u8(0x0007), 0);
  EXPECT_FALSE(view_->ImageModified()) << "the radio holds what was written";

  // A write that stops at the band check sends nothing and keeps nothing.
  sim_->Stop();
  StartSim({"--band", "2"});
  Write();
  EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(BackupE2E, ABackupThatCannotBeWrittenStopsNothingAndIsReportedOnce) {
  // A file stands where the backup folder should be.
  {
    QFile blocker(App().backupFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  const std::string file = SampleFile(RichImage(4));
  StartSim({"--image", file});
  Read();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("读取中转台写码数据读取成功!")}) << "no box about the backup";
  EXPECT_TRUE(App().image == ReadResult(file));
  EXPECT_TRUE(frame_->StatusText().startsWith(QStringLiteral("自动备份失败: "))) << frame_->StatusText().toStdString();
  EXPECT_TRUE(frame_->StatusText().contains(App().backupFolder));

  // Switched off: nothing is tried, nothing reported.
  QFile::remove(App().backupFolder);
  App().autoBackup = false;
  frame_->ShowStatusText({});
  Read();
  EXPECT_TRUE(Backups().empty());
  EXPECT_FALSE(frame_->StatusText().startsWith(QStringLiteral("自动备份失败")));
}

// Program > Write To Several Radios keeps a backup per radio as the window's own write
// does, switched off by the same setting; the image the window holds counts as
// written only when the radios were sent it as it is.
TEST_F(BackupE2E, AFleetWriteKeepsABackupPerRadio) {
  std::string error;
  auto second = sim::SimProcess::Spawn({"--pace", "0", "--software", "SW B"}, &error);
  ASSERT_TRUE(second) << error;
  StartSim({"--pace", "0", "--software", "SW A"});
  const std::vector<std::string> ports{sim_->path(), second->path()};
  view_->SetFleetRunOut(false);
  App().image = RichImage(4);
  view_->ReloadAllPages();
  view_->MarkClean({}, {});
  App().image.setU32(ident::kTerminalNumber, 4242);  // an edit not yet saved
  view_->ReloadAllPages();
  ASSERT_TRUE(view_->ImageModified());

  // Opens the dialog, ticks the radios, writes with the first number `first` (empty:
  // each keeps the image's) and closes the dialog again.
  auto fleetWrite = [&](const QString& first) {
    int written = -1;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CDlgFleetWrite*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      for (const std::string& p : ports) dialog->AddPort(Q(p));
      dialog->findChild<QLineEdit*>(QStringLiteral("fleetFirstNumber"))->setText(first);
      if (dialog->StartWrite()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->writer().running(); }, 60000));
        written = dialog->writer().succeededCount();
      }
      dialog->close();
    });
    frame_->Actions(id::kFleetWrite).front()->trigger();
    return written;
  };

  ASSERT_EQ(fleetWrite(QStringLiteral("900")), 2);
  std::vector<BackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 2u);
  std::vector<uint32_t> numbers;
  for (const BackupEntry& e : backups) {
    EXPECT_EQ(e.info.kind, BackupKind::Write);
    SettingsImage kept;
    ASSERT_EQ(ReadImageFile(e.path, kept), FileError::None);
    numbers.push_back(kept.u32(ident::kTerminalNumber));
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<uint32_t>{900, 901}));
  EXPECT_TRUE(view_->ImageModified()) << "no radio holds the window's image as it is";
  EXPECT_EQ(App().image.u32(ident::kTerminalNumber), 4242u);

  // Switched off: nothing kept. The radios get the image as it is: it counts as written.
  App().autoBackup = false;
  ASSERT_EQ(fleetWrite(QString()), 2);
  EXPECT_EQ(Backups().size(), 2u);
  EXPECT_FALSE(view_->ImageModified());
  EXPECT_TRUE(Messages().isEmpty());
  second->Stop();
}

}  // namespace
}  // namespace relvan
