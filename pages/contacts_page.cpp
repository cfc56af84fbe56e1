/*
 * Runs the contacts page, where two InPlaceList tables mirror the image's group and private
 * contact tables. LoadList fills a list whole from the image. An accepted cell edit, or moving the
 * selection off a row, writes that row back through contacts::WriteRow. Add, delete, clear and CSV
 * import change the image first and then reload. Each change runs BeforeTableChange first, so
 * pending edits on all pages reach the image, and AfterTableChange afterwards, so the other pages
 * re-read contacts. currentGroup_ and currentPrivate_ hold the row last entered by selection, and
 * quiet_ mutes the selection handler during a reload.
 */
#include "pages/contacts_page.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/messenger.h"
#include "model/contacts.h"
#include "model/image_file.h"
#include "pages/inplace_list.h"
#include "pages/list_columns.h"
#include "pages/page_table.h"

namespace relvan {

using namespace screen07;
using contacts::Table;

namespace {

namespace msg {
constexpr Tr kGroupBox{"组呼联系人", "Group Call Contact"};
constexpr Tr kPrivateBox{"个呼联系人", "Individual Call Contact"};
constexpr Tr kAdd{"添加", "Add"};
constexpr Tr kDelete{"删除", "Delete"};
constexpr Tr kClear{"清空", "Clear All"};
constexpr Tr kLastContact{"最后一个联系人不能删除", "The last contact cannot be deleted!"};
constexpr Tr kFirstContact{"第一个联系人不能删除", "The first contact cannot be deleted!"};
constexpr Tr kClearGroups{"确定要删除全部组呼联系人吗？", "Are you sure you want to delete all group call contacts ?"};
constexpr Tr kClearPrivates{"确定要删除全部个呼联系人吗？",
                            "Are you sure you want to delete all private call contacts ?"};
// The edit box's messages exist in Chinese only.
constexpr Tr kGroupNameTaken = ZhOnly("输入的组呼的名称不可以和其他组呼一样");
constexpr Tr kPrivateNameTaken = ZhOnly("输入的个呼的名称不可以和其他个呼一样");
// An empty name would end the table on the next load, and every contact behind it with it.
constexpr Tr kNameEmpty = ZhOnly("联系人名称不能为空");
constexpr Tr kFile{"文件", "File"};
constexpr Tr kExport{"导出 CSV...", "Export CSV..."};
constexpr Tr kImport{"导入 CSV...", "Import CSV..."};
constexpr Tr kCsvFilter{"CSV文件(*.csv)", "CSV files (*.csv)"};
constexpr Tr kAllFiles{"所有文件(*.*)", "All files (*.*)"};
constexpr Tr kImported{"已导入 %1 个组呼联系人和 %2 个个呼联系人", "Imported %1 group call and %2 private call contacts"};
constexpr Tr kRefused{"通讯录没有改变，以下各行不能导入：", "The contacts were not changed. These lines cannot be imported:"};
constexpr Tr kMore{"……另有 %1 行", "... and %1 more"};
}  // namespace msg

constexpr ListColumn kGroupColumns[] = {
    {{"序列号", "No."}, 60, 80},
    {{"联系人类型", "Contact Type"}, 100, 130},
    {{"联系人名", "Contact Name"}, 100, 155},
    {{"号码", "Number"}, 100, 180},
};
constexpr ListColumn kPrivateColumns[] = {
    {{"序列号", "No."}, 60, 80},
    {{"联系人名", "Contact Name"}, 100, 155},
    {{"号码", "Number"}, 100, 200},
};

// Issues shown in one message; the rest are counted.
constexpr size_t kIssuesShown = 20;

// UTF-8 conversion with an explicit length, since a string_view need not end in a null.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// The name a cell may take: what the record's 16-byte field gives back, unique among
// the other rows, never empty.
CellCheck NameCheck(Tr taken) {
  // The text is fitted as the record will store it. The same column's text is collected from every
  // other row, and CheckName's outcome becomes a message; nullopt accepts the edit. A fitted name
  // equal to another row's cell gives the "taken" message.
  return [taken](const InPlaceList& list, int row, int column, const QString& text) -> std::optional<Tr> {
    const std::string fitted = contacts::FitName(S(text));
    std::vector<std::string> others;
    for (int r = 0; r < list.rowCount(); ++r)
      if (r != row) others.push_back(S(CellText(&list, r, column)));
    switch (contacts::CheckName(fitted, others)) {
      case contacts::NameProblem::Empty: return msg::kNameEmpty;
      case contacts::NameProblem::Duplicate: return taken;
      case contacts::NameProblem::None: break;
    }
    return std::nullopt;
  };
}

// Only the name column's check is replaced; every other column keeps the rule it came with.
InPlaceRules WithNameCheck(InPlaceRules rules, int column, Tr taken) {
  for (ColumnCheck& c : rules.checks)
    if (c.column == column) c.check = NameCheck(taken);
  return rules;
}

QPushButton* MakeButton(CPage* page, QWidget* parent, const std::function<void()>& action) {
  auto* b = new QPushButton(parent);
  // Keeps the button from becoming an auto-default button that Enter would press.
  b->setAutoDefault(false);
  // The page is the connection's context, so the action stops firing once the page is destroyed.
  QObject::connect(b, &QPushButton::clicked, page, action);
  return b;
}

}  // namespace

CDlgScreen07::CDlgScreen07(PageHost* host, QWidget* parent) : CPage(host, PageId::Screen07, parent) {
  Build();
  InitPage();
}

void CDlgScreen07::Build() {
  auto* outer = new QVBoxLayout(this);
  fileButton_ = new QToolButton(this);
  fileButton_->setObjectName("csvFile");
  // InstantPopup opens the menu on any click on the button.
  fileButton_->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(fileButton_);
  // Both actions start without text. SetColumns later finds them by position (0 export, 1 import),
  // so this order must hold.
  QAction* exportAction = menu->addAction(QString());
  exportAction->setObjectName("csvExport");
  QAction* importAction = menu->addAction(QString());
  importAction->setObjectName("csvImport");
  connect(exportAction, &QAction::triggered, this, &CDlgScreen07::ExportCsv);
  connect(importAction, &QAction::triggered, this, &CDlgScreen07::ImportCsv);
  fileButton_->setMenu(menu);
  auto* top = new QHBoxLayout;
  top->addWidget(fileButton_);
  top->addStretch(1);
  outer->addLayout(top);

  auto* lists = new QHBoxLayout;
  outer->addLayout(lists, 1);
  struct Side {
    bool group;
    int box, list, add, del, clear;
    Tr title;
  };
  // The two sides are built by one loop; s.group picks the rules, the stored list pointer, the
  // handlers and the layout share.
  for (const Side& s : {Side{true, kGroupBox, kGroupList, kGroupAdd, kGroupDelete, kGroupClear, msg::kGroupBox},
                        Side{false, kPrivateBox, kPrivateList, kPrivateAdd, kPrivateDelete, kPrivateClear,
                             msg::kPrivateBox}}) {
    QGroupBox* box = MakeGroupBox(s.box, s.title, this);
    auto* v = new QVBoxLayout(box);
    auto* list = new InPlaceList(s.group ? WithNameCheck(GroupContactRules(), kColGroupName, msg::kGroupNameTaken)
                                         : WithNameCheck(PrivateContactRules(), kColPrivateName, msg::kPrivateNameTaken),
                                 box);
    Register(s.list, list);
    (s.group ? groupList_ : privateList_) = list;
    v->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    const bool g = s.group;
    // g is captured by value, so each button acts on its own side.
    QPushButton* add = MakeButton(this, box, [this, g] { g ? AddGroup() : AddPrivate(); });
    QPushButton* del = MakeButton(this, box, [this, g] { g ? DeleteGroup() : DeletePrivate(); });
    QPushButton* clear = MakeButton(this, box, [this, g] { g ? ClearGroups() : ClearPrivates(); });
    Register(s.add, add);
    Register(s.del, del);
    Register(s.clear, clear);
    SetControlText(s.add, msg::kAdd);
    SetControlText(s.del, msg::kDelete);
    SetControlText(s.clear, msg::kClear);
    for (QPushButton* b : {add, del, clear}) buttons->addWidget(b);
    buttons->addStretch(1);
    v->addLayout(buttons);
    // The group box gets 4 parts of the width and the private box 3.
    lists->addWidget(box, s.group ? 4 : 3);
    connect(list, &QTableWidget::itemSelectionChanged, this, [this, g] { OnSelection(g); });
    connect(list, &InPlaceList::cellEdited, this, [this, g](int row, int column) { OnCellEdited(g, row, column); });
  }
}

void CDlgScreen07::SetColumns() {
  SetListColumns(groupList_, kGroupColumns);
  SetListColumns(privateList_, kPrivateColumns);
  fileButton_->setText(msg::kFile.Q());
  fileButton_->menu()->actions()[0]->setText(msg::kExport.Q());
  fileButton_->menu()->actions()[1]->setText(msg::kImport.Q());
}

void CDlgScreen07::InitPage() {
  ApplyTexts();
  SetColumns();
  // Record 0 is the all-call entry in every file; its texts follow the language, in the
  // code page like every other text of the table.
  contacts::WriteAllCallRecord(Image(), App().languageCode);
  currentGroup_ = currentPrivate_ = -1;
  LoadFromImage();
}

void CDlgScreen07::OnLanguageChanged() {
  // Pending rows are committed before InitPage reloads both lists, which would otherwise drop the
  // edits.
  CommitPending();
  InitPage();
}

void CDlgScreen07::LoadFromImage() {
  LoadList(true);
  LoadList(false);
}

void CDlgScreen07::LoadList(bool group) {
  InPlaceList* list = group ? groupList_ : privateList_;
  // quiet_ mutes OnSelection while the rows are cleared and refilled. Otherwise a selection signal
  // could commit a row against a half-built list.
  quiet_ = true;
  // An open editor is dropped before its row disappears.
  list->CancelEdit();
  list->setUpdatesEnabled(false);
  list->clearSelection();
  list->setRowCount(0);
  const int n = int(contacts::Rows(Image(), group ? Table::Group : Table::Private));
  list->setRowCount(n);
  for (int r = 0; r < n; ++r) group ? FillGroupRow(r) : FillPrivateRow(r);
  list->setUpdatesEnabled(true);
  // Nothing is selected after a load, so nothing is current: a Delete needs a chosen row.
  (group ? currentGroup_ : currentPrivate_) = -1;
  quiet_ = false;
}

void CDlgScreen07::FillGroupRow(int row) {
  const std::string& lang = App().languageCode;
  const uint32_t r = uint32_t(row);
  SetCellText(groupList_, row, kColNo, QString::number(row + 1));
  // Loading switches a stored type text to the language and writes it back.
  SetCellText(groupList_, row, kColType, Q(contacts::LoadGroupType(Image(), r, lang)));
  SetCellText(groupList_, row, kColGroupName, Q(contacts::Name(Image(), Table::Group, r)));
  SetCellText(groupList_, row, kColGroupNumber, Q(contacts::Number(Image(), Table::Group, r)));
  // Row 0 always shows the language's all-call type, name and number, over whatever the image
  // holds.
  if (row == 0) {
    SetCellText(groupList_, 0, kColType, Q(contacts::AllCallText(lang)));
    SetCellText(groupList_, 0, kColGroupName, Q(contacts::AllCallText(lang)));
    SetCellText(groupList_, 0, kColGroupNumber, Q(contacts::kAllCallNumber));
  }
}

void CDlgScreen07::FillPrivateRow(int row) {
  const uint32_t r = uint32_t(row);
  SetCellText(privateList_, row, kColNo, QString::number(row + 1));
  SetCellText(privateList_, row, kColPrivateName, Q(contacts::Name(Image(), Table::Private, r)));
  SetCellText(privateList_, row, kColPrivateNumber, Q(contacts::Number(Image(), Table::Private, r)));
}

void CDlgScreen07::CommitGroupRow(int row) {
  // Rows outside the list or past the table's capacity are ignored, so -1 (no current row) writes
  // nothing.
  if (row < 0 || row >= groupList_->rowCount() || row >= int(contacts::kCapacity)) return;
  QString cells[3];
  // The three cells from kColType onward are type, name and number. Each is trimmed and written
  // back, so the list shows exactly what goes to the image.
  for (int c = 0; c < 3; ++c) {
    cells[c] = CellText(groupList_, row, kColType + c).trimmed();
    SetCellText(groupList_, row, kColType + c, cells[c]);
  }
  contacts::WriteRow(Image(), Table::Group, uint32_t(row), S(cells[0]), S(cells[1]), S(cells[2]));
}

void CDlgScreen07::CommitPrivateRow(int row) {
  if (row < 0 || row >= privateList_->rowCount() || row >= int(contacts::kCapacity)) return;
  const QString name = CellText(privateList_, row, kColPrivateName).trimmed();
  const QString number = CellText(privateList_, row, kColPrivateNumber).trimmed();
  SetCellText(privateList_, row, kColPrivateName, name);
  SetCellText(privateList_, row, kColPrivateNumber, number);
  // The private table has no type, so an empty string goes in its place.
  contacts::WriteRow(Image(), Table::Private, uint32_t(row), {}, S(name), S(number));
}

void CDlgScreen07::CommitPending() {
  CommitGroupRow(currentGroup_);
  CommitPrivateRow(currentPrivate_);
}

int CDlgScreen07::SelectedRow(const InPlaceList* list) {
  const QList<QTableWidgetSelectionRange> ranges = list->selectedRanges();
  // The top row of the first selected range, or -1 when nothing is selected.
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void CDlgScreen07::OnSelection(bool group) {
  if (quiet_) return;
  InPlaceList* list = group ? groupList_ : privateList_;
  int& current = group ? currentGroup_ : currentPrivate_;
  const int row = SelectedRow(list);
  // Reselecting the current row, or clearing the selection, does nothing.
  if (row < 0 || row == current) return;
  // The row being left is written first, then the new row is refilled from the image. With current
  // 2 and row 5 picked, row 2 is committed, row 5 is reread, and current becomes 5.
  if (group) CommitGroupRow(current);
  else CommitPrivateRow(current);
  if (group) FillGroupRow(row);
  else FillPrivateRow(row);
  current = row;
}

void CDlgScreen07::OnCellEdited(bool group, int row, int column) {
  // All pending edits reach the image before this cell's row is written.
  BeforeTableChange();
  InPlaceList* list = group ? groupList_ : privateList_;
  // The name as its record will hold it (cut at 16 bytes, whole characters).
  if (column == (group ? kColGroupName : kColPrivateName))
    SetCellText(list, row, column, Q(contacts::FitName(S(CellText(list, row, column)))));
  // An accepted edit goes into the image at once, so that the channel pages and the
  // receive groups see it.
  if (group) CommitGroupRow(row);
  else CommitPrivateRow(row);
  AfterTableChange();
}

void CDlgScreen07::SelectRow(InPlaceList* list, int row) {
  // Out-of-range rows are ignored. Deleting the only private row leaves 0 rows, so min(c, -1)
  // gives -1 and nothing is selected.
  if (row < 0 || row >= list->rowCount()) return;
  list->selectRow(row);
  list->setFocus(Qt::OtherFocusReason);
  list->scrollToItem(list->item(row, 0));
}

void CDlgScreen07::BeforeTableChange() {
  // With a host every page commits its pending edits; without one only this page's rows are
  // written.
  if (host()) host()->CommitAllPending();
  else CommitPending();
}

void CDlgScreen07::AfterTableChange() {
  if (!host()) return;
  // Every page listed in PageTable except this one re-reads contacts.
  for (const PageRow& row : PageTable())
    if (CPage* page = host()->Page(row.id); page && page != this) page->OnContactsChanged();
}

void CDlgScreen07::AddGroup() {
  // Once the list reaches the page row limit, Add does nothing.
  if (groupList_->rowCount() >= int(contacts::kPageRowLimit)) return;
  BeforeTableChange();
  const std::optional<uint32_t> row = contacts::Add(Image(), Table::Group, App().languageCode);
  // When no row is added, the lists are not reloaded and AfterTableChange is skipped.
  if (!row) return;
  LoadList(true);
  SelectRow(groupList_, int(*row));
  AfterTableChange();
}

void CDlgScreen07::AddPrivate() {
  if (privateList_->rowCount() >= int(contacts::kPageRowLimit)) return;
  BeforeTableChange();
  const std::optional<uint32_t> row = contacts::Add(Image(), Table::Private, App().languageCode);
  if (!row) return;
  LoadList(false);
  SelectRow(privateList_, int(*row));
  AfterTableChange();
}

void CDlgScreen07::DeleteGroup() {
  const int n = groupList_->rowCount();
  if (n == 0) return;
  // The group table keeps at least one row and never loses row 0.
  if (n == 1) {
    Message(msg::kLastContact.Q());
    return;
  }
  // The row the user chose, never a row remembered from a load.
  const int c = SelectedRow(groupList_);
  if (c < 0) return;
  if (c == 0) {
    Message(msg::kFirstContact.Q());
    return;
  }
  BeforeTableChange();
  if (!contacts::Delete(Image(), Table::Group, uint32_t(c))) return;
  LoadList(true);
  // The same position stays selected, or the new last row. Deleting row 4 of five rows leaves rows
  // 0..3, and min(4, 3) selects row 3.
  SelectRow(groupList_, std::min(c, groupList_->rowCount() - 1));
  AfterTableChange();
}

void CDlgScreen07::DeletePrivate() {
  if (privateList_->rowCount() == 0) return;
  const int c = SelectedRow(privateList_);
  if (c < 0) return;
  BeforeTableChange();
  if (!contacts::Delete(Image(), Table::Private, uint32_t(c))) return;
  LoadList(false);
  SelectRow(privateList_, std::min(c, privateList_->rowCount() - 1));
  AfterTableChange();
}

void CDlgScreen07::ClearGroups() {
  const int n = groupList_->rowCount();
  if (n == 0) return;
  if (n == 1) {
    Message(msg::kLastContact.Q());
    return;
  }
  if (!Msg().AskYesNo(this, msg::kClearGroups.Q(), kAppTitle, MsgIcon::Question)) return;
  BeforeTableChange();
  contacts::Clear(Image(), Table::Group);
  LoadList(true);
  // After a group clear, row 0 is selected.
  SelectRow(groupList_, 0);
  AfterTableChange();
}

void CDlgScreen07::ClearPrivates() {
  // The private table may be emptied; it has no last-contact rule.
  if (privateList_->rowCount() == 0) return;
  if (!Msg().AskYesNo(this, msg::kClearPrivates.Q(), kAppTitle, MsgIcon::Question)) return;
  BeforeTableChange();
  contacts::Clear(Image(), Table::Private);
  LoadList(false);
  AfterTableChange();
}

void CDlgScreen07::ExportCsv() {
  FileDialogRequest req;
  req.filters = {msg::kCsvFilter.Q(), msg::kAllFiles.Q()};
  req.fileName = "contacts.csv";
  req.defaultSuffix = "csv";
  // A trimmed empty path, such as after cancelling the file dialog, exports nothing.
  const QString path = Msg().ChooseSaveFile(this, req).trimmed();
  if (!path.isEmpty()) ExportCsvTo(path);
}

void CDlgScreen07::ImportCsv() {
  FileDialogRequest req;
  req.filters = {msg::kCsvFilter.Q(), msg::kAllFiles.Q()};
  req.fileName = "*.csv";
  req.defaultSuffix = "csv";
  const QString path = Msg().ChooseOpenFile(this, req).trimmed();
  if (!path.isEmpty()) ImportCsvFrom(path);
}

bool CDlgScreen07::ExportCsvTo(const QString& path) {
  // Pending edits go into the image first, so the file matches what the lists show.
  BeforeTableChange();
  const std::string text = contacts::ExportCsv(Image());
  // Any write error is shown in the current language, and the call returns false.
  const FileError e = WriteFileAtomically(path.toStdString(), text.data(), text.size());
  if (e == FileError::None) return true;
  Message(Q(FileErrorMessage(e, App().languageCode).text));
  return false;
}

bool CDlgScreen07::ImportCsvFrom(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Message(Q(FileErrorMessage(FileError::Open, App().languageCode).text));
    return false;
  }
  const QByteArray bytes = file.readAll();
  // A read failure is reported apart from an open failure, and nothing is imported.
  if (file.error() != QFileDevice::NoError) {
    Message(Q(FileErrorMessage(FileError::Read, App().languageCode).text));
    return false;
  }
  BeforeTableChange();
  const contacts::ImportResult r =
      contacts::ImportCsv(Image(), std::string_view(bytes.constData(), size_t(bytes.size())), App().languageCode);
  // A refused import shows the issues and does not reload the lists. At most 20 issues are listed:
  // with 25, the message holds 20 lines plus "and 5 more".
  if (!r.ok()) {
    // Any language code other than "1" gets Chinese issue texts.
    const bool chinese = App().languageCode != "1";
    QString text = msg::kRefused.Q();
    for (size_t i = 0; i < r.issues.size() && i < kIssuesShown; ++i)
      text += "\n" + Q(contacts::IssueText(r.issues[i], chinese));
    if (r.issues.size() > kIssuesShown) text += "\n" + msg::kMore.Arg(qulonglong(r.issues.size() - kIssuesShown));
    Message(text);
    return false;
  }
  // Both lists are reloaded before the other pages are told, and the message counts the imported
  // group and private contacts.
  LoadFromImage();
  AfterTableChange();
  Message(msg::kImported.Arg(r.groups).arg(r.privates));
  return true;
}

}  // namespace relvan
