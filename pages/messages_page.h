#pragma once
// Messages (dialog 325): the radio's inbox and outbox (read-only lists from the
// device) and the status message and quick text tables of the settings image, edited in
// place in two sections that are created hidden. The page has no tree node; it loads
// with the others and commits its current rows before every save and write.
#include "pages/page.h"
#include "model/messages.h"

class QGridLayout;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace relvan {

class InPlaceList;

namespace screen06 {
inline constexpr int kInboxGroup = 1409, kOutboxGroup = 1410, kInbox = 1246, kOutbox = 1247;
inline constexpr int kStatusList = 1249, kStatusAdd = 1317, kStatusDelete = 1318, kStatusClear = 1319;
inline constexpr int kQuickList = 1248, kQuickAdd = 1320, kQuickDelete = 1321, kQuickClear = 1322;
}  // namespace screen06

class CDlgScreen06 : public CPage {
  Q_OBJECT
 public:
  CDlgScreen06(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override;
  void CommitPending() override;
  void OnLanguageChanged() override;

  // The rows the next commit writes (-1: none).
  int CurrentStatusRow() const { return current_[0]; }
  int CurrentQuickRow() const { return current_[1]; }
  InPlaceList* StatusList() const { return Texts(msgs::TextTable::Status); }
  InPlaceList* QuickList() const { return Texts(msgs::TextTable::Quick); }

  // The buttons of the two sections.
  void Add(msgs::TextTable t);
  void Delete(msgs::TextTable t);
  void Clear(msgs::TextTable t);

 private:
  static int Ix(msgs::TextTable t) { return t == msgs::TextTable::Status ? 0 : 1; }
  // A table of the two sections, built when first asked for.
  InPlaceList* Texts(msgs::TextTable t) const;
  void BuildTexts(msgs::TextTable t, int id, QGroupBox* group, QGridLayout* grid);
  void LoadTexts(msgs::TextTable t);
  void LoadBox(msgs::Box b);
  void LoadRow(msgs::TextTable t, int row);
  void CommitRow(msgs::TextTable t, int row);
  void SelectRow(msgs::TextTable t, int row);
  void OnSelectionChanged(msgs::TextTable t);

  InPlaceList* lists_[2] = {};
  int current_[2] = {-1, -1};
  bool loading_ = false;
};

}  // namespace relvan
