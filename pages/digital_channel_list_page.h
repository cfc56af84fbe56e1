#pragma once
// The digital channel list page (dialog 330), shown for the tree node "数字信道": the
// form of the current row above a 13-column list of all channels, and the buttons Add,
// Delete and Clear. Row r, record r, tree item r under "数字信道" and DigitalChannelList
// entry r are the same channel; every operation keeps the four together. The form is
// written into the record when another row is chosen, before Add, when the view asks
// (save, write to the device) and when the page is left.
#include "pages/digital_channel_page.h"

class QGroupBox;
class QTableWidget;

namespace relvan {

class CDlgScreen05 : public DigitalChannelForm {
  Q_OBJECT
 public:
  CDlgScreen05(PageHost* host, QWidget* parent);

  void InitPage() override;
  // Rows from the image, no row current, the form empty.
  void LoadFromImage() override;
  void CommitPending() override;
  bool HasCurrentRow() const override { return current_ >= 0; }
  void OnLanguageChanged() override;
  void PrepareForReload() override;
  void PrepareShow(const ShowRequest& r) override;
  void AddFromTree() override;
  void DeleteFromTree(const QString& name) override;
  void setVisible(bool visible) override;

  // Buttons 1072, 1073 and 1074.
  void AddChannel();
  void DeleteChannel();
  void ClearChannels();

  // Makes `row` current as choosing it in the list does: pending edits run, the
  // current row is stored, `row` is loaded.
  void SelectRow(int row);
  int CurrentRow() const { return current_; }
  int RowCount() const;
  // Stores the current row and lets go of it.
  void LeaveRow();
  // The single channel page renamed channel `row`.
  void SetRowName(int row, const QString& name);
  QTableWidget* Table() const { return table_; }

 protected:
  void ApplyName(const QString& name) override;
  std::vector<std::string> OtherNames() const override;
  void AfterFrequencyEdit(int box, const digital::FrequencyEdit& e, uint8_t slot) override;
  uint8_t HeldSlot() const override;
  void OnListSelect(const FieldDesc& f, QComboBox* box, int index) override;

 private:
  void Build();
  void SetColumns();
  void LoadRows();
  void FillRow(int row);
  void SetCell(int row, int column, const QString& text);
  QString Cell(int row, int column) const;
  void CommitRow(int row);
  void LoadRow(int row);
  void ForgetRow();
  void HighlightRow(int row);
  void OnSelectionChanged();
  void Renumber(int from);

  QGroupBox* listGroup_ = nullptr;
  QTableWidget* table_ = nullptr;
  int current_ = -1;
  bool quiet_ = false;  // selection changes made by the page itself
};

}  // namespace relvan
