#pragma once
// The digital channel pages: the single channel page CDigitalChannel (dialog 311), shown
// for a channel item under "数字信道", and, in digital_channel_list_page.h, the list page
// (dialog 330).
// Both edit DigitalChannelRecords through the same form; DigitalChannelForm holds what
// they share: the controls and their choices, the time slot, contact and frequency rules
// (the rest of the form is ChannelForm's).
#include <string>
#include <vector>

#include "model/digital_channels.h"
#include "pages/channel_form.h"
#include "pages/record_list.h"

class QGridLayout;

namespace relvan {

// Resource numbers; both pages use the same ones.
namespace dchpage {
inline constexpr int kName = 1075, kNameLabel = 1256;
inline constexpr int kRx = 1206, kRxLabel = 1205;
inline constexpr int kTx = 1208, kTxLabel = 1207;
inline constexpr int kColorCode = 1213, kColorCodeLabel = 1230;
inline constexpr int kTimeSlot = 1233, kTimeSlotLabel = 1232;
inline constexpr int kContactType = 1247, kContactTypeLabel = 1246;
inline constexpr int kGroupContact = 1249, kGroupContactLabel = 1248;
inline constexpr int kTxTimeSlot = 1235, kTxTimeSlotLabel = 1234;  // list page only
inline constexpr int kRxOnly = 1210, kRxOnlyLabel = 1209;
inline constexpr int kPrivateContact = 1237, kPrivateContactLabel = 1236;
inline constexpr int kAccessMode = 1239, kAccessModeLabel = 1238;
inline constexpr int kRoaming = 1241, kRoamingLabel = 1240;
inline constexpr int kRxGroupList = 1243, kRxGroupListLabel = 1242;
inline constexpr int kAutoScan = 1216, kAutoScanLabel = 1215;
inline constexpr int kScanList = 1228, kScanListLabel = 1227;
inline constexpr int kEncryption = 1022, kEncryptionLabel = 1169;
inline constexpr int kKeyIndex = 1245, kKeyIndexLabel = 1244;
// List page.
inline constexpr int kList = 1071, kAdd = 1072, kDelete = 1073, kClear = 1074;
}  // namespace dchpage

// The digital channel records: 512 of 60 bytes; the present ones lead the table.
inline constexpr RecordTable kDigitalTable{img::kDigitalChannels, img::kDigitalStride, img::kChannelCapacity,
                                       &CountLeadingDigital};

// The form both digital channel pages show, bound to one record (RecordIndex()).
class DigitalChannelForm : public ChannelForm {
  Q_OBJECT
 public:
  // The group contact list and the contact texts follow the contact table: the page
  // builds itself again from the image (its row was stored before the change).
  void OnContactsChanged() override { InitPage(); }

 protected:
  DigitalChannelForm(PageHost* host, PageId id, QWidget* parent, bool listPage);

  // Fills the controls from record `index` (its fields select their choices, or the
  // first when the byte names none); the time slot list gets the two slot choices.
  void LoadForm(int index) override;
  void EnableForm(bool on) override;

  // The time slot list: "无时隙", "第1时隙", "第2时隙" (withNone) or the two slots.
  void SetSlotChoices(bool withNone);
  // The slot the list stands for: 0 none, 1, 2.
  uint8_t SlotShown() const;
  // "无时隙", "第1时隙", "第2时隙" for a stored slot byte; empty for other values.
  static QString SlotText(uint8_t slot);

  // A frequency box was edited (box text already set, slot list rebuilt).
  virtual void AfterFrequencyEdit(int box, const digital::FrequencyEdit& e, uint8_t slot) = 0;
  // The slot held before a frequency edit.
  virtual uint8_t HeldSlot() const = 0;

  void FillChoices(const FieldDesc& f, QComboBox* box) override;
  int IndexFromImage(const FieldDesc& f) const override;
  void CommitFrequency(const FieldDesc& f, QLineEdit* edit, const QString& previous) override;
  // Contact type: the contact list it enables, its first entry, and the message when
  // that list is empty.
  void SelectContactType(int type);

  // The text of choice `index` of a list, or of its first choice when `index` names none.
  QString ChoiceText(int control, int index) const;
};

// The single channel page: edits the record of the tree item the view hands to it and
// stores every change at once.
class CDigitalChannel : public DigitalChannelForm {
  Q_OBJECT
 public:
  CDigitalChannel(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override { LoadSingleRecord(); }
  void PrepareShow(const ShowRequest& r) override { ShowItem(r); }

 protected:
  void ApplyName(const QString& name) override { RenameRecord(name); }
  std::vector<std::string> OtherNames() const override { return OtherItemNames(); }
  void AfterFrequencyEdit(int box, const digital::FrequencyEdit& e, uint8_t slot) override;
  uint8_t HeldSlot() const override;
  void StoreIndex(const FieldDesc& f, int index) override;
  void AfterListSelect(const FieldDesc& f, int index) override;
};

}  // namespace relvan
