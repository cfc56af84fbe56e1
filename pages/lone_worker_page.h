#pragma once
// Lone worker, man-down and emergency alarm settings (dialog 320), image 0x18..0x3b.
// The page has no tree node: it is created with the others and loads (normalising some
// bytes of the region) at creation, on a language change and after an open or a read.
#include "pages/page.h"

namespace relvan {

namespace screen02 {
inline constexpr int kLoneWorker = 1012, kLonePermission = 1129, kLoneTime = 1125, kLoneAlarmTime = 1127,
                     kManDownPermission = 1131, kManDown = 1013, kAngle = 1074, kManDownAlarmTime = 1137,
                     kManDownTime = 1134, kAlarmType = 1090, kRevocable = 1095, kEmergencyType = 1046,
                     kNumberType = 1098, kNumberSelection = 1100, kEmergencyNumber = 1102,
                     kStatusMessage = 1092, kAutoCount = 1106, kManualCount = 1105, kMessagePrompt = 1109,
                     kCallPrompt = 1110, kReply = 1122, kAlarmChannel = 1114, kChannelFolder = 1116,
                     kChannel = 1118, kHotMicTime = 1112, kAlarmInterval = 1089, kAlarmVolume = 1120;
}  // namespace screen02

class CDlgScreen02 : public CPage {
  Q_OBJECT
 public:
  CDlgScreen02(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override;

 protected:
  void FillChoices(const FieldDesc& f, QComboBox* box) override;
  bool CommitEdit(const FieldDesc& f, const QString& text) override;
  void AfterListSelect(const FieldDesc& f, int index) override;
  void OnListDropDown(const FieldDesc& f, QComboBox* box) override;
  void OnListFocus(const FieldDesc& f, QComboBox* box) override;

 private:
  void FillZones(QComboBox* box) const;
  void FillZoneChannels(QComboBox* box, int zone) const;
  void EnableChannelLists(bool on);
};

}  // namespace relvan
