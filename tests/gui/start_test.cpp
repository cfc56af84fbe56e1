// The window shows first with the page it shows at start; the other pages are made
// right after its first paint. Whatever happens in between, the result must be the
// one of making every page at once.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "app/main_frame.h"
#include "app/relvan_app.h"
#include "model/image_file.h"
#include "pages/general_settings_page.h"
#include "pages/page_table.h"
#include "sim/full_image.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

using Building = CMainDlg::PageBuilding;

// Everything a user could see of a view: tree entries, the analog channel names the
// zones use, and every page's edits, lists and tables with their contents.
QStringList Snapshot(CMainDlg& view) {
  // Lines are compared by position, so the order of this walk is part of the result: tree first,
  // then analog names, then pages in id order.
  QStringList out;
  std::function<void(QTreeWidgetItem*, int)> tree = [&](QTreeWidgetItem* item, int depth) {
    out << QStringLiteral("tree %1 %2").arg(depth).arg(item->text(0));
    for (int i = 0; i < item->childCount(); ++i) tree(item->child(i), depth + 1);
  };
  // The walk is depth-first and starts at depth 0 for each top-level item. Because depth is part
  // of each line, an entry that moves to another level shows up as a difference.
  for (int i = 0; i < view.tree()->topLevelItemCount(); ++i) tree(view.tree()->topLevelItem(i), 0);
  for (int i = 0; i < App().analogChannels.size(); ++i) out << "analog " + App().analogChannels.name(i);
  for (int p = 0; p < kPageCount; ++p) {
    CPage* page = view.Page(PageId(p));
    // A missing page is written as its own line rather than skipped. That way a view without a
    // page never matches one that has the page with no widgets.
    if (!page) {
      out << QStringLiteral("page %1 missing").arg(p);
      continue;
    }
    for (QWidget* w : page->findChildren<QWidget*>()) {
      // Each widget is keyed by object name, class and isHidden. isHidden depends only on the
      // widget's own flag, so this also works for a view that was never shown.
      QString s = QStringLiteral("page %1 %2 %3 %4").arg(p).arg(w->objectName(), w->metaObject()->className()).arg(w->isHidden());
      if (auto* e = qobject_cast<QLineEdit*>(w)) s += " text=" + e->text();
      if (auto* c = qobject_cast<QComboBox*>(w))
        s += QStringLiteral(" index=%1 of %2 %3").arg(c->currentIndex()).arg(c->count()).arg(c->currentText());
      if (auto* b = qobject_cast<QAbstractButton*>(w)) s += " button=" + b->text();
      if (auto* t = qobject_cast<QTableWidget*>(w)) {
        s += QStringLiteral(" rows=%1").arg(t->rowCount());
        for (int r = 0; r < t->rowCount(); ++r)
          for (int c = 0; c < t->columnCount(); ++c)
            if (QTableWidgetItem* item = t->item(r, c)) s += '|' + item->text();
      }
      out << s;
    }
  }
  return out;
}

// Reports the first lines where two snapshots part.
void ExpectSameView(const QStringList& got, const QStringList& want, const char* what) {
  // The size is checked on its own because the loop compares only the common prefix. At most five
  // differing lines are reported, to keep the output readable.
  EXPECT_EQ(got.size(), want.size()) << what;
  int shown = 0;
  for (qsizetype i = 0; i < std::min(got.size(), want.size()) && shown < 5; ++i)
    if (got[i] != want[i]) {
      ADD_FAILURE() << what << ": " << got[i].toStdString() << "\n  made at once: " << want[i].toStdString();
      ++shown;
    }
}

void ExpectSameImage(const SettingsImage& got, const SettingsImage& want, const char* what) {
  int shown = 0;
  // Every byte up to kImageSize is compared, and at most the first five differing offsets are
  // printed, in hex.
  for (uint32_t at = 0; at < kImageSize && shown < 5; ++at)
    if (got.u8(at) != want.u8(at)) {
      ADD_FAILURE() << what << ": byte 0x" << std::hex << at << " is " << int(got.u8(at)) << ", made at once "
                    << int(want.u8(at));
      ++shown;
    }
}

class StartTest : public GuiTest {
 protected:
  // A fresh process state for the next view of the same test.
  void Restart() {
    // This reuses the fixture's own teardown and setup, so each case in a loop starts from the
    // state a new test would have.
    GuiTest::TearDown();
    GuiTest::SetUp();
  }
  QString WriteFullFile() {
    const QString path = TempPath("full.bin");
    // EXPECT rather than ASSERT is used here, because an ASSERT cannot return a value. A failed
    // write is still reported, and the path is returned anyway.
    EXPECT_EQ(WriteImageFile(QFile::encodeName(path).toStdString(), sim::FullSettingsImage()), FileError::None);
    return path;
  }
};

