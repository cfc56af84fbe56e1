#pragma once
// Machine information (dialog 332), the page of the tree node "机器信息": the band,
// hardware version and software version the device reported at the start of the
// last read or write. It stores nothing in the settings image; its values live in
// its read-only edit boxes until a later transfer replaces them, and neither a
// reload nor a language change touches them.
#include <string_view>

#include "pages/page.h"

namespace relvan {

namespace screen10 {
inline constexpr int kGroup = 1398;
inline constexpr int kBand = 1070, kBandLabel = 1394;
inline constexpr int kSerial = 1071, kSerialLabel = 1395;  // never filled
inline constexpr int kHardware = 1072, kHardwareLabel = 1396;
inline constexpr int kSoftware = 1073, kSoftwareLabel = 1397;
}  // namespace screen10

class CDlgScreen10 : public CPage {
  Q_OBJECT
 public:
  CDlgScreen10(PageHost* host, QWidget* parent);

  void LoadFromImage() override {}

  // The band code text "0", "2" or "4" as its range; any other first character as it is.
  void ShowBand(const QString& codeText);
  // The versions as the device sent them: each byte one character, up to a zero byte.
  void ShowVersions(std::string_view hardware, std::string_view software);
};

}  // namespace relvan
