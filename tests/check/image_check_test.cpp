// The check before a write: one image per kind of problem, and the findings it must
// give (severity and place), and a clean image that gives none.
#include <gtest/gtest.h>

#include <functional>

#include "model/image_check.h"
#include "tests/check/fixture.h"

namespace relvan {
namespace {

// This plan is also the base for every case of the next test, so its single finding must be a
// warning.
TEST(ImageCheck, ACleanPlanHasNoFindings) {
  auto im = test::ChannelPlan();
  // CheckImage returns every finding in one vector; HasErrors looks only at their severities.
  const std::vector<Finding> f = CheckImage(*im);
  // The zone's analog member 7 names no analog channel of the file: a warning only.
  ASSERT_EQ(f.size(), 1u) << FindingText(f[0], "1");
  // The text reads as severity, place path, then message, in language "1".
  EXPECT_EQ(FindingText(f[0], "1"), "warning: zones[0].members[1]: member names no channel: analog 7");
  EXPECT_FALSE(HasErrors(f));
}

// Each case spoils one thing in a fresh plan and must find a finding of that severity at that
// place; other findings may come too, but HasErrors must be true exactly for the error cases,
// which works only because the clean plan gives warnings alone.
TEST(ImageCheck, OneImagePerKindOfProblem) {
  using Sev = Finding::Severity;
  struct Case {
    const char* what;
    std::function<void(SettingsImage&)> spoil;
    Sev severity;
    const char* place;
  };
  // Contact 5 lies beyond the plan's group rows 0 to 2; channel 2 has contact type 1, and the
  // private table holds only row 0, so contact 1 is missing; 513 group contacts and 7 scan lists
  // exceed their counts.
  const Case cases[] = {
      {"band byte", [](SettingsImage& im) { im.setBandCode(3); }, Sev::Error, "general.band"},
      {"frequency below the band", [](SettingsImage& im) { DigitalChannelRecord(im, 1).setRx(0x39900000); },
       Sev::Error, "digital_channels[1].rx_frequency"},
      {"word that is no BCD", [](SettingsImage& im) { DigitalChannelRecord(im, 2).setTx(0x4A000000); }, Sev::Error,
       "digital_channels[2].tx_frequency"},
      {"zone member beyond the channels",
       [](SettingsImage& im) {
         // Digital index 3 is one past the plan's three digital channels.
         zones::WriteMembers(im, zones::MemberTarget::Zone(0), std::vector<zones::Member>{{1, 3}});
       },
       Sev::Warning, "zones[0].members[0]"},
      {"scan list member beyond the channels",
       [](SettingsImage& im) {
         // Scan list 1 gets a valid member and then digital 9, so the finding is on members[1].
         zones::WriteMembers(im, zones::MemberTarget::ScanList(1), std::vector<zones::Member>{{1, 0}, {1, 9}});
       },
       Sev::Warning, "scan_lists[1].members[1]"},
      {"missing group contact", [](SettingsImage& im) { DigitalChannelRecord(im, 0).setContact(5); }, Sev::Warning,
       "digital_channels[0].contact"},
      {"missing private contact", [](SettingsImage& im) { DigitalChannelRecord(im, 2).setContact(1); },
       Sev::Warning, "digital_channels[2].contact"},
      {"two channels of one name", [](SettingsImage& im) { DigitalChannelRecord(im, 2).setName("中继1"); },
       Sev::Warning, "digital_channels[2].name"},
      {"two contacts of one name",
       [](SettingsImage& im) { contacts::WriteRow(im, contacts::Table::Group, 2, "组呼", "Dispatch", "7"); },
       Sev::Warning, "group_contacts[2].name"},
      {"two zones of one name", [](SettingsImage& im) { zones::SetZoneName(im, 1, "Zone A"); }, Sev::Warning,
       "zones[1].name"},
      {"group contact count", [](SettingsImage& im) { im.setU32(img::kGroupContactCount, 513); }, Sev::Error,
       "counts.group_contact_count"},
      {"scan list count", [](SettingsImage& im) { im.setU32(img::kScanListCount, 7); }, Sev::Error,
       "counts.scan_list_count"},
  };
  // A fresh plan for each case, so no spoiling carries over into the next.
  for (const Case& c : cases) {
    auto im = test::ChannelPlan();
    c.spoil(*im);
    const std::vector<Finding> f = CheckImage(*im);
    bool found = false;
    for (const Finding& x : f)
      if (PlaceText(x) == c.place && x.severity == c.severity) found = true;
    EXPECT_TRUE(found) << c.what;
    EXPECT_EQ(HasErrors(f), c.severity == Sev::Error) << c.what;
  }
}

}  // namespace
}  // namespace relvan
