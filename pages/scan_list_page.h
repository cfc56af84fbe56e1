#pragma once
// CDlgScreen09 (dialog 331): the six scan lists. The page has no tree node; the view
// reloads it after an open or a read and commits it before a save or a write. Each box
// shows one list's dwell time, scan transmit mode, talkback and members; its button
// opens the channel picker for that list.
#include <array>
#include <functional>

#include "pages/page.h"

class QPushButton;
class QScrollBar;
class QTableWidget;

namespace relvan {

class PageScroller;

namespace screen09 {
// Resource numbers per box (scan list 1..6), in the order of the field set.
struct BoxIds {
  int group, dwell, mode, talkback, specifiedType, specifiedChannel, priority1, priority2, configure, members;
};
inline constexpr std::array<BoxIds, 6> kBoxes{{
    {1302, 1284, 1012, 1018, 1014, 1016, 1020, 1022, 1287, 1051},
    {1289, 1285, 1025, 1031, 1027, 1029, 1033, 1035, 1288, 1052},
    {1292, 1290, 1038, 1044, 1040, 1042, 1046, 1048, 1291, 1053},
    {1295, 1293, 1054, 1060, 1056, 1058, 1062, 1064, 1294, 1065},
    {1298, 1296, 1069, 1075, 1071, 1073, 1077, 1079, 1297, 1080},
    {1301, 1299, 1083, 1089, 1085, 1087, 1091, 1093, 1300, 1094},
}};
inline constexpr int kSpecifiedMode = 2;  // "指定信道"
}  // namespace screen09

class CDlgScreen09 : public CPage {
  Q_OBJECT
 public:
  CDlgScreen09(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override;
  // Stores the dwell boxes and recounts the lists with members (0x37588).
  void CommitPending() override;

  // Configure button of scan list k (1..6).
  void OnConfigure(int k);

  // Opens the channel picker for scan list `list` (0..5) over `parent`; true when it
  // ended with OK (it has then written the members). Tests put their own in.
  using Picker = std::function<bool(int list, QWidget* parent)>;
  static void SetPicker(Picker picker);

  // Scan list `box`'s member list (0..5), built when first asked for.
  QTableWidget* MemberList(int box) const;
  PageScroller* scroller() const { return scroller_; }

 protected:
  void FillChoices(const FieldDesc& f, QComboBox* box) override;
  void LoadField(const FieldDesc& f) override;
  void OnFieldCommit(const FieldDesc& f, QLineEdit* edit) override;
  void AfterListSelect(const FieldDesc& f, int index) override;
  uint32_t RecordBase() const override { return 0; }
  void showEvent(QShowEvent* e) override;

 private:
  void Build();
  void BuildMemberList(int box);
  void FitContent() const;
  void ShowMembers(int box);
  void ApplyEnables(int box);
  // Which box and which member of screen09::BoxIds a resource number is; -1 when none.
  static int BoxOf(int control);

  std::array<QTableWidget*, 6> members_{};  // built when first asked for
  int memberColumns_ = 1;                   // the grid columns a member list spans
  std::array<QPushButton*, 6> configure_{};
  // The transmit mode and priority lists of a box are usable once its list was configured.
  std::array<bool, 6> configured_{};
  QWidget* content_ = nullptr;
  QScrollBar* bar_ = nullptr;
  PageScroller* scroller_ = nullptr;
};

}  // namespace relvan
