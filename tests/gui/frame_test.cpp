// The main frame: title, menus, toolbar, status bar, language toggle.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <sys/stat.h>

#include "app/main_frame.h"
#include "app/profile.h"
#include "app/qt_translation.h"
#include "pages/general_settings_page.h"
#include "tests/gui/gui_fixture.h"
#include "view/ids.h"

namespace relvan::test {
namespace {

class FrameTest : public GuiTest {
 protected:
  // Each test calls this before building a CMainFrame: the text is written as the ini first and
  // then loaded, so the frame starts from the language code and settings the test gave.
  void StartWith(const QByteArray& ini) {
    WriteIni(ini);
    LoadStartupSettings();
  }
  // Reads LanguageType back from the profile's ProductInfo section, empty when absent, to check
  // that a toggle wrote its code to the file and not only to App().
  QString LanguageInFile() const { return ReadProfileText("ProductInfo", "LanguageType", {}); }
  // Flattens the menu bar into one list: each top-level title, then that menu's visible items,
  // with separators as "--". Hidden items are left out, so indices such as 3 or mid(23, 6) count
  // visible entries only; for example, 0 is "&File", 1 New, 2 Open and 3 "Restore from
  // &Backup...".
  static QStringList MenuTexts(CMainFrame& frame) {
    QStringList out;
    for (QAction* top : frame.menuBar()->actions()) {
      out << top->text();
      for (QAction* a : top->menu()->actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("--") : a->text());
    }
    return out;
  }
  // Every toolbar action is listed, hidden or not, with separators as "|"; six buttons give eleven
  // entries.
  static QStringList ToolbarLabels(CMainFrame& frame) {
    QStringList out;
    for (QAction* a : frame.toolBar()->actions()) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
  }
};

// LanguageType=0 is Chinese: Chinese title, menu bar resource 315, Chinese toolbar and a Chinese
// status bar that reads "就绪" at start.
TEST_F(FrameTest, ChineseMenuToolbarTitleAndStatus) {
  StartWith("[ProductInfo]\nLanguageType=0\nWriteLog=0\n");
  CMainFrame frame;
  EXPECT_EQ(frame.windowTitle(), "Relvan-对讲机写码工具(V1.1.32)");
  // The object name shows which menu resource was loaded: 315 under code 0 and 316 under codes 1
  // and 2, as the other tests check.
  EXPECT_EQ(frame.menuBar()->objectName(), "315");
  EXPECT_EQ(MenuTexts(frame),
            QStringList({"文件(&F)", "新建(&N)\tCtrl+N", "打开(&O)...\tCtrl+O", "从备份恢复(&B)...", "保存(&S)\tCtrl+S",
                         "另存为(&A)...", "--", "导出数字信道 (CSV)(&E)...", "导入数字信道 (CSV)(&I)...", "--",
                         "打印(&P)...\tCtrl+P", "打印预览(&V)", "打印设置(&R)...", "--", "最近文件", "--",
                         "退出(&X)\tCtrl+X", "编辑(&E)", "撤消(&U)\tCtrl+Z", "--", "剪切(&T)\tCtrl+X", "复制(&C)\tCtrl+C",
                         "粘贴(&P)\tCtrl+V", "编程(&P)", "英语(&E)\tCtrl+E", "通信端口(&S)\tCtrl+S", "读频(&R)\tCtrl+R",
                         "写频(&W)\tCtrl+W", "写多台对讲机(&M)...", "查看(&V)", "工具栏(&T)\tCtrl+T", "状态栏(&S)\tCtrl+S", "帮助(&H)",
                         "关于 RuzoreRaziduVedid(&A)..."}));
  EXPECT_EQ(ToolbarLabels(frame),
            QStringList({"打开", "|", "保存", "|", "端口", "|", "读频", "|", "写频", "|", "关于"}));
  EXPECT_EQ(frame.toolBar()->objectName(), "317");
  EXPECT_EQ(frame.toolBar()->windowTitle(), "56565");
  EXPECT_EQ(frame.StatusText(), "就绪");
  // ShowStatusText replaces the text that StatusText then returns; the status bar keeps no
  // history.
  frame.ShowStatusText("端口打开成功!");
  EXPECT_EQ(frame.StatusText(), "端口打开成功!");
  // Tool tips and prompts of the string table.
  EXPECT_EQ(frame.Actions(id::kFileOpen).back()->toolTip(), "打开");
  EXPECT_EQ(frame.Actions(id::kRead).front()->statusTip(), "进行对讲机读频");
}

// Commands with no handler stay disabled; those with one are enabled. Each command's accelerators
// must match exactly, alternates included.
TEST_F(FrameTest, CommandsWithoutHandlerAreDisabledAndAcceleratorsAreExact) {
  StartWith("[ProductInfo]\nLanguageType=0\nWriteLog=0\n");
  CMainFrame frame;
  for (int command : {id::kFilePrint, id::kFilePrintPreview, id::kFilePrintSetup, id::kFileRecent, id::kEditUndo,
                      id::kEditCut, id::kEditCopy, id::kEditPaste})
    EXPECT_FALSE(frame.Actions(command).front()->isEnabled()) << command;
  for (int command : {id::kFileNew, id::kFileOpen, id::kFileSave, id::kFileSaveAs, id::kAppExit, id::kToggleLanguage,
                      id::kPort, id::kViewToolbar, id::kViewStatusBar, id::kAppAbout})
    EXPECT_TRUE(frame.Actions(command).front()->isEnabled()) << command;
  // Gathers the shortcuts of every action bound to the command, in action order. A command with a
  // menu and a toolbar copy lists both, so an exact one-key list also shows the toolbar copy has
  // no key.
  auto keys = [&](int command) {
    QStringList out;
    for (QAction* a : frame.Actions(command))
      for (const QKeySequence& k : a->shortcuts()) out << k.toString();
    return out;
  };
  EXPECT_EQ(keys(id::kFileNew), QStringList({"Ctrl+N"}));
  EXPECT_EQ(keys(id::kFileOpen), QStringList({"Ctrl+O"}));
  EXPECT_EQ(keys(id::kFileSave), QStringList({"Ctrl+S"}));
  EXPECT_EQ(keys(id::kEditUndo), QStringList({"Ctrl+Z", "Alt+Backspace"}));
  EXPECT_EQ(keys(id::kEditCut), QStringList({"Ctrl+X", "Shift+Del"}));
  EXPECT_EQ(keys(id::kEditCopy), QStringList({"Ctrl+C", "Ctrl+Ins"}));
  EXPECT_EQ(keys(id::kEditPaste), QStringList({"Ctrl+V", "Shift+Ins"}));
  EXPECT_EQ(keys(id::kNextPane), QStringList({"F6"}));
  EXPECT_EQ(keys(id::kPrevPane), QStringList({"Shift+F6"}));
  // The Program menu's keys work as written (on the menu action; the toolbar's copy has none)...
  EXPECT_EQ(keys(id::kToggleLanguage), QStringList({"Ctrl+E"}));
  EXPECT_EQ(keys(id::kRead), QStringList({"Ctrl+R"}));
  EXPECT_EQ(keys(id::kWrite), QStringList({"Ctrl+W"}));
  // ...the other keys written in the menu texts are labels only (Ctrl+S saves).
  for (int command : {id::kPort, id::kAppExit, id::kAppAbout, id::kViewToolbar, id::kFileSaveAs})
    EXPECT_TRUE(keys(command).isEmpty()) << command;
}

// Read and Write follow the selected port: disabled while it is empty and enabled on every copy
// once a port is set, with no call on the frame in between.
TEST_F(FrameTest, ReadAndWriteAreEnabledExactlyWhileAPortIsChosen) {
  StartWith("[ProductInfo]\nLanguageType=0\nWriteLog=0\n");
  CMainFrame frame;
  // True only when every copy is enabled; an empty action list would also give true, which is why
  // the count of two is checked first.
  auto enabled = [&](int command) {
    bool all = true;
    for (QAction* a : frame.Actions(command)) all = all && a->isEnabled();
    return all;
  };
  EXPECT_EQ(frame.Actions(id::kRead).size(), 2u);  // menu and toolbar
  EXPECT_FALSE(enabled(id::kRead));
  EXPECT_FALSE(enabled(id::kWrite));
  SetSelectedPort("/dev/ttyUSB0");
  EXPECT_TRUE(enabled(id::kRead));
  EXPECT_TRUE(enabled(id::kWrite));
  SetSelectedPort({});
  EXPECT_FALSE(enabled(id::kRead));
  // Triggered anyway (a stale shortcut): nothing is asked.
  frame.Actions(id::kRead).front()->trigger();
  EXPECT_TRUE(msg_->boxes.empty());
}

// Code 2 mixes languages: the frame uses the English resources (316, "&File"), the pages and tree
// stay Chinese, and file messages come in Turkish.
TEST_F(FrameTest, TurkishCodeUsesEnglishFrameChinesePagesTurkishFileMessages) {
  StartWith("[ProductInfo]\nLanguageType=2\nWriteLog=0\n");
  CMainFrame frame;
  EXPECT_EQ(frame.windowTitle(), "Relvan - radio account writing tools(V1.1.32)");
  EXPECT_EQ(frame.menuBar()->objectName(), "316");
  EXPECT_EQ(frame.menuBar()->actions().front()->text(), "&File");
  EXPECT_EQ(ToolbarLabels(frame).front(), "Open");
  CMainDlg* view = frame.view();
  EXPECT_EQ(view->TopNode(node::kUserSet)->text(0), "用户设置");
  EXPECT_EQ(view->Page(PageId::Screen01)->Label(screen01::kModeSwitchLabel)->text(), "模式切换");
  view->ReadSettingsFile(TempPath("absent.bin"));
  EXPECT_EQ(msg_->texts(), QStringList({"Yapılandırma dosyası okunamadı !"}));
  // FrameLanguageFlag is 1: the first toggle goes to Chinese.
  frame.ToggleLanguage();
  EXPECT_EQ(App().languageCode, "0");
  EXPECT_EQ(LanguageInFile(), "0");
  EXPECT_EQ(frame.windowTitle(), "Relvan-对讲机写码工具(V1.1.32)");
}

// Each toggle switches the frame, tree and page labels together and writes the new code to the
// file. The page shown before the toggle stays visible afterwards.
TEST_F(FrameTest, ToggleSwitchesEverythingAndWritesTheFileEachTime) {
  StartWith("[ProductInfo]\nLanguageType=0\nWriteLog=0\n");
  CMainFrame frame;
  CMainDlg* view = frame.view();
  view->ShowPage(node::kUserSet, nullptr);
  frame.ToggleLanguage();
  EXPECT_EQ(App().languageCode, "1");
  EXPECT_EQ(LanguageInFile(), "1");
  EXPECT_EQ(frame.menuBar()->objectName(), "316");
  EXPECT_EQ(MenuTexts(frame).mid(23, 6),
            QStringList({"&Program", "Chinese(&E)\tCtrl+E", "Communication Port(&S)\tCtrl+S",
                         "&Read From Radio\tCtrl+R", "&Write To Radio\tCtrl+W", "Write To Several Radios(&M)..."}));
  EXPECT_EQ(MenuTexts(frame)[3], "Restore from &Backup...");
  EXPECT_EQ(MenuTexts(frame).last(), "&About RuzoreRaziduVedid...\tCtrl+A");
  EXPECT_EQ(ToolbarLabels(frame),
            QStringList({"Open", "|", "Save", "|", "Port", "|", "Read", "|", "Write", "|", "About"}));
  EXPECT_EQ(view->TopNode(node::kUserSet)->text(0), "User Set");
  EXPECT_EQ(view->Page(PageId::Screen01)->Label(screen01::kModeSwitchLabel)->text(), "Mode Switching");
  EXPECT_TRUE(view->findChild<QPushButton*>("1412")->isEnabled());
  EXPECT_FALSE(view->findChild<QPushButton*>("1413")->isEnabled());
  EXPECT_FALSE(view->Page(PageId::Screen01)->isHidden());

  // The view's button runs the same toggle.
  view->findChild<QPushButton*>("1412")->click();
  EXPECT_EQ(App().languageCode, "0");
  EXPECT_EQ(LanguageInFile(), "0");
  EXPECT_EQ(frame.windowTitle(), "Relvan-对讲机写码工具(V1.1.32)");
  EXPECT_EQ(ToolbarLabels(frame).front(), "打开");
  // Every toolbar button has the size of the largest.
  QSize size;
  for (QAction* a : frame.toolBar()->actions()) {
    if (a->isSeparator()) continue;
    const QSize s = frame.toolBar()->widgetForAction(a)->minimumSize();
    if (size.isValid()) {
      EXPECT_EQ(s, size);
    }
    size = s;
  }
}

// The ini path is a FIFO the program must neither open nor replace. The problem is shown once in
// the status bar; a later toggle changes the code in memory only and says nothing again.
TEST_F(FrameTest, AToggleThatCannotBeSavedSaysSoOnceInTheStatusBar) {
  // DeviroZered.ini is a FIFO: never opened, never replaced.
  ASSERT_EQ(mkfifo(QFile::encodeName(App().iniPath).constData(), 0600), 0);
  LoadStartupSettings();
  CMainFrame frame;
  frame.ShowProfileProblem();  // as the start does once the window stands
  EXPECT_TRUE(frame.StatusText().contains(App().iniPath)) << frame.StatusText().toStdString();
  frame.ShowStatusText("x");
  frame.ToggleLanguage();
  EXPECT_EQ(App().languageCode, "1");
  // "x" stays because the save problem was reported at start, so the failed write during the
  // toggle adds no second message.
  EXPECT_EQ(frame.StatusText(), "x");  // reported already
  struct stat st;
  // stat still finding a FIFO shows the toggle did not replace the path with a regular file.
  ASSERT_EQ(stat(QFile::encodeName(App().iniPath).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Qt's own button and dialog texts follow the language: "&Yes" is Chinese under code 0, English
// after one toggle and Chinese again after the second.
TEST_F(FrameTest, QtsOwnButtonsFollowTheLanguage) {
  // The Yes and No of a question and the file dialogs' texts come from Qt's translations.
  auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
  StartWith("[ProductInfo]\nLanguageType=0\nWriteLog=0\n");
  ASSERT_TRUE(InstallQtTranslation(App().languageCode));
  EXPECT_TRUE(yes().contains(QStringLiteral("是"))) << yes().toStdString();
  CMainFrame frame;
  frame.ToggleLanguage();
  EXPECT_EQ(yes(), "&Yes");
  frame.ToggleLanguage();
  EXPECT_TRUE(yes().contains(QStringLiteral("是")));
  // Leaves Qt's translation on code 1, English, so later tests in the same process see "&Yes".
  InstallQtTranslation("1");
}

// File New rebuilds the tree from the current names (one digital channel gives one child) but
// keeps the image bytes; byte 0x05 is still 1 after it.
TEST_F(FrameTest, NewRunsTheInitialUpdateWithoutClearingTheImage) {
  StartWith("[ProductInfo]\nLanguageType=0\nWriteLog=0\n");
  CMainFrame frame;
  SetDigitalNames({"CH1"});
  App().image.setU8(0x05, 1);
  frame.Actions(id::kFileNew).front()->trigger();
  EXPECT_EQ(frame.view()->TopNode(node::kDigital)->childCount(), 1);
  EXPECT_EQ(App().image.u8(0x05), 1);
}

// The View items hide and show their bar on each trigger, and the check mark follows the bar's
// visibility.
TEST_F(FrameTest, ViewMenuShowsAndHidesTheBars) {
  StartWith("[ProductInfo]\nLanguageType=0\nWriteLog=0\n");
  CMainFrame frame;
  frame.Actions(id::kViewToolbar).front()->trigger();
  EXPECT_TRUE(frame.toolBar()->isHidden());
  EXPECT_FALSE(frame.Actions(id::kViewToolbar).front()->isChecked());
  frame.Actions(id::kViewStatusBar).front()->trigger();
  EXPECT_TRUE(frame.statusBar()->isHidden());
  frame.Actions(id::kViewToolbar).front()->trigger();
  EXPECT_FALSE(frame.toolBar()->isHidden());
}

// FitWindow shrinks the size and minimum so that size plus frame margins fits the free area, then
// moves the frame inside it. Example, second screen: width 1280 − 2 = 1278; x 2000 + 1280 passes
// 3200, so it becomes 1920; y 10 + 1000 + 23 passes 1024, so it becomes 1. With the title bar on
// 1600x1000, height is 1000 − 23 = 977.
TEST(WindowFit, TheWholeWindowLiesInTheScreensFreeArea) {
  const QMargins titleBar(1, 22, 1, 1);  // left, top, right, bottom
  struct Case {
    const char* name;
    QRect available;
    QMargins frame;
    QSize minimum, size;
    QPoint topLeft;
    WindowFit expected;
  };
  const Case cases[] = {
      {"1600x1000 with a title bar", QRect(0, 0, 1600, 1000), titleBar, QSize(1510, 1000), QSize(1500, 1000),
       QPoint(0, 0), {QSize(1510, 977), QSize(1510, 977), QPoint(0, 0)}},
      {"large screen: nothing changes", QRect(0, 0, 1920, 1080), titleBar, QSize(1510, 1000), QSize(1510, 1000),
       QPoint(100, 50), {QSize(1510, 1000), QSize(1510, 1000), QPoint(100, 50)}},
      {"placed past the right and bottom edges", QRect(0, 0, 1920, 1080), titleBar, QSize(1510, 1000),
       QSize(1510, 1000), QPoint(600, 300), {QSize(1510, 1000), QSize(1510, 1000), QPoint(408, 57)}},
      {"a panel above, placed above it", QRect(0, 32, 1600, 968), titleBar, QSize(1510, 1000), QSize(1500, 1000),
       QPoint(0, 0), {QSize(1510, 945), QSize(1510, 945), QPoint(0, 32)}},
      {"start size below the minimum", QRect(0, 0, 1920, 1080), QMargins(), QSize(1000, 700), QSize(800, 600),
       QPoint(0, 0), {QSize(1000, 700), QSize(1000, 700), QPoint(0, 0)}},
      {"a small screen without frame", QRect(0, 0, 800, 600), QMargins(), QSize(1510, 1000), QSize(1500, 1000),
       QPoint(0, 0), {QSize(800, 600), QSize(800, 600), QPoint(0, 0)}},
      {"second screen to the right", QRect(1920, 0, 1280, 1024), titleBar, QSize(1510, 1000), QSize(1500, 1000),
       QPoint(2000, 10), {QSize(1278, 1000), QSize(1278, 1000), QPoint(1920, 1)}},
  };
  for (const Case& c : cases) {
    const WindowFit fit = FitWindow(c.available, c.frame, c.minimum, c.size, c.topLeft);
    EXPECT_EQ(fit.minimum, c.expected.minimum) << c.name;
    EXPECT_EQ(fit.size, c.expected.size) << c.name;
    EXPECT_EQ(fit.frameTopLeft, c.expected.frameTopLeft) << c.name;
    // The frame's rectangle lies in the free area whenever the area can hold it.
    const QRect outer(fit.frameTopLeft, fit.size.grownBy(c.frame));
    EXPECT_TRUE(c.available.contains(outer)) << c.name;
  }
}

// On the real screen, the shown frame, frame included, and its status bar lie in the available
// geometry, and the window is no smaller than its minimum.
TEST_F(FrameTest, TheWindowAndItsStatusBarFitTheScreen) {
  CMainFrame frame;
  frame.show();
  const QRect available = frame.screen()->availableGeometry();
  EXPECT_LE(frame.minimumWidth(), available.width());
  EXPECT_LE(frame.minimumHeight(), available.height());
  EXPECT_GE(frame.width(), frame.minimumWidth());
  EXPECT_GE(frame.height(), frame.minimumHeight());
  EXPECT_TRUE(available.contains(frame.frameGeometry())) << available.width() << "x" << available.height();
  // The status bar's rectangle is mapped to global coordinates so it can be compared with the
  // screen's available geometry, which is global too.
  const QRect bar(frame.statusBar()->mapToGlobal(QPoint(0, 0)), frame.statusBar()->size());
  EXPECT_TRUE(available.contains(bar));
}

}  // namespace
}  // namespace relvan::test
