#pragma once
// CMainFrame: the main window with menus 315/316, toolbar 317, the status bar and
// the main view as its central widget.
#include <QMainWindow>

#include "view/main_dlg.h"
#include <map>
#include <vector>

class QAction;
class QLabel;
class QToolBar;

namespace relvan {


// The window title for the current language.
QString FrameTitle();

// A window on a screen whose free area (without panels and docks) is `available`,
// with a frame (title bar, borders) of `frame` around its inside: the smallest size
// and the size of its inside shrink to what the area leaves, the size never below the
// smallest size, and the frame's top-left corner moves so that the whole window lies
// in the area.
struct WindowFit {
  QSize minimum;
  QSize size;
  QPoint frameTopLeft;
};
WindowFit FitWindow(const QRect& available, const QMargins& frame, QSize minimum, QSize size, QPoint frameTopLeft);

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr,
                      CMainDlg::PageBuilding building = CMainDlg::PageBuilding::AllAtOnce);

  CMainDlg* view() const { return view_; }
  QToolBar* toolBar() const { return toolBar_; }

  // The language toggle (menu 32771 and the view's buttons 1412, 1413).
  void ToggleLanguage();
  void SetFrameTitle();
  void RelabelToolbar();
  // Menu bar texts for the language: menu 315 for "0", menu 316 otherwise.
  void SelectMenuForLanguage();
  // Read and write are enabled exactly while a port is chosen.
  void UpdateCommandStates();
  // Every action (menu, toolbar, accelerator) of a command.
  const std::vector<QAction*>& Actions(int command) const;
  void SetCommandEnabled(int command, bool enabled);
  // The first status-bar pane.
  void ShowStatusText(const QString& text);
  // Shows a refused write of DeviroZered.ini in the status bar (once per run).
  void ShowProfileProblem();
  QString StatusText() const;
  int FrameLanguageFlag() const { return frameLanguageFlag_; }
  QSize MinTrackSize() const { return minTrack_; }

  // Raises the window for a second start: restored when minimised, then brought forward.
  void BringForward();
  // The status-bar pane of the document: its name and, when the image differs from
  // what was last opened, saved, read or written, the mark " *".
  QString DocumentText() const;
  // The File menu's recent files (hidden when unused), newest first.
  const std::vector<QAction*>& RecentActions() const { return recentActions_; }
  void UpdateRecentFiles();
  void UpdateDocumentPane();

 protected:
  // Unsaved changes are asked about; Cancel keeps the program running.
  void closeEvent(QCloseEvent* e) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  QAction* NewAction(int command, QObject* parent);
  void Dispatch(int command);
  // Applies FitWindow with the screen's free area and the frame the window manager
  // gave the window.
  void FitToScreen();

  CMainDlg* view_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* messagePane_ = nullptr;
  QLabel* documentPane_ = nullptr;
  std::vector<QAction*> recentActions_;
  std::map<int, std::vector<QAction*>> actions_;
  std::vector<QAction*> menuActions_;  // in menu order, for relabelling
  std::vector<QMenu*> popups_;
  int frameLanguageFlag_ = 0;
  QSize minTrack_;
  // The window manager adds the frame after the window is shown: until it has (or for
  // a second at most), every move of the window fits it to the screen again.
  bool fitting_ = false;
  bool shownOnce_ = false;
};

}  // namespace relvan
