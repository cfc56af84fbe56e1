/*
 * Maps a navigation-tree node index to the page that displays it through a fixed switch over the
 * node constants.
 */
#include "pages/page_host.h"

namespace relvan {

std::optional<PageId> PageForNode(int nodeIndex) {
  switch (nodeIndex) {
    case node::kUserSet: return PageId::Screen01;
    case node::kRegularSet: return PageId::Screen03;
    case node::kContacts: return PageId::Screen07;
    case node::kDigital: return PageId::Screen05;
    case node::kZones: return PageId::Screen12;
    case node::kMachineInfo: return PageId::Screen10;
    case node::kAnalogEntry: return PageId::AnalogueChannel;
    case node::kDigitalEntry: return PageId::DigitalChannel;
    case node::kZoneEntry: return PageId::Region;
    // The root, kNone and any index without a case get nullopt.
    default: return std::nullopt;
  }
}

}  // namespace relvan
