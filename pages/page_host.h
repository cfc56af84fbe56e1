#pragma once
// What a page sees of the main view (CMainDlg implements it): the help bar, the
// status bar, the navigation tree with its three lists, the progress bar, the other
// pages and the page display.
#include <QString>
#include <optional>

#include "app/app_state.h"

class QLabel;
class QProgressBar;
class QTreeWidgetItem;
class QWidget;

namespace relvan {

class CPage;

// The pages and editors, in the order the main view creates them. The view
// rebuilds them in this order on a language change.
enum class PageId : int {
  Screen01,         // general settings (dialog 313)
  Screen02,         // lone worker and emergency (320)
  Screen03,         // identity, call timing, keys (324)
  Screen04,         // analog channel list (329)
  Screen05,         // digital channel list (330)
  Screen06,         // messages (325)
  Screen07,         // contacts (326)
  Screen08,         // call logs (327)
  Screen09,         // scan lists (331)
  Screen10,         // machine information (332)
  Screen12,         // zones (315)
  Screen13,         // receive groups (328)
  AnalogueChannel,  // analog channel editor (314)
  DigitalChannel,   // digital channel editor (311)
  Region,           // zone channel editor (316)
  Count
};
inline constexpr int kPageCount = int(PageId::Count);

// Node indices of the navigation tree, as ShowPage takes them.
namespace node {
inline constexpr int kRoot = 0;
inline constexpr int kUserSet = 1;      // "用户设置" -> Screen01
inline constexpr int kRegularSet = 2;   // "常规设置" -> Screen03
inline constexpr int kContacts = 3;     // "通讯录" -> Screen07
inline constexpr int kDigital = 4;      // "数字信道" -> Screen05
inline constexpr int kZones = 5;        // "区域管理" -> Screen12
inline constexpr int kMachineInfo = 6;  // "机器信息" -> Screen10
inline constexpr int kAnalogEntry = 13; // an AnalogChannelList entry -> AnalogueChannel
inline constexpr int kDigitalEntry = 14;// a child of "数字信道" -> DigitalChannel
inline constexpr int kZoneEntry = 15;   // a child of "区域管理" -> Region
inline constexpr int kNone = 100;       // 100 or more: no page shown yet
}  // namespace node

// The page a node displays; nullopt for the root and unknown indices.
std::optional<PageId> PageForNode(int nodeIndex);

enum class Branch { Digital, Analog, Zone };

// The allowed frequencies of each BandCode are in model/frequency.h (LimitsOfBand).

// What ShowPage hands to the page it is about to display (CPage::PrepareShow).
struct ShowRequest {
  int nodeIndex;              // the node being displayed
  QTreeWidgetItem* item;      // the tree item (entries 13, 14, 15), or nullptr
  int previousNodeIndex;      // ShownNodeIndex before this display (>= 100: none)
};

class PageHost {
 public:
  virtual ~PageHost() = default;

  // The help bar. An empty argument ends the text (see ShowHelp of the view).
  virtual void ShowHelp(const QString& title, const QString& prompt = {}, const QString& line3 = {},
                        const QString& line4 = {}, const QString& line5 = {}) = 0;
  // The first pane of the frame's status bar, repainted at once.
  virtual void ShowStatusText(const QString& text) = 0;

  // The widget that owns message boxes of the view.
  virtual QWidget* HostWidget() = 0;

  // ---- pages
  // nullptr while a page has not been written or created.
  virtual CPage* Page(PageId id) = 0;
  virtual void ShowPage(int nodeIndex, QTreeWidgetItem* item) = 0;
  virtual int ShownNodeIndex() const = 0;
  virtual QTreeWidgetItem* ShownNodeItem() const = 0;
  virtual int CurrentNodeIndex() const = 0;
  // The commit-before-save step: every list page stores the row it is editing, in
  // the order analog list, digital list, messages, contacts, scan lists, zones,
  // receive groups. Run by Save and before a device write.
  virtual void CommitAllPending() = 0;
  // The reload after a file is opened or the device is read: the channel list pages
  // forget their editing state, every page reloads, the tree is rebuilt.
  virtual void ReloadAllPages() = 0;

  // ---- navigation tree (DigitalChannelList, AnalogChannelList, ZoneList in App())
  // Inserts `name` as the last child of "数字信道" (image 4) or "区域管理" (image 6)
  // and appends it to the branch's list. Analog entries get an item outside the tree.
  virtual QTreeWidgetItem* AddTreeEntry(Branch branch, const QString& name) = 0;
  // Sets the label of one tree item only (the list is not touched).
  virtual void SetTreeItemText(QTreeWidgetItem* item, const QString& text) = 0;
  // Label and list entry together; every page hears of it (CPage::OnTreeEntryRenamed).
  virtual void RenameTreeEntry(Branch branch, QTreeWidgetItem* item, const QString& name) = 0;
  // Removes the item from the tree and from the branch's list, and deletes it.
  virtual void RemoveTreeEntry(Branch branch, QTreeWidgetItem* item) = 0;
  // Removes every entry of a branch.
  virtual void ClearTreeBranch(Branch branch) = 0;
  // The entries of a branch (DigitalChannelList, AnalogChannelList, ZoneList).
  virtual const TreeList& TreeEntries(Branch branch) const = 0;
  // Rebuilds the whole tree from the image.
  virtual void BuildTree() = 0;
  virtual void RepaintTree() = 0;

  // ---- progress bar 1007 and its label 1008, driven by the read and write procedures
  virtual QProgressBar* ProgressBar() = 0;
  virtual QLabel* ProgressLabel() = 0;
};

}  // namespace relvan
