// Unsaved changes, the status bar's document pane, the file dialogs' memory, the
// recent files and File > Restore from backup, on the real frame and pages.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include "app/about_dlg.h"
#include "app/file_memory.h"
#include "app/main_frame.h"
#include "model/backup.h"
#include "model/image_file.h"
#include "pages/general_settings_page.h"
#include "tests/gui/gui_fixture.h"
#include "view/dlg_restore.h"
#include "view/ids.h"

// Google Test calls this for QString values in failure messages, so they show as quoted text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace relvan::test {
namespace {

class DocumentTest : public GuiTest {
 protected:
  // Each test runs on a shown real frame with the template from the build's binary folder. Program
  // settings go to a temporary file, and the messenger is cleared so that only the test's own
  // boxes are counted.
  void SetUp() override {
    GuiTest::SetUp();
    App().programSettingsFile = TempPath("program.ini");
    // The trailing slash matters: the file dialogs propose this folder exactly as it is stored,
    // which FileDialogsProposeTheLastFile compares.
    App().exeFolder = BinDir() + '/';  // the real default template
    frame_ = std::make_unique<CMainFrame>();
    view_ = frame_->view();
    // Shown, so that Close() can tell from isVisible() whether closing went through.
    frame_->show();
    view_->LoadDefaultTemplate();
    msg_->clear();
  }
  void TearDown() override {
    frame_.reset();
    GuiTest::TearDown();
  }

  QComboBox* Vocoder() const { return view_->Page(PageId::Screen01)->List(screen01::kVocoder); }
  // Chooses an entry as the user does (the page stores it on activation).
  void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    // setCurrentIndex() alone does not emit activated(), which Qt sends only on user choice;
    // without this emit the page would not store the entry in the image.
    emit box->activated(index);
  }
  QString SaveFile(const QString& name) {
    const QString path = TempPath(name);
    EXPECT_EQ(WriteImageFile(QFile::encodeName(path).toStdString(), App().image), FileError::None);
    return path;
  }
  // Closes the frame; true when it closed.
  bool Close() {
    // close() runs the frame's handling of unsaved changes; when that refuses, the frame stays
    // visible.
    frame_->close();
    return !frame_->isVisible();
  }
  int Questions() const {
    int n = 0;
    // Only three-way questions are counted, not file dialogs or other boxes.
    for (const auto& b : msg_->boxes) n += b.kind == RecordingMessenger::Box::Question3;
    return n;
  }

  std::unique_ptr<CMainFrame> frame_;
  CMainDlg* view_ = nullptr;
};

TEST_F(DocumentTest, AnEditThenCloseAsks) {
  struct Case {
    const char* what;
    std::vector<MsgAnswer> choices;
    QString savePath;  // answered to the save dialog; empty: Cancel
    bool closed;
    bool saved;
  } cases[] = {
      {"Cancel keeps the program and the edit", {MsgAnswer::Cancel}, {}, false, false},
      {"No closes without saving", {MsgAnswer::No}, {}, true, false},
      {"Yes saves, then closes", {MsgAnswer::Yes}, "saved.bin", true, true},
      {"Yes, then the save dialog cancelled: stays", {MsgAnswer::Yes}, {}, false, false},
  };
  // Assigning a new frame destroys the previous one, so no case inherits a closed or half-closed
  // frame.
  for (const Case& c : cases) {
    frame_ = std::make_unique<CMainFrame>();
    view_ = frame_->view();
    frame_->show();
    view_->LoadDefaultTemplate();
    const int before = Vocoder()->currentIndex();
    // Switching between entries 0 and 1 always changes the index, so the image is sure to differ
    // from the template.
    Choose(Vocoder(), before == 0 ? 1 : 0);
    const SettingsImage edited = App().image;
    EXPECT_TRUE(view_->ImageModified()) << c.what;
    msg_->clear();
    msg_->choices = {c.choices.begin(), c.choices.end()};
    if (!c.savePath.isEmpty()) msg_->paths = {TempPath(c.savePath)};
    EXPECT_EQ(Close(), c.closed) << c.what;
    ASSERT_EQ(Questions(), 1) << c.what;
    const auto& q = msg_->boxes[0];
    EXPECT_EQ(q.text, "配置已被修改。是否保存更改?");
    EXPECT_EQ(q.caption, "Relvan");
    EXPECT_EQ(q.icon, MsgIcon::Question);
    // Even when the frame closes with No, the image in the app state keeps the edit; closing does
    // not revert it.
    EXPECT_TRUE(App().image == edited) << c.what << ": the edit is still there";
    EXPECT_EQ(QFile::exists(TempPath("saved.bin")), c.saved) << c.what;
    if (c.saved) {
      SettingsImage back;
      ASSERT_EQ(ReadImageFile(QFile::encodeName(TempPath("saved.bin")).toStdString(), back), FileError::None);
      EXPECT_TRUE(back == edited);
    }
    // Removed so that the existence check of the next case starts from no file.
    QFile::remove(TempPath("saved.bin"));
  }
}

