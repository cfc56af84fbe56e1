#pragma once
// The analog channel pages: the list page CDlgScreen04 (dialog 329) and the single
// channel page CAnalogueChannel (dialog 314). Neither has a tree node; both load,
// change language and commit with the other pages. They share AnalogChannelForm: the
// controls and their choices and the frequency rules (the rest of the form is
// ChannelForm's). The list page is a RecordList over the analog records and keeps
// AnalogChannelList with its rows.
#include <string>
#include <vector>

#include "model/analog_channels.h"
#include "pages/channel_form.h"
#include "pages/record_list.h"

class QGridLayout;

namespace relvan {

namespace achpage {
inline constexpr int kName = 1314, kNameLabel = 1203;
inline constexpr int kRx = 1315, kRxLabel = 1205;
inline constexpr int kTx = 1316, kTxLabel = 1207;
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

// The form both analog channel pages show, bound to one record (RecordIndex()).
class AnalogChannelForm : public ChannelForm {
  Q_OBJECT
 protected:
  AnalogChannelForm(PageHost* host, PageId id, QWidget* parent, bool listPage);

  void LoadForm(int index) override;
  // The text of choice `index` of a list; empty when `index` names none.
  QString ChoiceText(int control, int index) const;

  // A frequency box's new text and word (the receive box also sets the transmit box on
  // the list page).
  virtual void AfterFrequencyEdit(int box, const QString& text, uint32_t word) = 0;

  void FillChoices(const FieldDesc& f, QComboBox* box) override;
  int IndexFromImage(const FieldDesc& f) const override;
  void StoreIndex(const FieldDesc& f, int index) override;
  void CommitFrequency(const FieldDesc& f, QLineEdit* edit, const QString& previous) override;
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
  void AddFromTree() override { list_->AddFromTree(); }
  void DeleteFromTree(const QString& name) override { list_->DeleteNamed(name); }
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
  std::vector<std::string> OtherNames() const override { return list_->Names(CurrentRow()); }
  void AfterFrequencyEdit(int box, const QString& text, uint32_t word) override;
  void OnListSelect(const FieldDesc& f, QComboBox* box, int index) override;

  void FillRow(int row) override;
  void LoadRecord(int row) override { OpenRecord(row); }
  void StoreRecord(int row) override;
  void RunPendingEdits() override { ChannelForm::RunPendingEdits(); }
  void ForgetForm() override { CloseRecord(); }
  std::optional<QString> AddRecord(int count) override;
  std::optional<Tr> RefuseDelete(int count) const override;
  void DeleteRecord(int count, int record) override;
  Tr ClearQuestion() const override;
  void ClearRecords(int count) override;
  QString RecordName(int record) const override { return StoredName(record); }

 private:
  RecordList* list_ = nullptr;
};

class CAnalogueChannel : public AnalogChannelForm {
  Q_OBJECT
 public:
  CAnalogueChannel(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override { LoadSingleRecord(); }
  void PrepareShow(const ShowRequest& r) override { ShowItem(r); }

 protected:
  void ApplyName(const QString& name) override { RenameRecord(name); }
  std::vector<std::string> OtherNames() const override { return OtherItemNames(); }
  void AfterFrequencyEdit(int box, const QString& text, uint32_t word) override;
};

}  // namespace relvan
