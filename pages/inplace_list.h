#pragma once
// A report list whose cells are edited in place: a double click on a cell opens an
// edit box (resource number 1001) over it when the list's opening rule allows; when
// the box loses the focus its text is checked by the rule of its column and either
// written into the cell or refused with a message, the cell left as it was. Either way
// the box hides. An edit changes the cell only; the page stores rows itself.
//
// The rules of the four lists of the contacts and messages pages are ready made
// (StatusMessageRules ... GroupContactRules); a page may also build its own.
#include <QTableWidget>
#include <functional>
#include <optional>
#include <vector>

#include "pages/text.h"

class QLineEdit;

namespace relvan {

class InPlaceList;

// Returns the refusal message, or nothing when the text is accepted.
using CellCheck = std::function<std::optional<Tr>(const InPlaceList& list, int row, int column, const QString& text)>;

struct ColumnCheck {
  int column;
  CellCheck check;
};

enum class AfterEdit : uint8_t {
  Nothing,
  SelectRow,             // the row is selected, focused and scrolled into view
  EmptyBoxAndSelectRow,  // the same, after the edit box is emptied
};

struct InPlaceRules {
  // Whether a double click on (row, column) opens the edit box.
  std::function<bool(const InPlaceList& list, int row, int column)> opens;
  int maxLength = 0;               // characters the edit box takes; 0: no limit
  bool trim = false;               // the text is trimmed before the check
  std::vector<ColumnCheck> checks; // columns without a check take any text
  AfterEdit after = AfterEdit::Nothing;
};

// Ready-made checks.
// A decimal number written as its value prints ("7", not "07" or "+7"), in min..max.
CellCheck CanonicalNumber(int min, int max, Tr message);
// Decimal digits only, at most maxDigits of them.
CellCheck DigitsOnly(int maxDigits, Tr message);
// The text differs from the same column of every other row.
CellCheck UniqueInColumn(Tr message);

// The four lists: status messages and quick texts (messages page), private and group
// contacts (contacts page).
InPlaceRules StatusMessageRules();
InPlaceRules QuickTextRules();
InPlaceRules PrivateContactRules();
InPlaceRules GroupContactRules();

class InPlaceList : public QTableWidget {
  Q_OBJECT
 public:
  static constexpr int kEditBoxId = 1001;

  InPlaceList(InPlaceRules rules, QWidget* parent = nullptr);

  QLineEdit* EditBox() const { return box_; }
  // The cell the box edits; -1 while it is hidden.
  int EditRow() const { return row_; }
  int EditColumn() const { return column_; }

  // What a double click on the cell does: opens the box when the rule allows.
  bool OpenEditor(int row, int column);
  // What the box losing the focus does: check, then write or refuse; hides the box.
  void FinishEdit();
  // Hides the box without touching the cell (the page reloads its rows).
  void CancelEdit();

 signals:
  // A cell took an edited text (the page's after-edit hook).
  void cellEdited(int row, int column);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void SelectAndShow(int row);

  InPlaceRules rules_;
  QLineEdit* box_;
  int row_ = -1;
  int column_ = -1;
};

}  // namespace relvan
