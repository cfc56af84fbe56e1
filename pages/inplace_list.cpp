/*
 * Hosts one hidden line edit over a table and uses it to edit a single cell at a time, checking
 * the text before it reaches the cell. A double click runs the list's opening rule and places the
 * box on the cell. When the box loses the focus, FinishEdit runs the column's checks and either
 * writes the cell and emits cellEdited or shows the refusal. row_ and column_ hold the open cell
 * and are -1 while the box is hidden, which is what lets FinishEdit run only once per edit.
 */
#include "pages/inplace_list.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "app/messenger.h"
#include "pages/list_columns.h"

namespace relvan {

namespace {

// The edit boxes' messages exist in Chinese only.
namespace msg {
constexpr Tr kMessageNumber = ZhOnly("非法数值，此处只能输入数字，且最小值为0 最大值为127");
constexpr Tr kContactNumber = ZhOnly("非法数值，此处只能输入数字，且最大为10位数字");
constexpr Tr kPrivateNameTaken = ZhOnly("输入的个呼的名称不可以和其他个呼一样");
constexpr Tr kGroupNameTaken = ZhOnly("输入的组呼的名称不可以和其他组呼一样");
}  // namespace msg

// A row counts as present when its key column has text, so the opening rules below keep empty rows
// closed.
bool RowPresent(const InPlaceList& list, int row, int keyColumn) {
  return !CellText(&list, row, keyColumn).isEmpty();
}

}  // namespace

// Round-tripping the value refuses non-canonical forms. For example, "07" parses to 7, but "7"
// differs from "07", so it is refused; "128" is over 127, and "" fails to parse.
CellCheck CanonicalNumber(int min, int max, Tr message) {
  return [=](const InPlaceList&, int, int, const QString& text) -> std::optional<Tr> {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || QString::number(v) != text || v < min || v > max) return message;
    return std::nullopt;
  };
}

// Empty text passes, since it has no characters and its size is 0.
CellCheck DigitsOnly(int maxDigits, Tr message) {
  return [=](const InPlaceList&, int, int, const QString& text) -> std::optional<Tr> {
    if (text.size() > maxDigits) return message;
    for (QChar c : text)
      if (c < u'0' || c > u'9') return message;
    return std::nullopt;
  };
}

// The edited row is skipped, so entering a row's own old name is accepted; an empty text does
// collide with another empty cell.
CellCheck UniqueInColumn(Tr message) {
  return [=](const InPlaceList& list, int row, int column, const QString& text) -> std::optional<Tr> {
    for (int r = 0; r < list.rowCount(); ++r)
      if (r != row && CellText(&list, r, column) == text) return message;
    return std::nullopt;
  };
}

// Column 0 never opens, and an accepted edit empties the box.
InPlaceRules StatusMessageRules() {
  return {.opens = [](const InPlaceList& l, int row, int column) { return column != 0 && RowPresent(l, row, 0); },
          .maxLength = 30,
          .checks = {{1, CanonicalNumber(0, 127, msg::kMessageNumber)}},
          .after = AfterEdit::EmptyBoxAndSelectRow};
}

InPlaceRules QuickTextRules() {
  return {.opens = [](const InPlaceList& l, int row, int column) { return column == 2 && RowPresent(l, row, 1); },
          .maxLength = 30,
          .checks = {},
          .after = AfterEdit::SelectRow};
}

InPlaceRules PrivateContactRules() {
  return {.opens = [](const InPlaceList& l, int row, int column) { return column != 0 && RowPresent(l, row, 0); },
          .checks = {{2, DigitsOnly(10, msg::kContactNumber)}, {1, UniqueInColumn(msg::kPrivateNameTaken)}}};
}

// Row 0 and columns 0 and 1 never open. Trimming comes before the checks, so " 12 " is stored as
// "12".
InPlaceRules GroupContactRules() {
  return {.opens = [](const InPlaceList& l, int row,
                      int column) { return column >= 2 && row != 0 && RowPresent(l, row, 0); },
          .trim = true,
          .checks = {{3, DigitsOnly(10, msg::kContactNumber)}, {2, UniqueInColumn(msg::kGroupNameTaken)}}};
}

InPlaceList::InPlaceList(InPlaceRules rules, QWidget* parent) : QTableWidget(parent), rules_(std::move(rules)) {
  SetReportStyle(this, QAbstractItemView::SingleSelection);
  // As a child of the viewport, the box can take visualRect's viewport coordinates as its
  // geometry.
  box_ = new QLineEdit(viewport());
  box_->setObjectName(QString::number(kEditBoxId));
  box_->setFrame(true);
  box_->setVisible(false);
  box_->installEventFilter(this);
}

bool InPlaceList::OpenEditor(int row, int column) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return false;
  if (!rules_.opens || !rules_.opens(*this, row, column)) return false;
  row_ = row;
  column_ = column;
  box_->setGeometry(visualRect(model()->index(row, column)));
  // With maxLength 0, the box falls back to QLineEdit's own default of 32767.
  box_->setMaxLength(rules_.maxLength > 0 ? rules_.maxLength : 32767);
  box_->setText(CellText(this, row, column));
  box_->selectAll();
  box_->setVisible(true);
  box_->setFocus(Qt::OtherFocusReason);
  return true;
}

void InPlaceList::FinishEdit() {
  if (row_ < 0) return;
  const int row = row_, column = column_;
  // Forget the cell first: hiding the box moves the focus, and a message box takes it.
  row_ = column_ = -1;
  QString text = box_->text();
  if (rules_.trim) text = text.trimmed();
  box_->setVisible(false);
  // Rows or columns may have been removed while the box was open, so the cell is checked again.
  if (row >= rowCount() || column >= columnCount()) return;
  // Checks run in order and the first refusal wins; the cell is untouched and no signal is
  // emitted.
  for (const ColumnCheck& c : rules_.checks) {
    if (c.column != column) continue;
    if (const std::optional<Tr> refusal = c.check(*this, row, column, text)) {
      ShowMessage(this, refusal->Q());
      return;
    }
  }
  SetCellText(this, row, column, text);
  if (rules_.after == AfterEdit::EmptyBoxAndSelectRow) box_->clear();
  if (rules_.after != AfterEdit::Nothing) SelectAndShow(row);
  emit cellEdited(row, column);
}

void InPlaceList::CancelEdit() {
  // Because the cell is cleared before hiding, a focus-out caused by the hide finds row_ at -1 and
  // writes nothing.
  row_ = column_ = -1;
  box_->setVisible(false);
}

void InPlaceList::SelectAndShow(int row) {
  selectRow(row);
  setFocus(Qt::OtherFocusReason);
  scrollToItem(item(row, 0));
}

void InPlaceList::mouseDoubleClickEvent(QMouseEvent* e) {
  // The base handler runs first, so the normal click handling is done before the box opens.
  QTableWidget::mouseDoubleClickEvent(e);
  const QModelIndex index = indexAt(e->position().toPoint());
  if (index.isValid()) OpenEditor(index.row(), index.column());
}

bool InPlaceList::eventFilter(QObject* watched, QEvent* e) {
  // A popup (menu, drop-down) takes the focus only for a moment: the edit goes on.
  if (watched == box_ && e->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
    FinishEdit();
  return QTableWidget::eventFilter(watched, e);
}

}  // namespace relvan
