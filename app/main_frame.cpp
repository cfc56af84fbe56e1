/*
 * Builds the main window around the CMainDlg view, creating menus, accelerators, a toolbar and a
 * status bar from static tables. Each command number gets one or more QActions, and every trigger
 * goes through Dispatch. Actions are kept per command in actions_, so enabling, checking or
 * relabelling reaches the menu and toolbar copies together. A language switch relabels menus and
 * toolbar in place from the zh/en tables, which relies on popups_ and menuActions_ following the
 * order of Menus(). The start size follows the screen's DPI and is clamped to the available area
 * through FitWindow, at construction and while the first show settles.
 */
#include "app/main_frame.h"

#include "app/qt_translation.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QMoveEvent>
#include <QShowEvent>
#include <QCloseEvent>
#include <QDir>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "app/about_dlg.h"
#include "app/app_state.h"
#include "app/file_memory.h"
#include "app/profile.h"
#include "app/toolbar_icons.h"
#include "view/ids.h"
#include "view/main_dlg.h"

namespace relvan {

namespace {

// One menu entry. Text after a tab is the shortcut label QMenu shows, which need not match the
// keys actually set in Accelerators().
struct MenuItem {
  int command;
  const char* zh;  // menu 315
  const char* en;  // menu 316
  // A separator is added after this entry.
  bool separatorAfter = false;
};
struct Popup {
  const char* zh;
  const char* en;
  std::vector<MenuItem> items;
};

// The order matters: SelectMenuForLanguage walks these popups and items in the same order
// CreateMenus added them.
const std::vector<Popup>& Menus() {
  static const std::vector<Popup> menus = {
      {"文件(&F)", "&File",
       {{id::kFileNew, "新建(&N)\tCtrl+N", "&New\tCtrl+N"},
        {id::kFileOpen, "打开(&O)...\tCtrl+O", "&Open...\tCtrl+O"},
        {id::kFileRestoreBackup, "从备份恢复(&B)...", "Restore from &Backup..."},
        {id::kFileSave, "保存(&S)\tCtrl+S", "&Save\tCtrl+S"},
        {id::kFileSaveAs, "另存为(&A)...", "Save &As...", true},
        {id::kExportChannels, "导出数字信道 (CSV)(&E)...", "&Export Digital Channels (CSV)..."},
        {id::kImportChannels, "导入数字信道 (CSV)(&I)...", "&Import Digital Channels (CSV)...", true},
        {id::kFilePrint, "打印(&P)...\tCtrl+P", "&Print...\tCtrl+P"},
        {id::kFilePrintPreview, "打印预览(&V)", "Print Pre&view"},
        {id::kFilePrintSetup, "打印设置(&R)...", "P&rint Setup...", true},
        {id::kFileRecent, "最近文件", "Recent File", true},
        {id::kAppExit, "退出(&X)\tCtrl+X", "E&xit"}}},
      {"编辑(&E)", "&Edit",
       {{id::kEditUndo, "撤消(&U)\tCtrl+Z", "&Undo\tCtrl+Z", true},
        {id::kEditCut, "剪切(&T)\tCtrl+X", "Cu&t\tCtrl+X"},
        {id::kEditCopy, "复制(&C)\tCtrl+C", "&Copy\tCtrl+C"},
        {id::kEditPaste, "粘贴(&P)\tCtrl+V", "&Paste\tCtrl+V"}}},
      {"编程(&P)", "&Program",
       {{id::kToggleLanguage, "英语(&E)\tCtrl+E", "Chinese(&E)\tCtrl+E"},
        {id::kPort, "通信端口(&S)\tCtrl+S", "Communication Port(&S)\tCtrl+S"},
        {id::kRead, "读频(&R)\tCtrl+R", "&Read From Radio\tCtrl+R"},
        {id::kWrite, "写频(&W)\tCtrl+W", "&Write To Radio\tCtrl+W"},
        {id::kFleetWrite, "写多台对讲机(&M)...", "Write To Several Radios(&M)..."}}},
      {"查看(&V)", "&View",
       {{id::kViewToolbar, "工具栏(&T)\tCtrl+T", "&Toolbar\tCtrl+T"},
        {id::kViewStatusBar, "状态栏(&S)\tCtrl+S", "&Status Bar\tCtrl+S"}}},
      {"帮助(&H)", "&Help", {{id::kAppAbout, "关于 RuzoreRaziduVedid(&A)...", "&About RuzoreRaziduVedid...\tCtrl+A"}}},
  };
  return menus;
}

// The keyboard accelerators. The Program menu's Ctrl+E, Ctrl+R and Ctrl+W work as
// written; its "Ctrl+S" at the port command is a label only (Ctrl+S saves), and so are
// the keys written at Exit, Toolbar, Status Bar and About.
struct Accelerator {
  int command;
  std::vector<QKeySequence> keys;
};
// A command's first key is its primary shortcut; the Edit commands also get alternative keys.
const std::vector<Accelerator>& Accelerators() {
  static const std::vector<Accelerator> table = {
      {id::kFileNew, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
      {id::kFileOpen, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
      {id::kFileSave, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
      {id::kToggleLanguage, {QKeySequence(Qt::CTRL | Qt::Key_E)}},
      {id::kRead, {QKeySequence(Qt::CTRL | Qt::Key_R)}},
      {id::kWrite, {QKeySequence(Qt::CTRL | Qt::Key_W)}},
      {id::kEditUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
      {id::kEditCut, {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
      {id::kEditCopy, {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
      {id::kEditPaste, {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
      {id::kNextPane, {QKeySequence(Qt::Key_F6)}},
      {id::kPrevPane, {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
  };
  return table;
}

// String table: status-bar prompt "\n" tool tip (Chinese only).
struct Prompt {
  int command;
  const char* text;
};
// Each text is split at the newline: the part before it becomes the status tip and the part after
// it the tool tip. Commands not listed get neither.
constexpr Prompt kPrompts[] = {
    {id::kToggleLanguage, "切换成英文模式\n英语"}, {id::kPort, "端口选择\n通信端口"},
    {id::kRead, "进行对讲机读频\n读频"},          {id::kWrite, "进行对讲机写频\n写频"},
    {id::kFleetWrite, "同时写入多台对讲机, 每台使用自己的终端号码\n写多台"},
    {id::kFileNew, "创建新文档\n新建"},           {id::kFileOpen, "打开现有文档\n打开"},
    {id::kFileSave, "保存活动文档\n保存"},        {id::kFileSaveAs, "用新名称保存活动文档\n另存为"},
};

// Toolbar items by position, separators included.
constexpr int kToolbarCommands[] = {id::kFileOpen, 0, id::kFileSave, 0, id::kPort, 0,
                                    id::kRead,     0, id::kWrite,    0, id::kAppAbout};
// The picture of each toolbar command.
struct ToolbarPicture {
  int command;
  ToolbarGlyph glyph;
};
constexpr ToolbarPicture kToolbarPictures[] = {
    {id::kFileOpen, ToolbarGlyph::kOpen}, {id::kFileSave, ToolbarGlyph::kSave}, {id::kPort, ToolbarGlyph::kPort},
    {id::kRead, ToolbarGlyph::kRead},     {id::kWrite, ToolbarGlyph::kWrite},   {id::kAppAbout, ToolbarGlyph::kAbout}};
// Indexed by the toolbar's action position, which matches kToolbarCommands, so separators fall on
// the empty strings. Only the first 11 of the 15 slots are used.
constexpr const char* kToolbarZh[15] = {"打开", "", "保存", "", "端口", "", "读频", "", "写频", "", "关于",
                                        "",     "", "",     ""};
constexpr const char* kToolbarEn[15] = {"Open", "", "Save", "", "Port", "", "Read", "", "Write", "", "About",
                                        "",     "", "",     ""};

// Commands with a handler; every other command is shown disabled.
bool HasHandler(int command) {
  // kFileRecent is absent, so its placeholder entry stays disabled; the recent file actions beside
  // it are separate QActions. The print and Edit commands are disabled for the same reason.
  switch (command) {
    case id::kFileNew: case id::kFileOpen: case id::kFileSave: case id::kFileSaveAs: case id::kAppExit:
    case id::kFileRestoreBackup:
    case id::kExportChannels: case id::kImportChannels:
    case id::kToggleLanguage: case id::kPort: case id::kRead: case id::kWrite: case id::kFleetWrite:
    case id::kViewToolbar:
    case id::kViewStatusBar: case id::kAppAbout:
      return true;
    default:
      return false;
  }
}

// Rounds half up for the non-negative sizes used here, e.g. 1500 × 1.25 gives 1875.
int Round(double v) { return int(v + 0.5); }

}  // namespace

QString FrameTitle() {
  return RuleCText("Relvan-对讲机写码工具(V1.1.32)", "Relvan - radio account writing tools(V1.1.32)");
}

CMainFrame::CMainFrame(QWidget* parent, CMainDlg::PageBuilding building) : QMainWindow(parent) {
  setObjectName(QStringLiteral("CMainFrame"));
  view_ = new CMainDlg(this, {}, building);
  setCentralWidget(view_);
  view_->SetStatusSink([this](const QString& text) { ShowStatusText(text); });
  view_->SetLanguageToggle([this] { ToggleLanguage(); });
  // While a transfer runs, Read and Write are disabled. When it ends, they return to whatever
  // state the selected port allows.
  view_->SetTransferRunningSink([this](bool running) {
    if (!running) {
      UpdateCommandStates();
      return;
    }
    SetCommandEnabled(id::kRead, false);
    SetCommandEnabled(id::kWrite, false);
  });

  const QScreen* screen = QGuiApplication::primaryScreen();
  // The scale compares the screen's logical DPI with 96, so 144 DPI gives 1.5 and a 2250 × 1500
  // start size. With no screen the scale is 1.0.
  const double s = screen ? screen->logicalDotsPerInchX() / 96.0 : 1.0;
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  resize(Round(1500 * s), Round(1000 * s));
  // The smallest size resizing allows, measured from the client area right after the
  // first resize. Neither it nor the start size may exceed the screen, or part of the
  // window could never be seen.
  const QSize client(width(), height() - menuBar()->sizeHint().height());
  // For example a 1500 × 1000 window with a 25-pixel menu bar gives a 1500 × 975 client area and a
  // 1510 × 1075 minimum.
  minTrack_ = QSize(client.width() + 10, client.height() + 100);
  setMinimumSize(minTrack_);
  FitToScreen();

  RelabelToolbar();
  setWindowIcon(AppIcon());
  // 0 for the Chinese code and 1 for every other code. ToggleLanguage decides from this flag, not
  // from the code.
  frameLanguageFlag_ = App().languageCode == "0" ? 0 : 1;
  SelectMenuForLanguage();
  SetFrameTitle();
  UpdateCommandStates();
  connect(AppEvents::instance(), &AppEvents::portChanged, this, &CMainFrame::UpdateCommandStates);
  connect(view_, &CMainDlg::documentChanged, this, [this] {
    UpdateDocumentPane();
    UpdateRecentFiles();
  });
  // Edits reach the image from many places; the pane compares with the copy now and then.
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, &CMainFrame::UpdateDocumentPane);
  // The timer fires every 500 ms; UpdateDocumentPane only changes the label when its text differs.
  poll->start(500);
  UpdateRecentFiles();
  UpdateDocumentPane();
}

// Every action of a command is made here. Each one is enabled only if the command has a handler,
// gets its prompt texts, is wired to Dispatch and is recorded under actions_ for later enabling
// and checking.
QAction* CMainFrame::NewAction(int command, QObject* parent) {
  auto* a = new QAction(parent);
  a->setObjectName(QString::number(command));
  a->setEnabled(HasHandler(command));
  for (const Prompt& p : kPrompts) {
    if (p.command != command) continue;
    const QStringList parts = QString::fromUtf8(p.text).split('\n');
    a->setStatusTip(parts.value(0));
    a->setToolTip(parts.value(1));
  }
  connect(a, &QAction::triggered, this, [this, command] { Dispatch(command); });
  // A command may collect several actions, such as its menu entry and its toolbar button, which
  // are separate objects.
  actions_[command].push_back(a);
  return a;
}

void CMainFrame::CreateMenus() {
  for (const Popup& popup : Menus()) {
    auto* menu = new QMenu(menuBar());
    popups_.push_back(menu);
    menuBar()->addMenu(menu);
    for (const MenuItem& item : popup.items) {
      QAction* a = NewAction(item.command, menu);
      // Both start checked, since the toolbar and the status bar start shown; Dispatch keeps the
      // checks in step afterwards.
      if (item.command == id::kViewToolbar || item.command == id::kViewStatusBar) {
        a->setCheckable(true);
        a->setChecked(true);
      }
      menu->addAction(a);
      menuActions_.push_back(a);
      if (item.command == id::kFileRecent) {
        // The recent files take the place of the disabled entry once there are any.
        for (int i = 0; i < kRecentFileCount; ++i) {
          auto* r = new QAction(menu);
          r->setObjectName(QStringLiteral("recent%1").arg(i + 1));
          r->setVisible(false);
          // A missing file is dropped from the list before it is passed to OpenFileCommand anyway.
          // The menu is rebuilt after the attempt either way.
          connect(r, &QAction::triggered, this, [this, r] {
            const QString path = r->data().toString();
            if (!QFileInfo::exists(path)) ForgetRecentSettingsFile(path);
            view_->OpenFileCommand(path);
            UpdateRecentFiles();
          });
          menu->addAction(r);
          recentActions_.push_back(r);
        }
      }
      if (item.separatorAfter) menu->addSeparator();
    }
    // Before each menu opens, Read and Write are re-enabled or disabled according to the port.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  }
  for (const Accelerator& acc : Accelerators()) {
    // The accelerator belongs to the command: the menu action when there is one.
    auto it = actions_.find(acc.command);
    // This is the first action recorded for the command. For menu commands that is the menu entry,
    // because menus are created before the toolbar.
    QAction* a = it != actions_.end() ? it->second.front() : nullptr;
    if (!a) {
      // Commands without a menu entry, such as the pane keys, get an action of their own on the
      // window to carry the keys. Like every command without a handler, that action stays
      // disabled.
      a = NewAction(acc.command, this);
      addAction(a);
    }
    a->setShortcuts(QList<QKeySequence>(acc.keys.begin(), acc.keys.end()));
    // WindowShortcut makes the keys work wherever focus is inside this window.
    a->setShortcutContext(Qt::WindowShortcut);
  }
}

void CMainFrame::CreateToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QString::number(id::kToolbar));
  toolBar_->setWindowTitle(QStringLiteral("56565"));
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolBar_->setMovable(true);
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  setDockOptions(dockOptions() | QMainWindow::AllowTabbedDocks);
  for (int command : kToolbarCommands) {
    // 0 in the table marks a separator.
    if (command == 0) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* a = NewAction(command, toolBar_);
    for (const ToolbarPicture& t : kToolbarPictures)
      if (t.command == command) a->setIcon(ToolbarIcon(t.glyph));
    toolBar_->addAction(a);
  }
  addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusbar"));
  messagePane_ = new QLabel(QStringLiteral("就绪"), bar);
  messagePane_->setObjectName(QStringLiteral("57345"));
  bar->addWidget(messagePane_, 1);
  documentPane_ = new QLabel(bar);
  documentPane_->setObjectName(QStringLiteral("document"));
  bar->addPermanentWidget(documentPane_);
  // Caps Lock, Num Lock and Scroll Lock indicators: Qt cannot read the lock keys'
  // state, so the panes stay blank as they do when the keys are off.
  for (const char* name : {"CAP", "NUM", "SCRL"}) {
    auto* pane = new QLabel(bar);
    pane->setObjectName(QLatin1String(name));
    // The pane's name plus a margin sets the width, so the blank panes keep a fixed size.
    pane->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1String(name)) + 8);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addPermanentWidget(pane);
  }
}

void CMainFrame::ShowStatusText(const QString& text) {
  messagePane_->setText(text);
  // repaint draws the new text at once, before control returns to the event loop.
  messagePane_->repaint();
}

QString CMainFrame::StatusText() const { return messagePane_->text(); }

QString CMainFrame::DocumentText() const { return documentPane_->text(); }

void CMainFrame::UpdateDocumentPane() {
  const QString name = view_->DocumentName();
  // Empty when there is no document name. Otherwise it is the name, with " *" added while the view
  // reports the image modified.
  const QString text = name.isEmpty() ? QString() : name + (view_->ImageModified() ? QStringLiteral(" *") : QString());
  // The text is compared first, so the 500 ms poll does not reset an unchanged label.
  if (documentPane_->text() != text) documentPane_->setText(text);
  documentPane_->setToolTip(QDir::toNativeSeparators(view_->DocumentPath()));
}

void CMainFrame::UpdateRecentFiles() {
  const QStringList recent = RecentSettingsFiles();
  for (size_t i = 0; i < recentActions_.size(); ++i) {
    QAction* a = recentActions_[i];
    const bool used = int(i) < recent.size();
    a->setVisible(used);
    if (!used) continue;
    const QString path = recent[int(i)];
    QString shown = QDir::toNativeSeparators(path);
    // Ampersands are doubled so a path with & is not read as a mnemonic. The leading &1 to &4
    // makes the number the mnemonic.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    a->setData(path);
  }
  // The disabled placeholder shows only while the recent list is empty.
  for (QAction* a : Actions(id::kFileRecent)) a->setVisible(recent.isEmpty());
}

void CMainFrame::closeEvent(QCloseEvent* e) {
  // When MaySaveChanges returns false, the close is ignored and the window stays open.
  if (!view_->MaySaveChanges()) {
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
}

const std::vector<QAction*>& CMainFrame::Actions(int command) const {
  // A shared empty vector lets callers loop over a command that has no actions without checking
  // first.
  static const std::vector<QAction*> none;
  auto it = actions_.find(command);
  return it == actions_.end() ? none : it->second;
}

void CMainFrame::SetCommandEnabled(int command, bool enabled) {
  for (QAction* a : Actions(command)) a->setEnabled(enabled);
}

void CMainFrame::UpdateCommandStates() {
  // Only Read and Write depend on a chosen port; nothing else changes here.
  const bool port = !App().selectedPort.isEmpty();
  SetCommandEnabled(id::kRead, port);
  SetCommandEnabled(id::kWrite, port);
}

void CMainFrame::SetFrameTitle() { setWindowTitle(FrameTitle()); }

void CMainFrame::SelectMenuForLanguage() {
  const bool chinese = App().languageCode == "0";
  menuBar()->setObjectName(QString::number(chinese ? id::kMenuChinese : id::kMenuEnglish));
  // k runs across all popups, matching the order in which CreateMenus pushed entries into
  // menuActions_.
  size_t k = 0;
  const std::vector<Popup>& menus = Menus();
  for (size_t p = 0; p < menus.size(); ++p) {
    popups_[p]->setTitle(QString::fromUtf8(chinese ? menus[p].zh : menus[p].en));
    for (const MenuItem& item : menus[p].items)
      menuActions_[k++]->setText(QString::fromUtf8(chinese ? item.zh : item.en));
  }
}

void CMainFrame::RelabelToolbar() {
  const bool chinese = App().languageCode == "0";
  const QList<QAction*> items = toolBar_->actions();
  QSize largest(0, 0);
  // Positions beyond the 15 table slots are left unchanged, and separators get no text.
  for (int i = 0; i < items.size() && i < 15; ++i) {
    if (items[i]->isSeparator()) continue;
    items[i]->setText(QString::fromUtf8(chinese ? kToolbarZh[i] : kToolbarEn[i]));
    if (QWidget* w = toolBar_->widgetForAction(items[i])) {
      // The minimum is reset first, so sizeHint measures the new label rather than the old
      // enforced size.
      w->setMinimumSize(0, 0);
      largest = largest.expandedTo(w->sizeHint());
    }
  }
  // Every button gets the size of the largest label.
  for (QAction* a : items)
    if (QWidget* w = toolBar_->widgetForAction(a); w && !a->isSeparator()) w->setMinimumSize(largest);
  toolBar_->updateGeometry();
  toolBar_->update();
}

void CMainFrame::ToggleLanguage() {
  // The toggle only flips between Chinese and English. Starting from any code other than Chinese
  // the flag is 1, so the first toggle always goes to Chinese.
  if (frameLanguageFlag_ == 1) {
    App().languageCode = "0";
    frameLanguageFlag_ = 0;
  } else {
    App().languageCode = "1";
    frameLanguageFlag_ = 1;
  }
  // The new code is written to the profile, then Qt's translation, the menus, the title, the view
  // and the toolbar follow it. A refused profile write is shown in the status bar as the last
  // step.
  view_->EnableLanguageButtons();
  WriteProfileText(QStringLiteral("ProductInfo"), QStringLiteral("LanguageType"),
                   QString::fromStdString(App().languageCode));
  InstallQtTranslation(App().languageCode);
  SelectMenuForLanguage();
  SetFrameTitle();
  view_->OnLanguageChanged();
  RelabelToolbar();
  ShowProfileProblem();
}

void CMainFrame::ShowProfileProblem() {
  if (const QString problem = TakeProfileProblem(); !problem.isEmpty()) ShowStatusText(problem);
}

WindowFit FitWindow(const QRect& available, const QMargins& frame, QSize minimum, QSize size, QPoint frameTopLeft) {
  // The space left for the client area once the frame is taken off, never below 1 pixel.
  const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                   std::max(1, available.height() - frame.top() - frame.bottom()));
  WindowFit fit;
  // The minimum is bounded by that room, and the size is first raised to the minimum and then
  // bounded too. For example a 1920 × 1040 area with margins 4, 30, 4, 4 leaves 1912 × 1006. A
  // 1510 × 1075 minimum and a 1500 × 1000 size then both become 1510 × 1006.
  fit.minimum = minimum.boundedTo(room);
  fit.size = size.expandedTo(fit.minimum).boundedTo(room);
  const QSize outer = fit.size.grownBy(frame);
  // The frame's top-left is clamped so the outer window lies inside the area. In the example the
  // outer size is 1518 × 1040, which allows x from 0 to 402 and only y = 0.
  const int maxX = std::max(available.left(), available.left() + available.width() - outer.width());
  const int maxY = std::max(available.top(), available.top() + available.height() - outer.height());
  fit.frameTopLeft = QPoint(std::clamp(frameTopLeft.x(), available.left(), maxX),
                            std::clamp(frameTopLeft.y(), available.top(), maxY));
  return fit;
}

void CMainFrame::FitToScreen() {
  // The window's own screen is used, else the primary one; with neither, nothing is fitted.
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect inner = geometry(), outer = frameGeometry();
  // Frame widths come from the difference between client and frame geometry. They are all zero
  // before the window manager has framed the window.
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  const WindowFit fit = FitWindow(s->availableGeometry(), frame, minimumSize(), size(), outer.topLeft());
  if (minimumSize() != fit.minimum) setMinimumSize(fit.minimum);
  if (size() != fit.size) resize(fit.size);
  // Placed by the program only once the window stands, so as not to override the
  // window manager's own placement of a window that fits.
  if (isVisible() && outer.topLeft() != fit.frameTopLeft) move(fit.frameTopLeft);
  // Fitting stops once a real frame has been measured. While the frame is still null, later moves
  // keep refitting.
  if (!frame.isNull()) fitting_ = false;
}

void CMainFrame::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Only the first show fits the window; later shows leave it where it was.
  if (shownOnce_) return;
  shownOnce_ = true;
  fitting_ = true;
  FitToScreen();
  fitting_ = true;  // the frame may come later
  // For at most one second after the first show, moveEvent refits as the window gets placed and
  // framed.
  QTimer::singleShot(1000, this, [this] { fitting_ = false; });
}

void CMainFrame::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  if (fitting_) FitToScreen();
}

void CMainFrame::BringForward() {
  // A minimized window is restored before it is raised and activated.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void CMainFrame::Dispatch(int command) {
  switch (command) {
    case id::kFileNew: view_->InitialUpdate(); break;
    case id::kFileOpen: view_->OpenSettingsFile(); break;
    case id::kFileRestoreBackup: view_->RestoreFromBackup(); break;
    case id::kFileSave:
    // Save and Save As both go to SaveSettingsFile.
    case id::kFileSaveAs: view_->SaveSettingsFile(); break;
    case id::kExportChannels: view_->ExportChannelsCsv(); break;
    case id::kImportChannels: view_->ImportChannelsCsv(); break;
    case id::kAppExit: close(); break;
    case id::kToggleLanguage: ToggleLanguage(); break;
    case id::kPort: view_->OnPortCommand(); break;
    case id::kRead:
      // The port is checked again here, on top of the action being disabled without one.
      if (!App().selectedPort.isEmpty()) view_->OnReadCommand();
      break;
    case id::kWrite:
      if (!App().selectedPort.isEmpty()) view_->OnWriteCommand();
      break;
    case id::kFleetWrite:
      view_->OnFleetWriteCommand();
      break;
    case id::kViewToolbar:
      // Toggles visibility and sets every action of the command to match, so the menu check
      // follows.
      toolBar_->setHidden(!toolBar_->isHidden());
      for (QAction* a : Actions(command)) a->setChecked(!toolBar_->isHidden());
      break;
    case id::kViewStatusBar:
      statusBar()->setHidden(!statusBar()->isHidden());
      for (QAction* a : Actions(command)) a->setChecked(!statusBar()->isHidden());
      break;
    case id::kAppAbout: {
      // Modal and on the stack; its OK button closes it through accept.
      CAboutDlg about(this);
      about.exec();
      break;
    }
    default: break;
  }
}

}  // namespace relvan
