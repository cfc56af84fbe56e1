#pragma once
// Receive groups (dialog 328) and their member picker (dialog 334). The tree has no node
// for this page in this configuration: the view creates it, reloads it after an open or
// a read and commits it before a save or a write, and nothing else. Eight boxes, each
// with a name, the group's members (read-only) and "配置联系人", which opens the picker.
// Members are stored as member codes (model/receive_groups.h); the picker's rows carry
// them.
#include <QString>
#include <array>
#include <functional>

#include "model/receive_groups.h"
#include "pages/page.h"
#include "pages/picker_dialog.h"

class QLineEdit;
class QScrollBar;
class QTableWidget;

namespace relvan {

class MemberPicker;
class PageScroller;

namespace screen13 {
struct BoxIds {
  int group, label, name, configure, members;
};
inline constexpr std::array<BoxIds, rxgroups::kGroups> kBoxes{{
    {1202, 1258, 1257, 1259, 1260},
    {1204, 1262, 1263, 1264, 1261},
    {1209, 1266, 1267, 1268, 1265},
    {1219, 1270, 1271, 1272, 1269},
    {1224, 1274, 1275, 1276, 1273},
    {1229, 1278, 1279, 1280, 1277},
    {1234, 1282, 1283, 1284, 1281},
    {1239, 1286, 1287, 1288, 1285},
}};
}  // namespace screen13

class CDlgSetRcvGroup;

class CDlgScreen13 : public CPage {
  Q_OBJECT
 public:
  CDlgScreen13(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override;
  // Stores the eight names and the in-use count (members are written by the picker).
  void CommitPending() override;
  void OnContactsChanged() override { LoadFromImage(); }

  // "配置联系人" of group g (0..7).
  void ConfigureMembers(int g);
  // Runs the picker; the program runs it modally, tests replace it.
  std::function<int(CDlgSetRcvGroup&)> runPicker;

  QLineEdit* NameEdit(int g) const;
  // Group g's member list, built when first asked for.
  QTableWidget* MemberList(int g) const;
  PageScroller* Scroller() const { return scroller_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void OnNameFocus(int g);
  void OnNameLeave(int g);
  void BuildList(int g);
  void FitContent() const;

  QWidget* view_ = nullptr;
  QWidget* content_ = nullptr;
  QScrollBar* bar_ = nullptr;
  PageScroller* scroller_ = nullptr;
  std::array<QString, rxgroups::kGroups> loaded_;  // the names as the last load or commit left them
};

class CDlgSetRcvGroup : public PickerDialog {
  Q_OBJECT
 public:
  // The picker of group g (0..7) whose name is `name`.
  CDlgSetRcvGroup(int g, const QString& name, QWidget* parent);

  MemberPicker* Picker() const { return picker_; }

 protected:
  bool Commit() override;

 private:
  int group_;
  MemberPicker* picker_;
};

}  // namespace relvan
