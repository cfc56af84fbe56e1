#pragma once
// What the analog and the digital channel forms share. A form edits one record of its
// channel table (RecordIndex()). The name and the two frequency boxes run their checks
// when they lose the focus, or, while one still holds it, when the page is saved or left
// (RunPendingEdits). The single channel page of either kind shows the record of the
// tree item the view hands to it and stores every change at once; its steps are here
// too, each page keeps its own controls, choices and frequency rules.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "pages/page.h"
#include "pages/record_list.h"

class QGridLayout;

namespace relvan {

// What a channel form knows of its table and its controls.
struct ChannelFormSpec {
  RecordTable table;
  int name, rx, tx;                   // the boxes with lose-focus checks
  Tr txGroupTitle;                    // single channel page: the frame around tx
  std::span<const int> formControls;  // enabled while a record is shown
  std::span<const int> emptiedLists;  // no selection while no record is shown
  std::span<const int> alwaysDisabled = {};
  int rxGroup = 1409, txGroup = 1410;  // single channel page: the frames' numbers
  Tr rxGroupTitle{"接收", "Receiving"};
  Branch branch;                      // the tree items of the records
  TreeList AppState::*entries;        // ... and their list
  PageId listPage;                    // the list page over the same records
};

class ChannelForm : public CPage {
  Q_OBJECT
 public:
  // The record the form edits; -1 while none.
  int RecordIndex() const { return record_; }
  // The form edits a record that holds a channel (a reload may have emptied it).
  bool RecordPresent() const;
  // Runs the lose-focus handling of the name and frequency boxes that got the focus
  // since their handling last ran.
  void RunPendingEdits();
  // A single channel page stores what a box still holds when it is hidden.
  void setVisible(bool visible) override;

 protected:
  ChannelForm(PageHost* host, PageId id, QWidget* parent, bool listPage, const ChannelFormSpec& spec);

  // Builds the labels and controls into `grid`, `pairs` label/control pairs per row; the
  // hidden ones are made too, and the single channel page frames each frequency in its
  // own group box. Returns the number of grid rows used.
  int BuildForm(QGridLayout* grid, int pairs);
  // Labels and option lists for the current language; no pending edits.
  void ResetForm();
  // Fills the controls from record `index`.
  virtual void LoadForm(int index) = 0;
  virtual void EnableForm(bool on);
  // Empties the boxes and takes the selection off the lists that show the record.
  void EmptyForm();
  // LoadForm(index), enabled.
  void OpenRecord(int index);
  // No record: pending edits dropped, the form empty and disabled.
  void CloseRecord();

  // The name and frequency boxes from the record.
  void LoadBoxes();
  // After a load: pending edits dropped; a box that keeps the focus while its record
  // changes edits the new record.
  void KeepFocusedBoxes();
  void DropPendingEdits() { pending_.fill(false); }
  void setRecord(int index) { record_ = index; }
  // The stored name of `record`.
  QString StoredName(int record) const;

  // A typed name passed the rules; the page applies it.
  virtual void ApplyName(const QString& name) = 0;
  // The names of the other channels, for the duplicate rule.
  virtual std::vector<std::string> OtherNames() const = 0;
  // A frequency box of a present record lost the focus; `previous` is the trimmed text
  // it held when it got the focus.
  virtual void CommitFrequency(const FieldDesc& f, QLineEdit* edit, const QString& previous) = 0;
  // No band limits the frequency and the word cannot hold it: the message, and the box
  // (and the record) keep the previous value.
  void RefuseFrequency(QLineEdit* edit, const QString& previous);

  // ---- the single channel page ---------------------------------------------------------
  // The form in two columns at the top left.
  void BuildSinglePage();
  // The record when it is present, otherwise an empty, disabled form.
  void LoadSingleRecord();
  // The list page stores its row and lets go of it (from now on this page edits the
  // record, and a stale row must not be written over it later); then the item's record.
  // A redisplay without an item (before a read or a write) keeps the channel.
  void ShowItem(const ShowRequest& r);
  // The record and its tree item take the name (the view tells the list page).
  void RenameRecord(const QString& name);
  // The names of the other tree items.
  std::vector<std::string> OtherItemNames() const;

  uint32_t RecordBase() const override;
  void OnFieldFocus(const FieldDesc& f, QLineEdit* edit) override;
  void OnFieldCommit(const FieldDesc& f, QLineEdit* edit) override;

  const bool listPage_;
  const ChannelFormSpec& spec_;

 private:
  void CommitName(QLineEdit* edit);
  int PendingSlot(int control) const;

  int record_ = -1;
  // Name, receive and transmit box: focused since their handling last ran, and the
  // trimmed text each held when it got the focus.
  std::array<bool, 3> pending_{};
  std::array<QString, 3> previous_;
};

}  // namespace relvan
