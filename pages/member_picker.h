#pragma once
// The two-list member picker: "available" on the left, "members" on the right, buttons
// to move rows in and out (one by one or all) and to order the members. Each row
// carries an opaque code (for example a channel's kind and record index, or a receive
// group member code); the owner reads the members back by their codes, never by the
// names shown. Used by the channel picker, the zone channel editor and the receive
// group picker, which differ only in their PickerSpec.
#include <QWidget>
#include <cstdint>
#include <span>
#include <vector>

#include "pages/list_columns.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace relvan {

struct PickerRow {
  QStringList cells;  // the shown texts, without the members' number column
  uint32_t code = 0;
};

enum class PickerLimit : uint8_t {
  EachRow,     // every row moved in is tested against the limit; a move stops there
  BeforeMove,  // tested once before a move; "all" tests members + available
};

struct PickerSpec {
  // Resource numbers.
  int availableList, memberList, availableLabel, memberLabel;
  int add, addAll, remove, removeAll, up, down;
  // Texts.
  Tr availableTitle, memberTitle;
  Tr addText, addAllText, removeText, removeAllText, upText, downText;
  std::span<const ListColumn> availableColumns;
  std::span<const ListColumn> memberColumns;  // column 0 is the 1-based member number
  int limit = 16;
  PickerLimit limitTest = PickerLimit::EachRow;
  Tr limitMessage;      // %1 is the limit
  // Remove refuses to take the only member (with this message) and remove all keeps
  // the first member; empty: every member can go.
  Tr keepOneMessage{};
};

class MemberPicker : public QWidget {
  Q_OBJECT
 public:
  MemberPicker(const PickerSpec& spec, QWidget* parent = nullptr);

  // Texts and column titles for the current language.
  void ApplyTexts();
  void SetRows(const std::vector<PickerRow>& available, const std::vector<PickerRow>& members);
  std::vector<uint32_t> MemberCodes() const;
  std::vector<uint32_t> AvailableCodes() const;
  int MemberCount() const;
  int AvailableCount() const;
  // The opener's enabling of add/add all and remove/remove all after it filled the lists.
  void EnableMoveIn(bool on);
  void EnableMoveOut(bool on);

  QTableWidget* Available() const { return available_; }
  QTableWidget* Members() const { return members_; }
  QPushButton* Button(int id) const;

  // The buttons.
  void Add();
  void AddAll();
  void Remove();
  void RemoveAll();
  void Up();
  void Down();

 signals:
  // After every button press (the zone editor stores the zone then).
  void moved();

 private:
  PickerRow TakeAvailable(int row);
  PickerRow TakeMember(int row);
  void AppendAvailable(const PickerRow& r);
  void AppendMember(const PickerRow& r);
  void Renumber();
  bool RefuseOverLimit(int wouldHave);
  void Swap(int a, int b);
  std::vector<int> SelectedRows(QTableWidget* list) const;

  const PickerSpec& spec_;
  QLabel* availableLabel_;
  QLabel* memberLabel_;
  QTableWidget* available_;
  QTableWidget* members_;
  std::vector<std::pair<int, QPushButton*>> buttons_;
};

}  // namespace relvan