TEST_F(DocumentTest, TheQuestionSpeaksTheThreeLanguages) {
  struct Case {
    const char* code;
    const char* text;
  } cases[] = {{"0", "配置已被修改。是否保存更改?"},
               {"1", "The configuration has been changed. Save the changes?"},
               {"2", "Yapılandırma değiştirildi. Değişiklikler kaydedilsin mi?"},
               {"3", "The configuration has been changed. Save the changes?"}};
  for (const Case& c : cases) {
    App().languageCode = c.code;
    // Makes the current image the clean state, so the toggle below is an edit whatever the
    // previous case left.
    view_->MarkClean({}, {});
    Choose(Vocoder(), Vocoder()->currentIndex() == 0 ? 1 : 0);
    msg_->clear();
    msg_->choices = {MsgAnswer::Cancel};
    // With Cancel, MaySaveChanges returns false, telling the caller not to go on.
    EXPECT_FALSE(view_->MaySaveChanges());
    ASSERT_EQ(msg_->boxes.size(), 1u);
    EXPECT_EQ(msg_->boxes[0].text, QString::fromUtf8(c.text)) << c.code;
  }
}

TEST_F(DocumentTest, NothingChangedOrAnEditUndoneByHandDoesNotAsk) {
  // Opened, nothing changed.
  const QString path = SaveFile("same.bin");
  msg_->paths = {path};
  view_->OpenSettingsFile();
  EXPECT_FALSE(view_->ImageModified());
  // Looking at every page (a list page commits its row when left) changes nothing.
  for (int node : {node::kUserSet, node::kRegularSet, node::kContacts, node::kDigital, node::kZones,
                   node::kMachineInfo}) {
    // List pages commit their row when left; with nothing changed that commit must not count as an
    // edit.
    view_->ShowPage(node, view_->TopNode(node));
    EXPECT_FALSE(view_->ImageModified()) << "page of node " << node;
  }
  if (!App().digitalChannels.empty()) {
    view_->ShowPage(node::kDigitalEntry, App().digitalChannels.item(0));
    view_->ShowPage(node::kDigital, view_->TopNode(node::kDigital));
    EXPECT_FALSE(view_->ImageModified()) << "a channel's editor, shown and left";
  }
  if (!App().zones.empty()) {
    view_->ShowPage(node::kZoneEntry, App().zones.item(0));
    view_->ShowPage(node::kZones, view_->TopNode(node::kZones));
    EXPECT_FALSE(view_->ImageModified()) << "a zone's editor, shown and left";
  }
  // An edit made and undone by hand.
  const int before = Vocoder()->currentIndex();
  Choose(Vocoder(), before == 0 ? 1 : 0);
  EXPECT_TRUE(view_->ImageModified());
  frame_->UpdateDocumentPane();
  EXPECT_EQ(frame_->DocumentText(), "same.bin *");
  // Choosing the original entry again clears the modified state, so the state depends on the
  // image's content and not on whether an edit happened.
  Choose(Vocoder(), before);
  EXPECT_FALSE(view_->ImageModified());
  msg_->clear();
  EXPECT_TRUE(Close());
  EXPECT_EQ(Questions(), 0);
}

