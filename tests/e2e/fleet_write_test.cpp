// Writing one settings image to several virtual radios at once, each with its own
// terminal number and alias: the writer without a window, and the fleet dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "app/app_state.h"
#include "app/messenger.h"
#include "io/fleet_writer.h"
#include "model/backup.h"
#include "model/bytes.h"
#include "model/identity.h"
#include "model/image_file.h"
#include "model/module_image.h"
#include "sim/runner.h"
#include "tests/rw/rw_rig.h"
#include "view/dlg_fleet_write.h"
#include "tests/common/file_bytes.h"

namespace relvan {
namespace {

std::string Slurp(const QString& path) { return test::FileText(path.toStdString()); }

class FleetWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ResetAppState();
    App().languageCode = "1";
    App().image = test::SampleImage();
    App().image.setText(ident::kUnitName, ident::kTextWidth, "Fleet");
  }
  void TearDown() override {
    for (auto& s : sims_) s->Stop();
    ResetAppState();
  }

  // A virtual radio that keeps what it receives in its own folder; its port.
  std::string Radio(const QString& name, std::string link = {}) {
    QDir(dir_.path()).mkpath(name);
    sim::SimOptions o;
    o.paceBaud = 0;
    o.saveDir = dir_.filePath(name).toStdString();
    o.linkPath = std::move(link);
    o.software = "SW 4.2";
    std::string error;
    auto s = sim::SimInstance::Start(o, &error);
    EXPECT_TRUE(s) << error;
    if (!s) return {};
    sims_.push_back(std::move(s));
    return o.linkPath.empty() ? sims_.back()->path() : o.linkPath;
  }
  std::string Module0(const QString& name) const { return Slurp(dir_.filePath(name + "/module_0.bin")); }
  static uint32_t Number(const std::string& m0) { return GetU32(reinterpret_cast<const uint8_t*>(m0.data()) + 0x14c); }
  static std::string Alias(const std::string& m0) {
    const std::string f = m0.substr(0x128, 32);
    return f.substr(0, f.find('\0'));
  }

  FleetWriter::Setup WriterSetup() const {
    FleetWriter::Setup s;
    s.lang = "1";
    s.runOut = false;
    return s;
  }
  static ConversionContext Counts() {
    ConversionContext c;
    CountListsFromImage(App().image, c);
    return c;
  }

  QTemporaryDir dir_;
  std::vector<std::unique_ptr<sim::SimInstance>> sims_;
};

TEST_F(FleetWrite, EachRadioGetsItsOwnIdentityAndAFailedOneCanBeRetried) {
  const std::string a = Radio("a"), b = Radio("b");
  const std::string later = dir_.filePath("later-radio").toStdString();  // no radio there yet
  const PlanResult plan = PlanFromOptions({a, later, b}, "2001", "Unit %i/%n");
  ASSERT_TRUE(plan.ok());

  FleetWriter writer(WriterSetup());
  ASSERT_TRUE(writer.Start(App().image, Counts(), plan.radios));
  EXPECT_FALSE(writer.Start(App().image, Counts(), plan.radios));  // one write at a time
  ASSERT_TRUE(QTest::qWaitFor([&] { return !writer.running(); }, 60000));

  using State = FleetWriter::Row::State;
  ASSERT_EQ(writer.rows().size(), 3u);
  EXPECT_EQ(writer.rows()[0].state, State::Succeeded);
  EXPECT_EQ(writer.rows()[1].state, State::Failed);  // the other two went on regardless
  EXPECT_EQ(writer.rows()[2].state, State::Succeeded);
  EXPECT_EQ(writer.succeededCount(), 2);
  EXPECT_EQ(Number(Module0("a")), 2001u);
  EXPECT_EQ(Alias(Module0("a")), "Unit 1/2001");
  EXPECT_EQ(Number(Module0("b")), 2003u);
  EXPECT_EQ(Alias(Module0("b")), "Unit 3/2003");
  // Nothing else of module 0 differs between the radios.
  std::string ma = Module0("a"), mb = Module0("b");
  ma.replace(0x128, 32, 32, '\0');
  mb.replace(0x128, 32, 32, '\0');
  ma.replace(0x14c, 4, 4, '\0');
  mb.replace(0x14c, 4, 4, '\0');
  EXPECT_TRUE(ma == mb);
  // The image the window holds is not touched by any radio's identity.
  EXPECT_EQ(App().image.u32(ident::kTerminalNumber), test::SampleImage().u32(ident::kTerminalNumber));

  // The radio turns up; only the failed row is written again, with its own number.
  Radio("late", later);
  ASSERT_TRUE(writer.RetryFailed());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !writer.running(); }, 60000));
  EXPECT_EQ(writer.rows()[1].state, State::Succeeded);
  EXPECT_EQ(Number(Module0("late")), 2002u);
  EXPECT_EQ(Alias(Module0("late")), "Unit 2/2002");
  EXPECT_FALSE(writer.RetryFailed());  // none failed

  const std::vector<FleetResult> results = writer.Results();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[1].port, later);
  EXPECT_EQ(results[1].terminalNumber, 2002u);
  EXPECT_EQ(results[1].band, "400-470MHz");
  EXPECT_EQ(results[1].software, "SW 4.2");
  EXPECT_EQ(results[1].result, "ok");
  EXPECT_FALSE(results[1].time.empty());
}