TEST_F(StartTest, PagesMadeAfterTheWindowShowsEndAsPagesMadeAtOnce) {
  const QString full = WriteFullFile();
  struct Case {
    const char* what;
    bool openFile;  // a file opened while the pages wait, as the default template is
  };
  // Each case builds a reference view with AllAtOnce and then, after a Restart, a deferred view
  // from the same starting state. The two results are compared.
  for (const Case& c : {Case{"blank image", false}, Case{"full file opened", true}}) {
    Restart();
    QStringList atOnce;
    SettingsImage atOnceImage;
    {
      // The reference view is destroyed at the end of the block, before the Restart, so only one
      // view ever exists at a time.
      CMainDlg view(nullptr, {}, Building::AllAtOnce);
      EXPECT_FALSE(view.PagesPending());
      if (c.openFile) ASSERT_TRUE(view.ReadSettingsFile(full));
      atOnce = Snapshot(view);
      // This copies the image as it stands after the all-at-once load, for the byte comparison at
      // the end.
      atOnceImage = App().image;
      EXPECT_FALSE(view.ImageModified()) << c.what;
    }
    Restart();
    CMainDlg view(nullptr, {}, Building::ShownPageFirst);
    ASSERT_TRUE(view.PagesPending());
    // Only the general settings exist, and they show.
    EXPECT_NE(view.findChild<CPage*>(QStringLiteral("page0")), nullptr);
    for (int p = 1; p < kPageCount; ++p)
      EXPECT_EQ(view.findChild<CPage*>(QStringLiteral("page%1").arg(p)), nullptr) << p;
    if (c.openFile) {
      ASSERT_TRUE(view.ReadSettingsFile(full));
      // Reloading does not make the waiting pages: they load the image when made.
      EXPECT_TRUE(view.PagesPending());
      // Only the general page exists at this point, yet it already shows the band from the opened
      // file.
      EXPECT_EQ(view.findChild<CPage*>(QStringLiteral("page0"))->List(screen01::kBand)->currentText(), "400-470MHz");
    }
    // The remaining pages are made directly here, rather than by waiting for a paint, so the
    // comparison does not depend on timing.
    view.BuildRemainingPages();
    EXPECT_FALSE(view.PagesPending());
    ExpectSameView(Snapshot(view), atOnce, c.what);
    ExpectSameImage(App().image, atOnceImage, c.what);
    // The pages' loads normalise bytes of the blank image; that is no user's change.
    EXPECT_FALSE(view.ImageModified()) << c.what;
  }
}

TEST_F(StartTest, AnythingAskingForAPageBeforeTheyAreMadeMakesThemAll) {
  struct Case {
    const char* what;
    std::function<void(CMainDlg&)> ask;
    bool makes;
  };
  // makes says whether the call must build the waiting pages. ReloadAllPages and ArrangeControls
  // are expected to leave them pending.
  const Case cases[] = {
      {"Page", [](CMainDlg& v) { EXPECT_NE(v.Page(PageId::Screen07), nullptr); }, true},
      {"ShowPage", [](CMainDlg& v) { v.ShowPage(node::kContacts, v.TopNode(node::kContacts)); }, true},
      {"CommitAllPending", [](CMainDlg& v) { v.CommitAllPending(); }, true},
      {"language change", [](CMainDlg& v) { v.OnLanguageChanged(); }, true},
      {"ReloadAllPages", [](CMainDlg& v) { v.ReloadAllPages(); }, false},
      {"arranging the controls", [](CMainDlg& v) { v.ArrangeControls(); }, false},
  };
  for (const Case& c : cases) {
    Restart();
    CMainDlg view(nullptr, {}, Building::ShownPageFirst);
    c.ask(view);
    EXPECT_EQ(view.PagesPending(), !c.makes) << c.what;
    // Calls that leave the pages pending have nothing more to check.
    if (!c.makes) continue;
    for (int p = 0; p < kPageCount; ++p) EXPECT_NE(view.findChild<CPage*>(QStringLiteral("page%1").arg(p)), nullptr) << c.what << p;
    // Showing the contacts node must also leave its page, Screen07, visible and the general page
    // hidden once all pages exist.
    if (std::string(c.what) == "ShowPage") {
      EXPECT_TRUE(view.Page(PageId::Screen07)->isVisibleTo(&view));
      EXPECT_FALSE(view.Page(PageId::Screen01)->isVisibleTo(&view));
    }
  }
}

TEST_F(StartTest, AChangeMadeBeforeThePagesAreMadeStaysAChange) {
  CMainDlg view(nullptr, {}, Building::ShownPageFirst);
  // The change is written straight into the image while only the general page exists. Building the
  // others must neither clear the modified state nor overwrite the byte.
  App().image.setU8(0x14, 7);
  ASSERT_TRUE(view.ImageModified());
  view.BuildRemainingPages();
  EXPECT_TRUE(view.ImageModified());
  EXPECT_EQ(App().image.u8(0x14), 7);
}

