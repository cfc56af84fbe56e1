/*
 * Scans a whole settings image and collects Findings, each an error or a warning placed by
 * section, record and field. It reports an unknown band, digital channel frequencies outside the
 * band, missing channel contacts, repeated names, zone and scan list members naming no channel,
 * and count words above their table's capacity. CheckImage only reads the image. HasErrors tells
 * whether any finding is an error, and PlaceText and FindingText render one finding as text.
 */
#include "model/image_check.h"

#include <algorithm>
#include <map>

#include "model/contacts.h"
#include "model/encodings.h"
#include "model/frequency.h"
#include "model/lang.h"
#include "model/scan_lists.h"
#include "model/zones.h"

namespace relvan {
namespace {

using S = Finding::Severity;
using K = Finding::Kind;

// Names that occur twice in `names`: each later record names the first.
void Duplicates(std::vector<Finding>& out, const std::string& section, const std::vector<std::string>& names,
                uint32_t first = 0) {
  // Maps each name to its first record number, offset by `first`, so every repeat points back to
  // the first occurrence. Empty names are skipped. Example: {"A", "", "A", "A"} gives warnings for
  // records 2 and 3, both naming record 0.
  std::map<std::string, uint32_t> seen;
  for (uint32_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    const auto [it, fresh] = seen.emplace(names[i], i + first);
    if (!fresh) out.push_back({S::Warning, K::DuplicateName, section, i + first, "name", names[i], it->second});
  }
}

}  // namespace

std::vector<Finding> CheckImage(const SettingsImage& image) {
  std::vector<Finding> out;
  const uint8_t bandCode = image.bandCode();
  const std::optional<freq::Limits> band = freq::LimitsOfBand(bandCode);
  // The check continues after an unknown band; frequencies are then held to kEncodable instead.
  if (!band) out.push_back({S::Error, K::UnknownBand, "general", std::nullopt, "band", std::to_string(bandCode), std::nullopt});

  // Digital channels: frequencies, contacts, names.
  const uint32_t digitalCount = CountLeadingDigital(image);
  const std::vector<std::string> groups = contacts::Names(image, contacts::Table::Group);
  const std::vector<std::string> privates = contacts::Names(image, contacts::Table::Private);
  std::vector<std::string> channelNames;
  for (uint32_t i = 0; i < digitalCount; ++i) {
    const uint32_t base = SettingsImage::DigitalOffset(i);
    channelNames.push_back(image.text(base + dch::kName, dch::kNameWidth));
    for (auto [field, at] : {std::pair{"rx_frequency", dch::kRx}, {"tx_frequency", dch::kTx}}) {
      const uint32_t word = image.u32(base + at);
      const freq::Limits limits = band.value_or(freq::kEncodable);
      const double mhz = MHzFromBcd(word);
      // A word that is not valid BCD is an error whatever its value. The 1e-9 slack keeps a
      // frequency that sits exactly on a limit, such as 470.0 MHz converted from its word, from
      // failing on floating-point error.
      if (!IsBcd(word) || mhz < limits.lowMHz - 1e-9 || mhz > limits.highMHz + 1e-9)
        out.push_back({S::Error, K::FrequencyOutOfBand, "digital_channels", i, field, MHzText(word), std::nullopt});
    }
    const uint8_t type = image.u8(base + dch::kContactType);
    const uint32_t contact = image.u32(base + dch::kContact);
    // Type 1 selects the private table and type 0 the group table; any other type is always
    // reported. The value reads "type:index", for example "1:5" for private contact 5 when fewer
    // than six private contacts exist.
    const size_t rows = type == 1 ? privates.size() : groups.size();
    // Group contact 0 is the all-call entry, always there.
    if (type > 1 || (contact >= rows && !(type == 0 && contact == 0)))
      out.push_back({S::Warning, K::MissingContact, "digital_channels", i, "contact",
                     std::to_string(type) + ":" + std::to_string(contact), std::nullopt});
  }
  Duplicates(out, "digital_channels", channelNames);
  Duplicates(out, "group_contacts", groups);
  Duplicates(out, "private_contacts", privates);

  // Zones and scan lists: a member that names no channel is only a warning. Such members
  // are kept on purpose (analog channels stay on the PC, so a radio's own analog members
  // come back unnamed, and a list read from a radio may name records beyond the table).
  const uint32_t zoneCount = zones::CountZones(image);
  std::vector<std::string> zoneNames;
  for (uint32_t z = 0; z < zoneCount; ++z) zoneNames.push_back(zones::ZoneName(image, int(z)));
  Duplicates(out, "zones", zoneNames);
  // Analog channels count from record 0 up to the first record whose first byte is 0, at most
  // kChannelCapacity.
  const uint32_t analogCount = [&] {
    uint32_t n = 0;
    while (n < img::kChannelCapacity && image.u8(SettingsImage::AnalogOffset(n)) != 0) ++n;
    return n;
  }();
  auto members = [&](zones::MemberTarget t, const std::string& section, uint32_t record) {
    const std::vector<zones::Member> list = zones::ReadMembers(image, t);
    for (size_t k = 0; k < list.size(); ++k) {
      const zones::Member m = list[k];
      const bool digital = m.kind == scan::kKindDigital, analog = m.kind == scan::kKindAnalog;
      // A member passes only when its kind is digital or analog and its index falls within that
      // kind's counted records. Any other kind is always reported, for example with the value
      // "kind 3 7".
      if (digital && m.index < digitalCount) continue;
      if (analog && m.index < analogCount) continue;
      out.push_back({S::Warning, K::MemberWithoutChannel, section, record,
                     "members[" + std::to_string(k) + "]",
                     std::string(analog ? "analog " : digital ? "digital " : "kind " + std::to_string(m.kind) + " ") +
                         std::to_string(m.index), std::nullopt});
    }
  };
  for (uint32_t z = 0; z < zoneCount; ++z) members(zones::MemberTarget::Zone(int(z)), "zones", z);
  for (uint32_t s = 0; s < scan::kLists; ++s) members(zones::MemberTarget::ScanList(int(s)), "scan_lists", s);

  // Count words the radio and the pages trust.
  struct Count {
    const char* section;
    const char* field;
    uint32_t value;
    uint32_t capacity;
  };
  const Count counts[] = {
      {"counts", "group_contact_count", image.u32(img::kGroupContactCount), contacts::kRadioGroupRows},
      {"counts", "private_contact_count", image.u32(img::kPrivateContactCount), contacts::kRadioPrivateRows},
      {"counts", "scan_list_count", image.u32(img::kScanListCount), scan::kLists},
  };
  // A count above its table's capacity is an error, and its value shows both numbers as "count >
  // capacity".
  for (const Count& c : counts)
    if (c.value > c.capacity)
      out.push_back({S::Error, K::CountBeyondTable, c.section, std::nullopt, c.field,
                     std::to_string(c.value) + " > " + std::to_string(c.capacity), std::nullopt});
  // Each zone's and each scan list's stored member count is compared with kMemberSlots, separately
  // from the member walk above.
  for (uint32_t z = 0; z < zoneCount; ++z)
    if (const uint32_t n = zones::StoredCount(image, zones::MemberTarget::Zone(int(z))); n > zones::kMemberSlots)
      out.push_back({S::Error, K::CountBeyondTable, "zones", z, "member_count", std::to_string(n), std::nullopt});
  for (uint32_t s = 0; s < scan::kLists; ++s)
    if (const uint32_t n = zones::StoredCount(image, zones::MemberTarget::ScanList(int(s))); n > zones::kMemberSlots)
      out.push_back({S::Error, K::CountBeyondTable, "scan_lists", s, "member_count", std::to_string(n), std::nullopt});
  return out;
}

bool HasErrors(const std::vector<Finding>& findings) {
  // True when any finding is an error; warnings alone give false.
  return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == S::Error; });
}

