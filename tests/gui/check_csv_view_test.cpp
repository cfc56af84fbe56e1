// The window's check before a write, and the digital channel CSV of the File menu.
#include <QFile>
#include <QTest>

#include "model/channel_csv.h"
#include "tests/check/fixture.h"
#include "tests/gui/gui_fixture.h"
#include "view/transfer.h"

namespace relvan::test {
namespace {

using Log = std::vector<std::string>;

// Transfer procedures that start nothing and only append "read" or "write" to the log they are
// given, so a test can see whether the view went as far as starting a transfer. The log must
// outlive this object, since only a pointer to it is held.
struct RecordingTransfer : TransferProcedures {
  Log* log;
  explicit RecordingTransfer(Log* l) : log(l) {}
  void StartRead() override { log->push_back("read"); }
  void StartWrite() override { log->push_back("write"); }
};

class CheckCsvView : public GuiTest {
 protected:
  // Each test starts from the channel plan image, a main dialog built on fake pages that record
  // into pageLog_, and the recording transfer that writes into log_; the pages are loaded last so
  // they show that image.
  void SetUp() override {
    GuiTest::SetUp();
    App().image = *ChannelPlan();
    view_ = std::make_unique<CMainDlg>(nullptr, FakePages(&pageLog_));
    view_->SetTransferProcedures(std::make_unique<RecordingTransfer>(&log_));
    view_->ReloadAllPages();
  }
  void TearDown() override {
    // The view goes before the base fixture's teardown, in the reverse order of SetUp.
    view_.reset();
    GuiTest::TearDown();
  }
  // Declared before view_, so both logs are destroyed after the view and the transfer that points
  // at log_.
  Log log_, pageLog_;
  std::unique_ptr<CMainDlg> view_;
};

// An error asks before the write (No keeps the radio untouched); a warning does not.
TEST_F(CheckCsvView, WriteAsksOnlyForErrors) {
  // The answers are queued in order: the first goes to the write question, the second to the
  // check's question. For example, "frequency outside the band, No" answers {true, false}: Yes to
  // the write, No to the check, so two boxes and an empty log.
  struct Case {
    const char* what;
    std::function<void(SettingsImage&)> spoil;
    std::deque<bool> answers;  // the write question, then the check's question
    size_t questions;
    Log started;
  };
  const Case cases[] = {
      {"clean apart from a warning", [](SettingsImage&) {}, {true}, 1, {"write"}},
      {"two channels of one name", [](SettingsImage& im) { DigitalChannelRecord(im, 2).setName("中继1"); }, {true}, 1,
       {"write"}},
      {"frequency outside the band, No", [](SettingsImage& im) { DigitalChannelRecord(im, 1).setRx(0x50000000); },
       {true, false}, 2, {}},
      {"frequency outside the band, Yes", [](SettingsImage& im) { DigitalChannelRecord(im, 1).setRx(0x50000000); },
       {true, true}, 2, {"write"}},
  };
  // Image, log and messenger are reset for each case, so the boxes and starts counted belong to
  // that case alone.
  for (const Case& c : cases) {
    App().image = *ChannelPlan();
    c.spoil(App().image);
    log_.clear();
    msg_->clear();
    msg_->answers = c.answers;
    view_->OnWriteCommand();
    ASSERT_EQ(msg_->boxes.size(), c.questions) << c.what;
    EXPECT_EQ(log_, c.started) << c.what;
    // Only the cases with an error show a second box; it must name the faulty field, show a
    // warning icon and list no warnings.
    if (c.questions == 2) {
      const QString text = msg_->boxes[1].text;
      EXPECT_TRUE(text.contains(QStringLiteral("digital_channels[1].rx_frequency"))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("warning"))) << text.toStdString();
      EXPECT_EQ(msg_->boxes[1].icon, MsgIcon::Warning);
    }
  }
}

TEST_F(CheckCsvView, ImportAppliesAllRowsOrNone) {
  App().languageCode = "1";
  // Sixteen columns, in the order the import and the export use.
  const std::string header =
      "name,rx_mhz,tx_mhz,color_code,time_slot,contact_type,contact_name,rx_only,access_mode,rx_group_list,"
      "auto_scan,scan_list,encryption,encryption_key,reserved_31,reserved_37\n";
  const QString bad = TempPath("bad.csv"), good = TempPath("good.csv");
  QFile b(bad), g(good);
  ASSERT_TRUE(b.open(QIODevice::WriteOnly) && g.open(QIODevice::WriteOnly));
  b.write((header + "A,400.1,400.1,0,0,0,,0,0,0,0,0,0,0,00,0000000000\n"
                    "B,480,400.1,0,0,0,,0,0,0,0,0,0,0,00,0000000000\n")
              .c_str());
  g.write((header + "A,400.1,400.1,0,0,0,Dispatch,0,0,0,0,0,0,0,00,0000000000\n"
                    "B,401.2,401.2,0,0,0,,0,0,0,0,0,0,0,00,0000000000\n")
              .c_str());
  b.close();
  g.close();

  // Row A of the bad file is valid on its own, so an unchanged image proves that no row was
  // applied.
  const SettingsImage before = App().image;
  msg_->paths = {bad};
  view_->ImportChannelsCsv();
  EXPECT_TRUE(App().image == before);
  ASSERT_EQ(msg_->boxes.size(), 2u);  // the open dialog, then the refusal
  EXPECT_TRUE(msg_->boxes[1].text.contains(QStringLiteral("line 3: frequency outside the band: rx_mhz")))
      << msg_->boxes[1].text.toStdString();

  msg_->clear();
  msg_->paths = {good};
  view_->ImportChannelsCsv();
  EXPECT_EQ(msg_->boxes.size(), 1u);  // the open dialog only
  EXPECT_EQ(CountLeadingDigital(App().image), 2u);
  // The contact name "Dispatch" in the file is turned into contact index 1 in the channel record.
  EXPECT_EQ(DigitalChannelRecord(App().image, 0).contact(), 1u);  // "Dispatch"
  // The view's channel list follows the new table.
  ASSERT_EQ(App().digitalChannels.size(), 2);
  EXPECT_EQ(App().digitalChannels.name(1), QStringLiteral("B"));

  // Export writes what the model exports.
  msg_->clear();
  msg_->paths = {TempPath("out.csv")};
  view_->ExportChannelsCsv();
  QFile out(TempPath("out.csv"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  // The file holds exactly what the model's exporter makes of the current image.
  EXPECT_EQ(out.readAll().toStdString(), channel_csv::ExportCsv(App().image));
}

}  // namespace
}  // namespace relvan::test