// The program's own start (CRelvanApp), with every file it touches inside the test's
// folder.
class ProgramStartTest : public StartTest {
 protected:
  void SetUp() override {
    StartTest::SetUp();
    const QString home = TempPath("home");
    // Every folder the program might touch lies under the test's temporary folder. SetEnv records
    // each variable so that TearDown can put it back.
    ASSERT_TRUE(QDir().mkpath(home + "/runtime"));
    // The runtime folder is given owner-only read, write and search rights.
    QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SetEnv("HOME", home);
    SetEnv("XDG_CONFIG_HOME", home + "/config");
    SetEnv("XDG_DATA_HOME", home + "/data");
    SetEnv("XDG_RUNTIME_DIR", home + "/runtime");
    SetEnv("XDG_CACHE_HOME", home + "/cache");
    const QString exe = TempPath("program");
    ASSERT_TRUE(QDir().mkpath(exe));
    // Only the default template is copied next to the program. restoreLayout is false, so no saved
    // window layout affects the start.
    ASSERT_TRUE(QFile::copy(BinDir() + "/cps_default_400_470.bin", exe + "/cps_default_400_470.bin"));
    options_.exeFolder = exe;
    options_.instanceFolder = TempPath("instance");
    options_.restoreLayout = false;
  }
  void TearDown() override {
    // Values are restored in reverse order. If a variable was set twice, the value saved first,
    // which is the real original, is the one left at the end.
    for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it)
      it->had ? qputenv(it->name, it->value) : qunsetenv(it->name);
    StartTest::TearDown();
  }
  void SetEnv(const char* name, const QString& value) {
    // Both the old value and whether it existed are kept. A variable that was unset before is
    // removed again rather than set to an empty string.
    savedEnv_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qputenv(name, QFile::encodeName(value));
  }

  StartOptions options_;

 private:
  struct Saved {
    QByteArray name, value;
    bool had;
  };
  std::vector<Saved> savedEnv_;
};

// What the first paint of a window finds.
struct AtFirstPaint : QObject {
  CMainDlg* view;
  bool painted = false, pending = false;
  QString band;
  explicit AtFirstPaint(CMainDlg* v) : view(v) {}
  // Only the first Paint event is recorded. The call falls through to the base filter, which does
  // not stop the event, so the frame still paints normally.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && !painted) {
      painted = true;
      pending = view->PagesPending();
      // The general page may not exist yet; in that case band stays empty and the band check
      // fails.
      if (auto* general = view->findChild<CPage*>(QStringLiteral("page0"))) band = general->List(screen01::kBand)->currentText();
    }
    return QObject::eventFilter(o, e);
  }
};

// The window is painted once with the general settings of the default template while
// the other pages wait; they are made right after.
TEST_F(ProgramStartTest, TheProgramPaintsTheTemplateFirstAndMakesTheOtherPagesAfter) {
  CRelvanApp program;
  // The filter is installed only after InitInstance returns. The test relies on the first paint
  // happening later, inside the event loop that qWaitFor runs.
  ASSERT_TRUE(program.InitInstance(options_));
  CMainDlg* view = program.frame()->view();
  AtFirstPaint watch(view);
  program.frame()->installEventFilter(&watch);

  // This waits up to 5 s of event loop for the deferred pages to be built.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->PagesPending(); }, 5000));
  EXPECT_TRUE(watch.painted);
  EXPECT_TRUE(watch.pending) << "the other pages are made after the first paint";
  EXPECT_EQ(watch.band, "400-470MHz") << "the first paint shows the default template";
  for (int p = 0; p < kPageCount; ++p) EXPECT_NE(view->findChild<CPage*>(QStringLiteral("page%1").arg(p)), nullptr) << p;
  // Band code 4 is the template's band, the same one shown as "400-470MHz".
  EXPECT_EQ(App().image.bandCode(), 4);
  EXPECT_FALSE(view->ImageModified());
  program.frame()->removeEventFilter(&watch);
  program.ExitInstance();
}

TEST_F(ProgramStartTest, AWindowNeverPaintedStillGetsItsPagesSoonAfter) {
  CRelvanApp program;
  ASSERT_TRUE(program.InitInstance(options_));
  // A hidden frame receives no paint event, so building the pages has to be started by something
  // other than the first paint.
  program.frame()->hide();
  CMainDlg* view = program.frame()->view();
  AtFirstPaint watch(view);
  program.frame()->installEventFilter(&watch);
  QTest::qWait(100);
  // After 100 ms the pages are still pending, so building is neither immediate nor done during
  // InitInstance.
  EXPECT_TRUE(view->PagesPending());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->PagesPending(); }, 3000));
  EXPECT_FALSE(watch.painted);
  EXPECT_EQ(App().image.bandCode(), 4);
  EXPECT_FALSE(view->ImageModified());
  program.frame()->removeEventFilter(&watch);
  program.ExitInstance();
}

}  // namespace
}  // namespace relvan::test
