#pragma once
// CMainDlg: the main view (form 312), the frame's central widget. It owns the
// navigation tree, the pages, the help bar, the progress bar and the language
// buttons, and runs the tree's commands, the file commands and the read and write
// commands.
#include <QIcon>
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "pages/page_host.h"
#include "view/transfer.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QTreeWidget;

namespace relvan {

class CMainDlg : public QWidget, public PageHost {
  Q_OBJECT
 public:
  // Makes the page of an id (CreatePage in the program; tests hand in their own).
  using PageFactory = std::function<CPage*(PageId, PageHost*, QWidget*)>;

  // When the pages are made: all in the constructor, or only the page shown at start
  // (the general settings) there and the others by BuildRemainingPages, which the
  // program runs right after the window first shows. Anything that asks for a page
  // before that (Page, ShowPage, the loops over all pages) builds the rest first.
  enum class PageBuilding { AllAtOnce, ShownPageFirst };

  explicit CMainDlg(QWidget* parent = nullptr, const PageFactory& factory = {},
                    PageBuilding building = PageBuilding::AllAtOnce);
  ~CMainDlg() override;

  // ---- PageHost
  void ShowHelp(const QString& title, const QString& prompt = {}, const QString& line3 = {},
                const QString& line4 = {}, const QString& line5 = {}) override;
  void ShowStatusText(const QString& text) override;
  QWidget* HostWidget() override { return this; }
  // Null for a page the factory did not make, and, while the pages are being made,
  // for those not made yet.
  CPage* Page(PageId id) override;
  void ShowPage(int nodeIndex, QTreeWidgetItem* item) override;
  int ShownNodeIndex() const override { return shownNodeIndex_; }
  QTreeWidgetItem* ShownNodeItem() const override { return shownNodeItem_; }
  int CurrentNodeIndex() const override { return currentNodeIndex_; }
  void CommitAllPending() override;
  void ReloadAllPages() override;
  QTreeWidgetItem* AddTreeEntry(Branch branch, const QString& name) override;
  void SetTreeItemText(QTreeWidgetItem* item, const QString& text) override;
  void RenameTreeEntry(Branch branch, QTreeWidgetItem* item, const QString& name) override;
  void RemoveTreeEntry(Branch branch, QTreeWidgetItem* item) override;
  void ClearTreeBranch(Branch branch) override;
  const TreeList& TreeEntries(Branch branch) const override;
  void BuildTree() override;
  void RepaintTree() override;
  QProgressBar* ProgressBar() override { return progress_; }
  QLabel* ProgressLabel() override { return progressLabel_; }

  // ---- the view's own steps
  // Makes the pages not made yet, in page order, then builds the tree again; the
  // image as those pages leave it counts as unchanged when it was unchanged before.
  void BuildRemainingPages();
  bool PagesPending() const { return bool(pendingFactory_); }
  // The initial update (also after File > New): language buttons, tree images,
  // BuildTree, ArrangeControls.
  void InitialUpdate();
  void ArrangeControls();
  // The scale of the screen: logical pixels per inch / 96.
  double Scale() const;

  QTreeWidget* tree() const { return tree_; }
  // Root, "用户设置", "常规设置", "通讯录", "数字信道", "区域管理", "机器信息".
  QTreeWidgetItem* TopNode(int index) const { return topNodes_[size_t(index)]; }
  // The node index an item stands for: 0..6 fixed nodes, 13/14/15 entries, -1 none.
  int NodeIndexOf(const QTreeWidgetItem* item) const;

  // Tree double-click on the selected item.
  void OnTreeDoubleClick();
  // Right-click at a point of the tree's viewport: remembers it (ContextPoint) and
  // opens menu 323 there.
  void OnTreeRightClick(const QPoint& viewportPos);
  // The popup of menu 323 for an item (nullptr: no menu). Owned by the caller.
  QMenu* TreeMenuFor(QTreeWidgetItem* item);
  void SetContextPoint(const QPoint& viewportPos) { contextPoint_ = viewportPos; }
  // Commands 32785, 32790, 32789 on the item at ContextPoint.
  void OnTreeCommand(int command);

  // Commands 32773 and 32774.
  void OnReadCommand();
  void OnWriteCommand();
  // Program > Write to several radios: the fleet dialog, modal.
  void OnFleetWriteCommand();
  // Command 32772: the port dialog.
  void OnPortCommand();

  // Document notices.
  void OnLanguageChanged();
  void SaveSettingsFile();
  void OpenSettingsFile();
  // File > Export / Import digital channels (CSV). An import changes the image only
  // when every row is sound; otherwise the refused rows are listed.
  void ExportChannelsCsv();
  void ImportChannelsCsv();
  // Before a write: the image's errors are listed and the user may still go on (No is
  // the default); warnings do not stop a write. True to go on.
  bool CheckBeforeWrite();
  // Message 2024 of start-up.
  void LoadDefaultTemplate();
  // Commit, then write the image; a failure shows its message. True on success.
  bool WriteSettingsFile(const QString& path);
  // Read and reload; a failure shows its message and changes nothing.
  bool ReadSettingsFile(const QString& path);