TEST_F(DocumentTest, OpenAndReadAskBeforeReplacingTheImage) {
  // Another file: the template with another byte no page shows.
  auto other = std::make_unique<SettingsImage>(App().image);
  other->setU8(0x16, 0xA5);
  const QString otherPath = TempPath("other.bin");
  ASSERT_EQ(WriteImageFile(QFile::encodeName(otherPath).toStdString(), *other), FileError::None);
  Choose(Vocoder(), Vocoder()->currentIndex() == 0 ? 1 : 0);
  const SettingsImage edited = App().image;

  // Open: Cancel shows no file dialog and keeps the edit.
  msg_->choices = {MsgAnswer::Cancel};
  msg_->paths = {otherPath};
  view_->OpenSettingsFile();
  ASSERT_EQ(msg_->boxes.size(), 1u);
  EXPECT_EQ(msg_->boxes[0].kind, RecordingMessenger::Box::Question3);
  EXPECT_TRUE(App().image == edited);

  // Read: confirmed, then Cancel at the question: nothing starts.
  struct NoTransfer : TransferProcedures {
    int started = 0;
    void StartRead() override { ++started; }
    void StartWrite() override { ++started; }
  };
  auto transfer = std::make_unique<NoTransfer>();
  NoTransfer* t = transfer.get();
  view_->SetTransferProcedures(std::move(transfer));
  msg_->clear();
  // Answers go to the read's confirmation, choices to the save question, which comes second as the
  // text check shows.
  msg_->answers = {true};
  msg_->choices = {MsgAnswer::Cancel};
  view_->OnReadCommand();
  EXPECT_EQ(msg_->texts(), QStringList({"是否要进行读频", "配置已被修改。是否保存更改?"}));
  EXPECT_EQ(t->started, 0);
  // No: the read starts.
  msg_->answers = {true};
  msg_->choices = {MsgAnswer::No};
  view_->OnReadCommand();
  EXPECT_EQ(t->started, 1);

  // Open with No: the file replaces the edit, and nothing is modified then.
  msg_->clear();
  msg_->choices = {MsgAnswer::No};
  msg_->paths = {otherPath};
  view_->OpenSettingsFile();
  EXPECT_TRUE(App().image == *other);
  EXPECT_FALSE(view_->ImageModified());
  EXPECT_EQ(frame_->DocumentText(), "other.bin");
}

TEST_F(DocumentTest, StatusBarShowsTheFileAndTheModifiedMark) {
  EXPECT_EQ(frame_->DocumentText(), "cps_default_400_470.bin");
  Choose(Vocoder(), Vocoder()->currentIndex() == 0 ? 1 : 0);
  frame_->UpdateDocumentPane();
  EXPECT_EQ(frame_->DocumentText(), "cps_default_400_470.bin *");
  // The pane follows by itself, without being told.
  Choose(Vocoder(), Vocoder()->currentIndex() == 0 ? 1 : 0);
  // Toggling 1 back to 0 restores the template's entry; the pane drops the " *" through the event
  // loop alone, within three seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->DocumentText() == "cps_default_400_470.bin"; }, 3000));
  Choose(Vocoder(), Vocoder()->currentIndex() == 0 ? 1 : 0);
  msg_->paths = {TempPath("mine.bin")};
  view_->SaveSettingsFile();
  EXPECT_EQ(frame_->DocumentText(), "mine.bin");
  EXPECT_EQ(frame_->windowTitle(), FrameTitle()) << "the title stays as it is";
}

