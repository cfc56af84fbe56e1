#pragma once
// General settings (dialog 313), the page of the tree node "用户设置". Three settings
// are visible (vocoder, band, mode switch); the other bytes of the general region
// have hidden controls that keep their values.
#include "pages/page.h"

namespace relvan {

namespace screen01 {
inline constexpr int kGroupGeneral = 1070;
inline constexpr int kVocoder = 1063, kVocoderLabel = 1062;
inline constexpr int kBand = 1016, kBandLabel = 1015;
inline constexpr int kModeSwitch = 1072, kModeSwitchLabel = 1071;
inline constexpr int kUserMode = 1011, kWorkMode = 1014, kScreenSaver = 1041, kChannelBroadcast = 1047,
                     kBluetooth = 1030, kRecordPermission = 1031, kRecording = 1032, kRecordStrategy = 1033,
                     kThreshold = 1069, kAnalogMicGain = 1390, kDigitalMicGain = 1391, kAnalogSpkGain = 1392,
                     kDigitalSpkGain = 1393, kBacklight = 1034, kBacklightDelay = 1036, kKeyLightDelay = 1039,
                     kKeyLock = 1044, kLocation = 1051, kPositioning = 1053, kTimeZone = 1065, kScenario = 1045,
                     kLanguage = 1027, kLanguageLabel = 1026, kReadPermission = 1054, kWritePermission = 1055;
inline constexpr int kTimeZoneFallback = 20;  // UTC+8
}  // namespace screen01

class CDlgScreen01 : public CPage {
  Q_OBJECT
 public:
  CDlgScreen01(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override;

 protected:
  int IndexFromImage(const FieldDesc& f) const override;
  void AfterListSelect(const FieldDesc& f, int index) override;

 private:
  void Build();
};

}  // namespace relvan
