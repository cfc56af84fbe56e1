#pragma once
// Shared pieces of the window tests: a clean process state per test, a temporary
// executable folder, and pages that record what the view asks of them.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTemporaryDir>
#include <span>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/messenger.h"
#include "pages/page.h"
#include "view/main_dlg.h"

class QLineEdit;

namespace relvan::test {

// The build's folder of programs (tree images, default template).
QString BinDir();

// Resets the process state, points ExeFolder and DeviroZered.ini at a temporary
// folder and records every message box.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString TempPath(const QString& name) const { return dir_.filePath(name); }
  // DeviroZered.ini of the test (App().iniPath).
  void WriteIni(const QByteArray& text);
  QByteArray IniText() const;

  QTemporaryDir dir_;
  std::unique_ptr<RecordingMessenger> msg_;
};

// A page that logs the view's calls as "<page>.<call>".
class FakePage : public CPage {
 public:
  FakePage(PageHost* host, PageId id, QWidget* parent, std::vector<std::string>* log)
      : CPage(host, id, parent), log_(log) {}
  static std::string Name(PageId id);

  void InitPage() override { Rec("init"); }
  void LoadFromImage() override { Rec("load"); }
  void CommitPending() override { Rec("commit"); }
  void OnLanguageChanged() override { Rec("lang"); }
  void PrepareForReload() override { Rec("prepare"); }
  void ReloadFromImage() override;
  void PrepareShow(const ShowRequest& r) override;
  void AddFromTree() override { Rec("add"); }
  void DeleteFromTree(const QString& name) override { Rec("delete:" + name.toStdString()); }

  QTreeWidgetItem* shownItem = nullptr;
  int digitalCountAtReload = -1;

 private:
  void Rec(const std::string& what) { log_->push_back(Name(id()) + "." + what); }
  std::vector<std::string>* log_;
};

// A view whose fifteen pages are FakePages logging into `log`.
CMainDlg::PageFactory FakePages(std::vector<std::string>* log);

// A focus event as the window system would send it.
void SendFocus(QWidget* w, QEvent::Type type, Qt::FocusReason reason = Qt::OtherFocusReason);
// Focus in, type, focus out.
void TypeInto(QLineEdit* edit, const QString& text);

// A stored byte and the choice its list shows after LoadFromImage; the byte must
// stay as it was.
struct StoredChoice {
  int control;
  uint32_t offset;
  uint8_t stored;
  int shown;
};
void ExpectListsShow(CPage& page, std::span<const StoredChoice> cases);

// Puts names into the first digital channel / zone records.
void SetDigitalNames(const std::vector<std::string>& names);
void SetZoneNames(const std::vector<std::string>& names);

}  // namespace relvan::test
