#pragma once
// A small settings file: band 400-470 MHz, three digital channels, two group contacts
// after the all-call entry and one private contact, one zone and one scan list.
#include <memory>
#include <string>

#include "model/contacts.h"
#include "model/scan_lists.h"
#include "model/settings_image.h"
#include "model/zones.h"

namespace relvan::test {

inline std::unique_ptr<SettingsImage> ChannelPlan() {
  auto im = std::make_unique<SettingsImage>();
  im->setBandCode(4);
  using contacts::Table;
  contacts::WriteRow(*im, Table::Group, 0, "组呼", "全呼", "16777215");
  contacts::WriteRow(*im, Table::Group, 1, "组呼", "Dispatch", "100");
  contacts::WriteRow(*im, Table::Group, 2, "组呼", "Field, north", "101");
  contacts::WriteRow(*im, Table::Private, 0, "", "Chief", "900");
  const char* names[] = {"中继1", "Ch \"two\"", "Three"};
  for (uint32_t i = 0; i < 3; ++i) {
    DigitalChannelRecord ch(*im, i);
    ch.setName(names[i]);
    ch.setRx(0x40012500 + i * 0x1000);
    ch.setTx(0x41012500 + i * 0x1000);
    ch.set(dch::kColorCode, uint8_t(3 + i));
    ch.set(dch::kTimeSlot, 1 + i % 2);
    ch.set(dch::kAccessMode, 2);
    ch.bytes()[0x37] = uint8_t(0xA0 + i);  // reserved bytes travel too
  }
  DigitalChannelRecord(*im, 1).setContact(2);                 // "Field, north"
  DigitalChannelRecord(*im, 2).set(dch::kContactType, 1);     // private "Chief"
  zones::SetZoneName(*im, 0, "Zone A");
  zones::WriteMembers(*im, zones::MemberTarget::Zone(0), std::vector<zones::Member>{{1, 2}, {0, 7}, {1, 0}});
  zones::WriteMembers(*im, zones::MemberTarget::ScanList(0), std::vector<zones::Member>{{1, 1}, {1, 2}});
  scan::RecountListsWithMembers(*im);
  return im;
}

}  // namespace relvan::test