TEST_F(FleetWrite, DialogShowsThePlanWritesTheTickedRadiosAndSavesTheReport) {
  RecordingMessenger msg;
  const std::string a = Radio("a"), b = Radio("b");
  int committed = 0;
  CDlgFleetWrite::Setup setup;
  setup.writer = WriterSetup();
  setup.commitPages = [&] { ++committed; };
  setup.counts = [] { return Counts(); };
  setup.reportFolder = dir_.path();
  CDlgFleetWrite dialog(setup, {QString::fromStdString(b), QString::fromStdString(a), QStringLiteral("/dev/none")});
  auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("fleetTable"));
  auto* first = dialog.findChild<QLineEdit*>(QStringLiteral("fleetFirstNumber"));
  auto* alias = dialog.findChild<QLineEdit*>(QStringLiteral("fleetAlias"));
  auto* write = dialog.findChild<QPushButton*>(QStringLiteral("fleetWrite"));
  auto* problems = dialog.findChild<QLabel*>(QStringLiteral("fleetProblems"));
  ASSERT_TRUE(table && first && alias && write && problems);
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_FALSE(write->isEnabled());  // nothing ticked yet

  // Rows are sorted as text; tick the two radios, not /dev/none.
  for (int r = 0; r < table->rowCount(); ++r)
    dialog.SetTicked(r, table->item(r, CDlgFleetWrite::kPortColumn)->text() != QStringLiteral("/dev/none"));
  first->setText(QStringLiteral("0700"));
  alias->setText(QStringLiteral("Car %02i"));
  int rowA = -1, rowB = -1, rowNone = -1;
  for (int r = 0; r < table->rowCount(); ++r) {
    const QString p = table->item(r, CDlgFleetWrite::kPortColumn)->text();
    if (p == QString::fromStdString(a)) rowA = r;
    if (p == QString::fromStdString(b)) rowB = r;
    if (p == QStringLiteral("/dev/none")) rowNone = r;
  }
  ASSERT_GE(rowA, 0);
  ASSERT_GE(rowB, 0);
  const int firstRow = std::min(rowA, rowB), secondRow = std::max(rowA, rowB);
  EXPECT_EQ(table->item(firstRow, CDlgFleetWrite::kNumberColumn)->text(), QStringLiteral("700"));
  EXPECT_EQ(table->item(secondRow, CDlgFleetWrite::kAliasColumn)->text(), QStringLiteral("Car 02"));
  EXPECT_EQ(table->item(rowNone, CDlgFleetWrite::kNumberColumn)->text(), QString());  // not ticked
  EXPECT_TRUE(write->isEnabled());

  // A pattern that cannot be honoured blocks the write and says why.
  alias->setText(QStringLiteral("Car %s"));
  EXPECT_FALSE(write->isEnabled());
  EXPECT_TRUE(problems->text().contains(QStringLiteral("bad alias pattern"))) << problems->text().toStdString();
  EXPECT_FALSE(dialog.StartWrite());
  EXPECT_EQ(committed, 0);
  ASSERT_EQ(msg.boxes.size(), 1u);
  EXPECT_TRUE(msg.boxes[0].text.contains(QStringLiteral("bad alias pattern")));
  msg.boxes.clear();
  alias->setText(QStringLiteral("Car %02i"));
  EXPECT_TRUE(problems->text().isEmpty());

  ASSERT_TRUE(dialog.StartWrite());
  EXPECT_EQ(committed, 1);  // the pages store their edits before the image is copied
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.writer().running(); }, 60000));
  const QString dirOfFirst = firstRow == rowA ? QStringLiteral("a") : QStringLiteral("b");
  const QString dirOfSecond = firstRow == rowA ? QStringLiteral("b") : QStringLiteral("a");
  EXPECT_EQ(Number(Module0(dirOfFirst)), 700u);
  EXPECT_EQ(Alias(Module0(dirOfFirst)), "Car 01");
  EXPECT_EQ(Number(Module0(dirOfSecond)), 701u);
  EXPECT_TRUE(table->item(secondRow, CDlgFleetWrite::kResultColumn)->text().startsWith(QStringLiteral("OK")));
  EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("fleetSummary"))
                  ->text()
                  .startsWith(QStringLiteral("2 of 2 radios written, 0 failed.")));
  EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("fleetRetry"))->isEnabled());

  ASSERT_FALSE(dialog.reportPath().isEmpty());
  EXPECT_EQ(QFileInfo(dialog.reportPath()).absolutePath(), QFileInfo(dir_.path()).absoluteFilePath());
  const std::string report = Slurp(dialog.reportPath());
  EXPECT_EQ(report.rfind("port,terminal_number,alias,band,software_version,result,time\r\n", 0), 0u);
  EXPECT_NE(report.find(table->item(secondRow, 0)->text().toStdString() + ",701,Car 02,400-470MHz,SW 4.2,ok,"),
            std::string::npos)
      << report;
  EXPECT_TRUE(msg.boxes.empty());  // a fleet write shows no message box per radio
}

