#pragma once
// The digital channel list page (dialog 330), shown for the tree node "数字信道": the
// form of the current row above a 13-column list of all channels (a RecordList over
// the digital channel records, mirrored by the tree branch "数字信道") with the buttons
// Add, Delete and Clear.
#include "pages/digital_channel_page.h"
#include "pages/record_list.h"

namespace relvan {

class CDlgScreen05 : public DigitalChannelForm, public RecordListOwner {
  Q_OBJECT
 public:
  CDlgScreen05(PageHost* host, QWidget* parent);

  void InitPage() override;
  // Rows from the image, no row current, the form empty.
  void LoadFromImage() override;
  void CommitPending() override { list_->CommitPending(); }
  bool HasCurrentRow() const override { return list_->CurrentRow() >= 0; }
  void OnLanguageChanged() override;
  void PrepareForReload() override { list_->ForgetRow(); }
  // The choices that come from the image (group contacts) are refilled, then the rows.
  void ReloadFromImage() override { InitPage(); }
  void PrepareShow(const ShowRequest& r) override;
  void AddFromTree() override { list_->AddFromTree(); }
  void DeleteFromTree(const QString& name) override { list_->DeleteNamed(name); }
  void LeaveRow() override { list_->LeaveRow(); }
  void OnTreeEntryRenamed(Branch branch, int index, const QString& name) override;
  void setVisible(bool visible) override;

  // Buttons 1072, 1073 and 1074.
  void AddChannel() { list_->Add(); }
  void DeleteChannel() { list_->Delete(); }
  void ClearChannels() { list_->Clear(); }

  // Makes `row` current as choosing it in the list does.
  void SelectRow(int row) { list_->SelectRow(row); }
  int CurrentRow() const { return list_->CurrentRow(); }
  int RowCount() const { return list_->RowCount(); }
  QTableWidget* Table() const { return list_->Table(); }

 protected:
  // DigitalChannelForm
  void ApplyName(const QString& name) override;
  std::vector<std::string> OtherNames() const override { return list_->Names(CurrentRow()); }
  void AfterFrequencyEdit(int box, const digital::FrequencyEdit& e, uint8_t slot) override;
  uint8_t HeldSlot() const override;
  void OnListSelect(const FieldDesc& f, QComboBox* box, int index) override;

  // RecordListOwner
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

}  // namespace relvan
