#pragma once
// CDlgSetZoneCh (dialog 335): the channel picker. Opened modally for one zone (by the
// zone page's "配置信息") or one scan list (by the scan list page); OK writes the chosen
// members into that record, Cancel writes nothing.
//
// For a zone the channels are bounded by AnalogChannelList and DigitalChannelList and a
// zone takes 16 members; for a scan list every named record counts and a list takes 100.
//
// Openers call Run:
//   if (CDlgSetZoneCh::Run(zones::MemberTarget::ScanList(k), this) == QDialog::Accepted)
//     ...show scan list k again...
#include <functional>

#include "model/zones.h"
#include "pages/picker_dialog.h"

namespace relvan {

class MemberPicker;

class CDlgSetZoneCh : public PickerDialog {
  Q_OBJECT
 public:
  static constexpr int kOk = 1273, kCancel = 1274;

  // A picker for a target that does not exist (zone outside 0..31, scan list outside
  // 0..5) shows nothing, and OK closes it without writing.
  CDlgSetZoneCh(zones::MemberTarget target, QWidget* parent = nullptr);

  zones::MemberTarget target() const { return target_; }
  MemberPicker* picker() const { return picker_; }

  // Opens the picker for `target` and returns how it ended (QDialog::Accepted after
  // OK). The program runs it modally; tests drive it through SetDriver.
  static int Run(zones::MemberTarget target, QWidget* parent);
  using Driver = std::function<int(CDlgSetZoneCh&)>;
  // Replaces the modal run; an empty driver restores it.
  static void SetDriver(Driver driver);

 protected:
  bool Commit() override;

 private:
  zones::MemberTarget target_;
  MemberPicker* picker_ = nullptr;
};

}  // namespace relvan