// Each radio's write keeps one backup of what that radio was sent, its own identity
// included: converted again, the backup gives byte for byte the modules the radio
// received.
TEST_F(FleetWrite, EachRadioKeepsOneBackupOfWhatItReceived) {
  const std::string a = Radio("a"), b = Radio("b");
  const PlanResult plan = PlanFromOptions({a, b}, "31", "Car %i");
  ASSERT_TRUE(plan.ok());
  FleetWriter::Setup setup = WriterSetup();
  setup.backupFolder = dir_.filePath("backups").toStdString();
  FleetWriter writer(setup);
  ASSERT_TRUE(writer.Start(App().image, Counts(), plan.radios));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !writer.running(); }, 60000));
  ASSERT_EQ(writer.succeededCount(), 2);
  EXPECT_EQ(writer.backupFailure(), "");
  EXPECT_FALSE(writer.WroteImageAsGiven()) << "each radio got an identity of its own";

  const std::vector<BackupEntry> backups = ListBackups(setup.backupFolder);
  ASSERT_EQ(backups.size(), 2u);
  const QString folders[] = {QStringLiteral("a"), QStringLiteral("b")};
  for (size_t i = 0; i < 2; ++i) {
    const FleetWriter::Row& row = writer.rows()[i];
    SCOPED_TRACE(row.radio.port);
    ASSERT_FALSE(row.backupPath.empty());
    EXPECT_TRUE(std::any_of(backups.begin(), backups.end(),
                            [&](const BackupEntry& e) { return e.path == row.backupPath; }));
    const std::optional<BackupInfo> info =
        ParseBackupFileName(std::filesystem::path(row.backupPath).filename().string());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->kind, BackupKind::Write);
    EXPECT_EQ(info->port, BackupPortLabel(row.radio.port));
    EXPECT_EQ(info->band, "400-470");
    EXPECT_EQ(info->version, "SW-4.2");

    SettingsImage kept;
    ASSERT_EQ(ReadImageFile(row.backupPath, kept), FileError::None);
    EXPECT_EQ(kept.u32(ident::kTerminalNumber), 31 + i);
    EXPECT_EQ(kept.text(ident::kTerminalAlias, ident::kTextWidth), "Car " + std::to_string(i + 1));
    ModuleSet modules;
    ImageToModules(kept, Counts(), modules);
    for (int slot : kWriteSlots) {
      const ConstModuleImage m = modules.slot(slot);
      const std::string received = Slurp(dir_.filePath(folders[i] + QStringLiteral("/module_%1.bin").arg(slot)));
      EXPECT_TRUE(received == std::string(reinterpret_cast<const char*>(m.data()), m.size())) << "module " << slot;
    }
  }
}

