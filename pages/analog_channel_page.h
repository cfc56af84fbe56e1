#pragma once
// The analog channel pages: the list page CDlgScreen04 (dialog 329) and the single
// channel page CAnalogueChannel (dialog 314). Neither has a tree node; both load,
// change language and commit with the other pages. They share AnalogChannelForm: the
// controls and their choices, the name and frequency rules. The list page is a
// RecordList over the analog records and keeps AnalogChannelList with its rows.
#include <array>
#include <string>
#include <vector>

#include "model/analog_channels.h"
#include "pages/page.h"
#include "pages/record_list.h"

class QGridLayout;

namespace relvan {

namespace achpage {
inline constexpr int kName = 1314, kNameLabel = 1203;
inline constexpr int kRx = 1315, kRxLabel = 1205, kRxGroup = 1409;
inline constexpr int kTx = 1316, kTxLabel = 1207, kTxGroup = 1410;
inline constexpr int kRxOnly = 1210, kRxOnlyLabel = 1209;
inline constexpr int kBandwidth = 1212, kBandwidthLabel = 1211;
inline constexpr int kNoise = 1214, kNoiseLabel = 1213;
inline constexpr int kAutoScan = 1216, kAutoScanLabel = 1215;
inline constexpr int kTail = 1218, kTailLabel = 1217;
inline constexpr int kRxTone = 1226, kRxToneLabel = 1225;
inline constexpr int kTxTone = 1222, kTxToneLabel = 1221;
inline constexpr int kScanList = 1228, kScanListLabel = 1227;
inline constexpr int kTxToneType = 1220, kTxToneTypeLabel = 1219;  // list page only
inline constexpr int kRxToneType = 1224, kRxToneTypeLabel = 1223;  // list page only
inline constexpr int kList = 1229, kAdd = 1311, kDelete = 1312, kClear = 1313;
}  // namespace achpage

// The analog channel records: 512 at a stride of 64; the present ones lead the table.
inline constexpr RecordTable kAnalogTable{img::kAnalogChannels, img::kAnalogStride, img::kChannelCapacity,
                                          &CountLeadingAnalog};

class AnalogChannelForm : public CPage {
  Q_OBJECT
 public:
  int RecordIndex() const { return record_; }
  bool RecordPresent() const;
  void RunPendingEdits();

 protected:
  AnalogChannelForm(PageHost* host, PageId id, QWidget* parent, bool listPage);

  int BuildForm(QGridLayout* grid, int pairs);
  void ResetForm();
  void LoadForm(int index);
  void EmptyForm();
  void EnableForm(bool on);
  QString ChoiceText(int control, int index) const;
  void DropPendingEdits() { pending_.fill(false); }
  void setRecord(int index) { record_ = index; }

  // A typed name passed the rules; the page applies it.
  virtual void ApplyName(const QString& name) = 0;
  virtual std::vector<std::string> OtherNames() const = 0;
  // A frequency box's new text and word (the receive box also sets the transmit box on
  // the list page).
  virtual void AfterFrequencyEdit(int box, const QString& text, uint32_t word) = 0;

  uint32_t RecordBase() const override;
  void FillChoices(const FieldDesc& f, QComboBox* box) override;
  int IndexFromImage(const FieldDesc& f) const override;
  void StoreIndex(const FieldDesc& f, int index) override;
  void OnFieldFocus(const FieldDesc& f, QLineEdit* edit) override;
  void OnFieldCommit(const FieldDesc& f, QLineEdit* edit) override;

  const bool listPage_;

 private:
  void CommitName(QLineEdit* edit);
  void CommitFrequency(const FieldDesc& f, QLineEdit* edit);
  int PendingSlot(int control) const;

  int record_ = -1;
  std::array<bool, 3> pending_{};
  std::array<QString, 3> previous_;
};

class CDlgScreen04 : public AnalogChannelForm, public RecordListOwner {
  Q_OBJECT
 public:
  CDlgScreen04(PageHost* host, QWidget* parent);

  void InitPage() override;
  // Rows and AnalogChannelList from the image, no row current, the form empty.
  void LoadFromImage() override;
  void CommitPending() override { list_->CommitPending(); }
  bool HasCurrentRow() const override { return list_->CurrentRow() >= 0; }
  void OnLanguageChanged() override;
  void PrepareForReload() override { list_->ForgetRow(); }
  void ReloadFromImage() override { InitPage(); }
  void AddFromTree() override;
  void DeleteFromTree(const QString& name) override;
  void LeaveRow() override { list_->LeaveRow(); }
  void OnTreeEntryRenamed(Branch branch, int index, const QString& name) override;

  void AddChannel() { list_->Add(); }
  void DeleteChannel() { list_->Delete(); }
  void ClearChannels() { list_->Clear(); }
  void SelectRow(int row) { list_->SelectRow(row); }
  int CurrentRow() const { return list_->CurrentRow(); }
  int RowCount() const { return list_->RowCount(); }
  QTableWidget* Table() const { return list_->Table(); }

 protected:
  void ApplyName(const QString& name) override;
  std::vector<std::string> OtherNames() const override;
  void AfterFrequencyEdit(int box, const QString& text, uint32_t word) override;
  void OnListSelect(const FieldDesc& f, QComboBox* box, int index) override;

  void FillRow(int row) override;
  void LoadRecord(int row) override;
  void StoreRecord(int row) override;
  void RunPendingEdits() override { AnalogChannelForm::RunPendingEdits(); }
  void ForgetForm() override;
  std::optional<QString> AddRecord(int count) override;
  std::optional<Tr> RefuseDelete(int count) const override;
  void DeleteRecord(int count, int record) override;
  Tr ClearQuestion() const override;
  void ClearRecords(int count) override;
  QString RecordName(int record) const override;

 private:
  RecordList* list_ = nullptr;
};

class CAnalogueChannel : public AnalogChannelForm {
  Q_OBJECT
 public:
  CAnalogueChannel(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override;
  void PrepareShow(const ShowRequest& r) override;
  void setVisible(bool visible) override;

 protected:
  void ApplyName(const QString& name) override;
  std::vector<std::string> OtherNames() const override;
  void AfterFrequencyEdit(int box, const QString& text, uint32_t word) override;
};

}  // namespace relvan