TEST_F(DocumentTest, FileDialogsProposeTheLastFile) {
  // The first time: "ADData.bin" in the program's folder.
  view_->SaveSettingsFile();  // Cancel
  view_->OpenSettingsFile();  // Cancel
  ASSERT_EQ(msg_->boxes.size(), 2u);
  for (const auto& b : msg_->boxes) {
    EXPECT_EQ(b.dialog.fileName, "ADData.bin");
    EXPECT_EQ(b.dialog.folder, App().exeFolder);
  }
  // After a save: its folder and name, for both dialogs.
  QDir().mkpath(TempPath("a"));
  msg_->clear();
  msg_->paths = {TempPath("a/radio1.bin")};
  view_->SaveSettingsFile();
  view_->SaveSettingsFile();
  view_->OpenSettingsFile();
  ASSERT_EQ(msg_->boxes.size(), 3u);
  // Box 0 is the first save's dialog; boxes 1 and 2 are the save and the open that follow it.
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(msg_->boxes[i].dialog.folder, TempPath("a") + '/');
    EXPECT_EQ(msg_->boxes[i].dialog.fileName, "radio1.bin");
  }
  // After an open: the opened file.
  const QString other = SaveFile("b.bin");
  msg_->clear();
  msg_->paths = {other};
  view_->OpenSettingsFile();
  view_->SaveSettingsFile();
  EXPECT_EQ(msg_->boxes.back().dialog.folder, dir_.path() + '/');
  EXPECT_EQ(msg_->boxes.back().dialog.fileName, "b.bin");
  // Kept for the next run.
  EXPECT_EQ(QFileInfo(LastSettingsFile()).fileName(), "b.bin");

  // A program folder that cannot take files: the documents folder.
  EXPECT_EQ(FirstDialogFolder(TempPath("no-such-folder/")),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST_F(DocumentTest, RecentFilesListTheLastFourNewestFirst) {
  // Four fixed actions, hidden while unused; with none shown, a disabled placeholder is visible
  // instead.
  const auto& recent = frame_->RecentActions();
  ASSERT_EQ(recent.size(), 4u);
  const auto placeholder = frame_->Actions(id::kFileRecent);
  auto shown = [&] {
    QStringList s;
    for (QAction* a : recent)
      if (a->isVisible()) s << QFileInfo(a->data().toString()).fileName();
    return s;
  };
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_TRUE(placeholder.front()->isVisible());
  EXPECT_FALSE(placeholder.front()->isEnabled());

  // Five saves but only four entries: 1.bin drops off and the newest comes first.
  for (const char* name : {"1.bin", "2.bin", "3.bin", "4.bin", "5.bin"}) {
    msg_->paths = {TempPath(name)};
    view_->SaveSettingsFile();
  }
  EXPECT_EQ(shown(), QStringList({"5.bin", "4.bin", "3.bin", "2.bin"}));
  EXPECT_FALSE(placeholder.front()->isVisible());
  EXPECT_TRUE(recent[0]->text().startsWith("&1 "));

  // Opening one moves it to the front; the entry opens its file.
  App().image.setU8(0x16, 0x5A);
  // Marked clean with a byte changed, so the open asks nothing and the byte returning to the
  // file's value proves the file was loaded.
  view_->MarkClean({}, {});
  msg_->clear();
  recent[2]->trigger();  // 3.bin
  EXPECT_EQ(shown(), QStringList({"3.bin", "5.bin", "4.bin", "2.bin"}));
  EXPECT_EQ(frame_->DocumentText(), "3.bin");
  EXPECT_NE(App().image.u8(0x16), 0x5A);
  // A file that is gone leaves the list after its message.
  QFile::remove(TempPath("4.bin"));
  // After the move the list reads 3, 5, 4, 2, so entry 2 is now 4.bin, which no longer exists.
  recent[2]->trigger();
  EXPECT_EQ(shown(), QStringList({"3.bin", "5.bin", "2.bin"}));
  EXPECT_EQ(msg_->texts().back(), "读取文件失败!");
}

TEST_F(DocumentTest, RestoreListsTheBackupsAndOpensTheChosenOne) {
  App().backupFolder = TempPath("backups");
  const std::string folder = QFile::encodeName(App().backupFolder).toStdString();
  // Two configurations that differ from the template in a byte no page shows.
  auto older = std::make_unique<SettingsImage>(App().image);
  older->setU8(0x16, 1);
  auto newer = std::make_unique<SettingsImage>(App().image);
  newer->setU8(0x16, 2);
  BackupInfo a{{2026, 12, 11, 9, 0, 0}, "ttyUSB0", BackupKind::Read, "400-470", "V2.03"};
  BackupInfo b{{2026, 12, 12, 14, 30, 5}, "COM3", BackupKind::Write, "136-174", "V2.10"};
  ASSERT_TRUE(SaveBackup(folder, a, *older).ok);
  const BackupResult kept = SaveBackup(folder, b, *newer);
  ASSERT_TRUE(kept.ok);

  App().languageCode = "1";
  CDlgRestoreBackup dialog(App().backupFolder);
  QTreeWidget* list = dialog.list();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  QStringList first;
  for (int c = 0; c < 5; ++c) first << list->topLevelItem(0)->text(c);
  // The columns are time, kind, port, band with "MHz" added, and software version; the newer
  // backup comes first.
  EXPECT_EQ(first, QStringList({"2026-12-12 14:30:05", "write", "COM3", "136-174MHz", "V2.10"}));
  EXPECT_EQ(list->topLevelItem(1)->text(1), "read");
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0)) << "the newest is chosen";
  // Choosing the second row picks the older read backup, whose file name the dialog then returns.
  list->setCurrentItem(list->topLevelItem(1));
  dialog.openButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(QFileInfo(dialog.chosenPath()).fileName(), QString::fromStdString(BackupFileName(a)));

  // The view opens it as File > Open does, asking first about the edit.
  Choose(Vocoder(), Vocoder()->currentIndex() == 0 ? 1 : 0);
  msg_->clear();
  msg_->choices = {MsgAnswer::No};
  QString askedFolder;
  // The chooser records the folder it is asked about and returns the newer backup instead of
  // showing the dialog.
  view_->SetBackupChooser([&](QWidget*, const QString& f) {
    askedFolder = f;
    return QString::fromStdString(kept.path);
  });
  view_->RestoreFromBackup();
  EXPECT_EQ(askedFolder, App().backupFolder);
  // A single question, about the unsaved edit; answered No, the edit is dropped and the backup
  // becomes the clean document.
  EXPECT_EQ(Questions(), 1);
  EXPECT_TRUE(App().image == *newer);
  EXPECT_FALSE(view_->ImageModified());
  EXPECT_EQ(frame_->DocumentText(), QFileInfo(QString::fromStdString(kept.path)).fileName());

  // An empty folder says so and offers nothing to open.
  CDlgRestoreBackup empty(TempPath("none"));
  EXPECT_EQ(empty.list()->topLevelItemCount(), 0);
  // With no backups there is nothing to choose, so Open stays disabled.
  EXPECT_FALSE(empty.openButton()->isEnabled());
}

TEST_F(DocumentTest, AboutShowsTheBackupFolder) {
  App().backupFolder = "/home/someone/.local/share/Relvan/backups";
  App().languageCode = "1";
  CAboutDlg about;
  auto* label = about.findChild<QLabel*>("backupFolder");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Automatic backup folder: /home/someone/.local/share/Relvan/backups");
  App().autoBackup = false;
  // A new dialog is built after the change, because the label is checked on a dialog made after
  // autoBackup was switched off.
  CAboutDlg off;
  EXPECT_TRUE(off.findChild<QLabel*>("backupFolder")->text().endsWith("(switched off)"));
}

}  // namespace
}  // namespace relvan::test