// A backup that cannot be kept is reported once for all radios and stops none; with
// no folder given nothing is kept. The window's image counts as written only when a
// radio was sent it as given (a plan that keeps, or happens to repeat, its identity).
TEST_F(FleetWrite, BackupFailuresAreReportedOnceAndTheImageIsWrittenOnlyAsGiven) {
  RecordingMessenger msg;
  App().image.setU32(ident::kTerminalNumber, 77);
  const std::string blocker = dir_.filePath("blocker").toStdString();
  std::ofstream(blocker) << "a file where the backup folder should be";
  struct Case {
    const char* what;
    std::string backupFolder;
    QString first;
    bool failureReported;
    bool imageWritten;
  } cases[] = {
      {"folder cannot be made, own numbers", blocker + "/backups", QStringLiteral("5"), true, false},
      {"no backups, identity kept", "", QString(), false, true},
      {"no backups, the number the image has", "", QStringLiteral("77"), false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    const std::string a = Radio(QStringLiteral("case%1-a").arg(n));
    // One radio when it is to get the image's own number (a second would get 78).
    const bool withTwo = c.first != QStringLiteral("77");
    const std::string b = withTwo ? Radio(QStringLiteral("case%1-b").arg(n)) : std::string();
    int written = 0;
    CDlgFleetWrite::Setup setup;
    setup.writer = WriterSetup();
    setup.writer.backupFolder = c.backupFolder;
    setup.counts = [] { return Counts(); };
    setup.reportFolder = dir_.path();
    setup.imageWritten = [&](const SettingsImage& im) {
      ++written;
      EXPECT_TRUE(im == App().image);
    };
    CDlgFleetWrite dialog(setup, {});
    dialog.AddPort(QString::fromStdString(a));
    if (withTwo) dialog.AddPort(QString::fromStdString(b));
    dialog.findChild<QLineEdit*>(QStringLiteral("fleetFirstNumber"))->setText(c.first);
    ASSERT_TRUE(dialog.StartWrite());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.writer().running(); }, 60000));
    EXPECT_EQ(dialog.writer().failedCount(), 0) << "a backup stops no write";
    const QString summary = dialog.findChild<QLabel*>(QStringLiteral("fleetSummary"))->text();
    EXPECT_EQ(summary.count(QStringLiteral("Automatic backup failed: ")), c.failureReported ? 1 : 0)
        << summary.toStdString();
    EXPECT_EQ(written, c.imageWritten ? 1 : 0);
    for (const FleetWriter::Row& row : dialog.writer().rows()) EXPECT_EQ(row.backupPath, "");
    EXPECT_TRUE(msg.boxes.empty());
  }
}

// Each radio's transfer files lie in a run folder of its own inside the per-user
// scratch folder, which only the user may enter, and go with the run. A scratch
// folder others may enter fails every radio before its port is opened, and says why.
TEST_F(FleetWrite, EachRadioHasAPrivateRunFolderThatGoesWithTheRun) {
  struct CacheHome {
    explicit CacheHome(const QString& path) { qputenv("XDG_CACHE_HOME", path.toUtf8()); }
    ~CacheHome() { qunsetenv("XDG_CACHE_HOME"); }
  } cacheHome(dir_.filePath("cache"));
  const QString scratch = dir_.filePath("cache/Relvan");
  const std::string a = Radio("a"), b = Radio("b");
  const PlanResult plan = PlanFromOptions({a, b}, "31", "");
  ASSERT_TRUE(plan.ok());

  FleetWriter writer(WriterSetup());
  // While the radios are written (their rows change) each has its files in a folder
  // of its own.
  QSet<QString> seen;
  QObject::connect(&writer, &FleetWriter::rowChanged, [&] {
    for (const QString& run : QDir(scratch).entryList({"relvan-*"}, QDir::Dirs)) {
      struct stat st;
      if (QFile::exists(scratch + "/" + run + "/AdDataTmp_Write.bin") &&
          stat(QFile::encodeName(scratch + "/" + run).constData(), &st) == 0 && (st.st_mode & 0777) == 0700)
        seen.insert(run);
    }
  });
  ASSERT_TRUE(writer.Start(App().image, Counts(), plan.radios));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !writer.running(); }, 60000));
  EXPECT_EQ(seen.size(), 2) << "one private folder per radio";
  EXPECT_EQ(writer.succeededCount(), 2);
  EXPECT_TRUE(QDir(scratch).isEmpty()) << "the run folders are removed with their files";

  ASSERT_EQ(chmod(QFile::encodeName(scratch).constData(), 0777), 0);
  QFile::remove(dir_.filePath("a/module_0.bin"));
  ASSERT_TRUE(writer.Start(App().image, Counts(), plan.radios));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !writer.running(); }, 60000));
  EXPECT_EQ(writer.failedCount(), 2);
  const QString why = QStringLiteral("Cannot use the folder of the transfer files: ") + scratch + ": ";
  for (const FleetWriter::Row& row : writer.rows()) EXPECT_TRUE(row.status.startsWith(why)) << row.status.toStdString();
  EXPECT_EQ(writer.Results()[0].result.rfind("failed: " + why.toStdString(), 0), 0u) << writer.Results()[0].result;
  EXPECT_FALSE(QFile::exists(dir_.filePath("a/module_0.bin"))) << "the radio is not contacted";
  EXPECT_TRUE(QDir(scratch).isEmpty());
}

}  // namespace
}  // namespace relvan
