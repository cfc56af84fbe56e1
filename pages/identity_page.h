#pragma once
// Identity, call timing and keys (dialog 324), the page of the tree node "常规设置".
// Visible: unit name, terminal alias, communication standard, terminal number, mobile
// country and network codes, power level, dialing rule and single call time, and the
// disabled long-press list. Hidden but loaded and stored: the further radio options of
// the region, the 24-row shortcut key table with its two function lists, and the
// encryption key editor (key list, Add, Delete, Clear, index, name, length and value).
// Every display, language change and file open runs InitPage and LoadKeyTable.
#include <QString>

#include "pages/page.h"

class QGridLayout;
class QPushButton;
class QTableWidget;

namespace relvan {

namespace screen03 {
inline constexpr int kGroupGeneral = 1400, kGroupTime = 1401;
inline constexpr int kUnitName = 1140, kAlias = 1089, kCommStandard = 1164, kTerminalNumber = 1142, kMcc = 1144,
                     kMnc = 1087, kPowerLevel = 1146, kDialingRule = 1166, kSingleCallTime = 1093;
inline constexpr int kNumberDisplay = 1181, kEncryption = 1022, kEncryptionType = 1168,
                     kAvoidanceThreshold = 1148, kNoTxWhenBusy = 1171, kScanAccessThreshold = 1014,
                     kOverride = 1161, kRelayDispatching = 1173, kShortMessageFormat = 1151,
                     kSendingFormat = 1157, kForcedInsertion = 1159, kAnalogDelayedAccess = 1027,
                     kDelayedMode = 1175, kChannelHold = 1092, kTotalCallTime = 1094;
// The shortcut key list, its short-press list and its long-press list (visible, disabled).
inline constexpr int kShortcutList = 1182, kShortPress = 1012, kLongPress = 1013;
// The encryption key editor.
inline constexpr int kKeyList = 1183, kKeyAdd = 1192, kKeyDelete = 1193, kKeyClear = 1194, kKeyIndex = 1184,
                     kKeyName = 1185, kKeyValue = 1186, kKeyLength = 1189;
// Columns of the key list.
enum KeyColumn { kColSerial, kColIndex, kColName, kColLength, kColValue, kKeyColumns };
}  // namespace screen03

class CDlgScreen03 : public CPage {
  Q_OBJECT
 public:
  CDlgScreen03(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override;
  // Refills the key list from the key table: the row being edited is forgotten and the
  // edits emptied first, so nothing of the previous image is written into the new one.
  void LoadKeyTable();

  void OnLanguageChanged() override;
  void ReloadFromImage() override;
  void PrepareShow(const ShowRequest& request) override;

  // The key editor's buttons 1192, 1193 and 1194.
  void AddKey();
  void DeleteKey();
  void ClearKeys();
  // Makes key row `row` current as choosing it in the list does: the pending checks of
  // the key edits run, the current row is stored, `row` is loaded.
  void SelectKeyRow(int row);
  int CurrentKeyRow() const { return keyRow_; }
  QTableWidget* KeyList() const { return Keys(); }
  QTableWidget* ShortcutList() const { return Shortcuts(); }
  // Makes shortcut key `k` the one the function lists edit, as choosing its row does.
  void SelectShortcut(int k);

 protected:
  int IndexFromImage(const FieldDesc& f) const override;
  void StoreIndex(const FieldDesc& f, int index) override;
  void LoadField(const FieldDesc& f) override;
  bool CommitEdit(const FieldDesc& f, const QString& text) override;
  void OnFieldFocus(const FieldDesc& f, QLineEdit* edit) override;
  void OnFieldCommit(const FieldDesc& f, QLineEdit* edit) override;
  void OnListSelect(const FieldDesc& f, QComboBox* box, int index) override;
  void AfterListSelect(const FieldDesc& f, int index) override;

 private:
  void Build();
  // The two hidden tables, built when first asked for.
  void BuildShortcutList(QGridLayout* grid);
  void BuildKeyList(QGridLayout* grid);
  QTableWidget* Shortcuts() const;
  QTableWidget* Keys() const;
  // The key list's rows from the image (when built); the image's row count.
  uint32_t FillKeyRows();
  void SetListColumns();
  void FillShortcutRows();
  void ShowShortcutFunctions(int k);
  void FollowEncryption();

  // The key editor.
  void CommitKeyEdit(int id, QLineEdit* edit);
  void RunKeyPendingChecks();
  void CommitKeyRow(int row);
  void LoadKeyRow(int row);
  void FillKeyRow(int row);
  void EmptyKeyEdits();
  void HighlightKeyRow(int row);
  void OnKeySelectionChanged();
  void OnKeyLengthChosen(int index);
  void SetKeyCell(int row, int column, const QString& text);
  void EnableKeyEdits(bool on);
  // The previous text of a key edit: what it held when it got the focus or when its
  // row was loaded.
  QString& KeyPrevious(int id);

  QTableWidget* shortcutList_ = nullptr;
  QTableWidget* keyList_ = nullptr;
  int keyRow_ = -1;        // the current row of the key list, -1 when none
  int shortcut_ = -1;      // the shortcut key the function lists edit, -1 when none
  bool firstLoad_ = false; // the load that runs at the page's construction
  bool quiet_ = false;     // selection changes made by the page itself
  QString keyPrevious_[3]; // index, name, value
};

}  // namespace relvan
