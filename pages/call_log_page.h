#pragma once
// Call logs (dialog 327): incoming, outgoing and missed calls from the device, in three
// read-only lists. The page has no tree node and never writes the image.
#include "pages/page.h"

namespace relvan {

namespace screen08 {
inline constexpr int kIncomingGroup = 1409, kOutgoingGroup = 1410, kMissedGroup = 1411;
inline constexpr int kIncoming = 1253, kOutgoing = 1254, kMissed = 1053;
}  // namespace screen08

class CDlgScreen08 : public CPage {
  Q_OBJECT
 public:
  CDlgScreen08(PageHost* host, QWidget* parent);

  void InitPage() override;
  void LoadFromImage() override;
};

}  // namespace relvan