// Builds section[record].field and leaves out the parts a finding lacks, giving
// "zones[3].member_count", "general.band" or "counts.scan_list_count".
std::string PlaceText(const Finding& f) {
  std::string s = f.section;
  if (f.record) s += "[" + std::to_string(*f.record) + "]";
  if (!f.field.empty()) s += "." + f.field;
  return s;
}

std::string FindingText(const Finding& f, std::string_view lang) {
  auto t = [&](std::string_view zh, std::string_view en) { return std::string(RuleC(lang, zh, en)); };
  std::string what;
  switch (f.kind) {
    case K::UnknownBand: what = t("频段字节不对应任何频段: ", "the band byte names no band: ") + f.value; break;
    case K::FrequencyOutOfBand: what = f.value + t(" MHz 超出频段", " MHz is outside the band"); break;
    case K::MemberWithoutChannel: what = t("成员不对应任何信道: ", "member names no channel: ") + f.value; break;
    case K::MissingContact: what = t("联系人不存在: ", "the contact does not exist: ") + f.value; break;
    case K::DuplicateName:
      // A duplicate finding without `other` prints record 0.
      what = t("名称重复: ", "name used twice: ") + f.value + t(" (同记录 ", " (as record ") +
             std::to_string(f.other.value_or(0)) + ")";
      break;
    case K::CountBeyondTable: what = t("数目超出表容量: ", "count beyond the table: ") + f.value; break;
  }
  const std::string severity = f.severity == S::Error ? t("错误", "error") : t("警告", "warning");
  // In English the result reads, for example, "warning: zones[2].members[5]: member names no
  // channel: analog 12".
  return severity + ": " + PlaceText(f) + ": " + what;
}

}  // namespace relvan
