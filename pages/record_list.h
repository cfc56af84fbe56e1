#pragma once
// The list half of a list-and-form page over a table of records (digital and analog
// channel lists): a report list with one row per present record, the current row whose
// record the page's form edits, and the buttons Add, Delete and Clear. Row r, record r
// and, when the list mirrors a tree branch, tree entry r are the same record; every
// operation here keeps them together through the main view's PageHost interface.
//
// The form is stored into the current record when another row is chosen, before Add,
// when the view asks (save, write: CPage::CommitPending) and when the page is left.
// The page owns the form and the model calls: it implements RecordListOwner.
#include <QObject>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pages/list_columns.h"
#include "pages/page.h"

class QGroupBox;
class QPushButton;

namespace relvan {

// Where a table of records lies in the image and how many of them are present.
struct RecordTable {
  uint32_t base;      // image offset of record 0
  uint32_t stride;    // bytes per record
  uint32_t capacity;  // records the table holds
  uint32_t (*present)(const SettingsImage&);  // the leading records in use
  uint32_t Offset(int record) const { return base + stride * uint32_t(record); }
};

struct RecordListSpec {
  RecordTable table;
  std::span<const ListColumn> columns;
  int nameColumn;   // the column that shows the record's name (its tree entry's text)
  int group = 0;    // the group box around the list and its buttons; 0: no number
  Tr groupTitle;
  int list;
  int add, remove, clear;
  Tr addText{"添加", "Add"}, removeText{"删除", "Delete"}, clearText{"清空", "Clear"};
  Branch branch;    // the tree branch whose entries are the rows
};

class RecordListOwner {
 public:
  virtual ~RecordListOwner() = default;
  // The cells of a row from its record.
  virtual void FillRow(int row) = 0;
  // The form from record `row`, enabled.
  virtual void LoadRecord(int row) = 0;
  // The form into record `row`.
  virtual void StoreRecord(int row) = 0;
  // Field edits whose focus-loss handling has not run yet (a box can keep the focus).
  virtual void RunPendingEdits() {}
  // No record is current: the form empty and disabled, pending edits dropped.
  virtual void ForgetForm() = 0;
  // The model's operations. AddRecord appends record `count` and returns its name (the
  // tree entry), or nothing when the model refuses. RefuseDelete returns the message of
  // a refused delete.
  virtual std::optional<QString> AddRecord(int count) = 0;
  virtual std::optional<Tr> RefuseDelete(int count) const = 0;
  virtual void DeleteRecord(int count, int record) = 0;
  virtual Tr ClearQuestion() const = 0;
  virtual void ClearRecords(int count) = 0;
  // The stored name of a record (the tree entry after Clear).
  virtual QString RecordName(int record) const = 0;
};

class RecordList : public QObject {
  Q_OBJECT
 public:
  RecordList(CPage* page, RecordListOwner* owner, const RecordListSpec& spec);

  QGroupBox* Group() const { return group_; }
  QTableWidget* Table() const { return table_; }
  const RecordListSpec& Spec() const { return spec_; }

  // Titles and column widths for the current language.
  void ApplyTexts();
  // Rows from the image, no row current.
  void LoadRows();
  int RowCount() const;
  int CurrentRow() const { return current_; }
  QString Cell(int row, int column) const { return CellText(table_, row, column); }
  void SetCell(int row, int column, const QString& text) { SetCellText(table_, row, column, text); }
  // Column 0: the 1-based row numbers from `from` on.
  void Renumber(int from = 0);

  // Makes `row` current as choosing it does: pending edits run, the current row is
  // stored, `row` is loaded.
  void SelectRow(int row);
  // Pending edits run and the current row is stored.
  void CommitPending();
  // CommitPending, then no row is current.
  void LeaveRow();
  // No row is current; nothing is stored.
  void ForgetRow();

  // Buttons.
  void Add();
  void Delete();
  void Clear();
  // Rows matched by the tree entry's index (the context menu of the tree).
  void DeleteRow(int row);

  // The names the rows show, but that of row `except`.
  std::vector<std::string> Names(int except = -1) const;
  // Add and Delete from the tree's menu: the first row with the name goes. A hidden page
  // holds no row afterwards (the single record page may edit the record next).
  void AddFromTree();
  void DeleteNamed(const QString& name);
  // Tree entry `index` of `branch` was renamed: its row shows the name. True when it is
  // the current row, whose form shows the name too.
  bool RowRenamed(Branch branch, int index, const QString& name);
  // The current row and its tree entry take the name; false when there is no entry.
  bool RenameCurrent(const QString& name);

 private:
  void LoadRow(int row);
  void HighlightRow(int row);
  void OnSelectionChanged();

  CPage* page_;
  RecordListOwner* owner_;
  const RecordListSpec& spec_;
  QGroupBox* group_;
  QTableWidget* table_;
  int current_ = -1;
  bool quiet_ = false;  // selection changes made by the list itself
};

}  // namespace relvan
