#pragma once
// Contacts (dialog 326), the page of the tree node "通讯录": the group call contacts
// (list 1251, row 0 the fixed all-call entry) and the private call contacts (list 1250),
// both edited in place, each with Add, Delete and Clear, and a File menu that exports
// and imports both tables as CSV. The table operations are model/contacts.h: they move
// the channels' contacts and the receive group members with the rows. After any change
// of the tables every page hears OnContactsChanged (the channel pages refill their
// contact lists).
#include <QString>

#include "pages/page.h"

class QToolButton;

namespace relvan {

class InPlaceList;

namespace screen07 {
inline constexpr int kGroupBox = 1409, kPrivateBox = 1410;
inline constexpr int kGroupList = 1251, kPrivateList = 1250;
inline constexpr int kGroupAdd = 1055, kGroupDelete = 1309, kGroupClear = 1308;
inline constexpr int kPrivateAdd = 1305, kPrivateDelete = 1310, kPrivateClear = 1307;
// Group list columns; the private list has No., name, number.
inline constexpr int kColNo = 0, kColType = 1, kColGroupName = 2, kColGroupNumber = 3;
inline constexpr int kColPrivateName = 1, kColPrivateNumber = 2;
}  // namespace screen07

class CDlgScreen07 : public CPage {
  Q_OBJECT
 public:
  CDlgScreen07(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override;
  void CommitPending() override;
  bool HasCurrentRow() const override { return currentGroup_ >= 0 || currentPrivate_ >= 0; }
  void OnLanguageChanged() override;

  // Write the cells of a row into its record; rows that are not in the list are ignored.
  void CommitGroupRow(int row);
  void CommitPrivateRow(int row);

  // The buttons.
  void AddGroup();
  void DeleteGroup();
  void ClearGroups();
  void AddPrivate();
  void DeletePrivate();
  void ClearPrivates();

  // The File menu: a file dialog, then the export or the import of that file.
  void ExportCsv();
  void ImportCsv();
  // The same without the dialog; false after a message.
  bool ExportCsvTo(const QString& path);
  bool ImportCsvFrom(const QString& path);

  InPlaceList* GroupList() const { return groupList_; }
  InPlaceList* PrivateList() const { return privateList_; }
  QToolButton* FileButton() const { return fileButton_; }
  int CurrentGroupRow() const { return currentGroup_; }
  int CurrentPrivateRow() const { return currentPrivate_; }

 private:
  void Build();
  void SetColumns();
  void LoadList(bool group);
  void FillGroupRow(int row);
  void FillPrivateRow(int row);
  void OnSelection(bool group);
  void OnCellEdited(bool group, int row, int column);
  void SelectRow(InPlaceList* list, int row);
  static int SelectedRow(const InPlaceList* list);
  // Every list page stores its row before the tables change under it; afterwards every
  // page hears of the change.
  void BeforeTableChange();
  void AfterTableChange();

  InPlaceList* groupList_ = nullptr;
  InPlaceList* privateList_ = nullptr;
  QToolButton* fileButton_ = nullptr;
  int currentGroup_ = -1;
  int currentPrivate_ = -1;
  bool quiet_ = false;  // selection changes made by the page itself
};

}  // namespace relvan