  // ---- unsaved changes
  // The image now is what a file or the radio holds: "modified" compares with a copy
  // of it. `name` is what the status bar shows for it, `path` its file (may be empty).
  void MarkClean(const QString& name, const QString& path);
  // The same for an image that is not (or no longer) the one in App().image, such as
  // the image a write sent.
  void MarkClean(const SettingsImage& held, const QString& name, const QString& path);
  // The image differs from the copy (nothing is committed first).
  bool ImageModified() const;
  // Before the image is replaced or the program ends: the field being edited and the
  // list pages store what they hold; when the image then differs from the copy the
  // user is asked whether to save it (Yes / No / Cancel). False: stop (Cancel, or a
  // save that was cancelled or failed).
  bool MaySaveChanges();
  const QString& DocumentName() const { return documentName_; }
  const QString& DocumentPath() const { return documentPath_; }
  // Save with the file dialog; true when the file was written.
  bool SaveWithDialog();
  // Opens a file as File > Open does once its dialog is confirmed: asks about unsaved
  // changes first, then reads the file; the file is remembered (recent files, the
  // dialogs' folder) when `remember`. False when nothing was opened.
  bool OpenFileCommand(const QString& path, bool remember = true);
  // File > Restore from backup…
  void RestoreFromBackup();
  // The backup dialog (ChooseBackup unless replaced, for tests).
  void SetBackupChooser(std::function<QString(QWidget*, const QString&)> chooser) {
    chooseBackup_ = std::move(chooser);
  }

 signals:
  // The document's name, path or clean copy changed (the status bar follows).
  void documentChanged();

 public:

  // Wiring from the frame.
  void SetStatusSink(std::function<void(const QString&)> sink) { statusSink_ = std::move(sink); }
  void SetLanguageToggle(std::function<void()> toggle) { languageToggle_ = std::move(toggle); }
  // The frame grays its read and write commands while a transfer holds the port
  // (true) and sets them by its own rule again when it ends (false).
  void SetTransferRunningSink(std::function<void(bool)> sink) { transferRunning_ = std::move(sink); }
  void TransferRunning(bool running) {
    if (transferRunning_) transferRunning_(running);
  }
  // Enables 1412 exactly when the code is not "0" and 1413 exactly when it is.
  void EnableLanguageButtons();
  void SetTransferProcedures(std::unique_ptr<TransferProcedures> t) { transfer_ = std::move(t); }
  // Whether Write To Several Radios waits for each radio's restart after its write
  // (on by default; tests of the virtual radio leave it out).
  void SetFleetRunOut(bool wait) { fleetRunOut_ = wait; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void CreateControls();
  void CreatePage(PageId id, const PageFactory& factory);
  // Every page, made first where it still waits.
  const std::array<CPage*, kPageCount>& AllPages();
  void LoadTreeImages();
  QTreeWidgetItem* NewChild(QTreeWidgetItem* parent, const QString& text, int image);
  static TreeList& ListOf(Branch branch);
  // The file becomes the last and the first recent one.
  void Remember(const QString& path);
  // After the tree is rebuilt the shown entry item is the new item of the same name.
  void RemapShownItem(int shownIndex, const QString& shownName);
  void RedisplayAfterAdd();

  QTreeWidget* tree_ = nullptr;
  QGroupBox* helpGroup_ = nullptr;
  QTextEdit* helpText_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  QPushButton* chineseButton_ = nullptr;
  QPushButton* englishButton_ = nullptr;
  QCheckBox* onlyCurrentModule_ = nullptr;
  QLineEdit* edit1004_ = nullptr;
  QLineEdit* edit1404_ = nullptr;

  std::array<CPage*, kPageCount> pages_{};
  // Set while pages wait to be made (PageBuilding::ShownPageFirst), with the image
  // as the start page left it, and whether the pages were reloaded meanwhile.
  PageFactory pendingFactory_;
  std::unique_ptr<SettingsImage> pendingBase_;
  bool reloadedWhilePending_ = false;
  std::array<QTreeWidgetItem*, 7> topNodes_{};
  std::vector<QIcon> treeIcons_;
  // AnalogChannelList items have no place in the tree; the view keeps them.
  std::vector<std::unique_ptr<QTreeWidgetItem>> analogItems_;

  int currentNodeIndex_ = node::kNone;
  int shownNodeIndex_ = node::kNone;
  QTreeWidgetItem* shownNodeItem_ = nullptr;
  QPoint contextPoint_;

  std::unique_ptr<TransferProcedures> transfer_;
  bool fleetRunOut_ = true;
  // What the image was when it was last opened, saved, read or written.
  std::unique_ptr<SettingsImage> cleanImage_;
  QString documentName_;
  QString documentPath_;
  std::function<QString(QWidget*, const QString&)> chooseBackup_;
  std::function<void(const QString&)> statusSink_;
  std::function<void()> languageToggle_;
  std::function<void(bool)> transferRunning_;
};

// Names of the tree image files under pic/Tree, in image-list order.
extern const char* const kTreeImageFiles[13];

}  // namespace relvan
