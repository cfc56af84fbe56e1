/*
 * Converts between a member's (kind, index) pair and what the lists show. DescribeMember turns a
 * member into type and name texts, PickerRows builds picker rows keyed by MemberCode, and
 * MembersOfCodes reverses those codes when the rows are read back. SetZoneNameText and ListBounds
 * are helpers shared by the zone pages.
 */
#include "pages/zone_members.h"

#include <QLineEdit>
#include <algorithm>

#include "app/app_state.h"
#include "pages/text.h"

namespace relvan {

namespace {
constexpr Tr kAnalog{"模拟", "analog"};
constexpr Tr kDigital{"数字", "digital"};
constexpr Tr kUnknown{"未知", "unknown"};
}  // namespace

MemberText DescribeMember(const SettingsImage& image, zones::Member m, zones::ChannelBounds bounds, bool english) {
  // Any kind other than analog or digital is shown as unknown.
  const Tr& type = m.kind == zones::kKindAnalog ? kAnalog : m.kind == zones::kKindDigital ? kDigital : kUnknown;
  // The language comes from the caller's flag, not from the Tr's own rule.
  const std::string_view text = english ? type.en : type.zh;
  MemberText t;
  t.type = QString::fromUtf8(text.data(), qsizetype(text.size()));
  t.name = QString::fromStdString(zones::MemberName(image, m, bounds));
  // The number is 1-based: digital record 4 with no name shows "digital #5".
  if (t.name.isEmpty()) t.name = QStringLiteral("%1 #%2").arg(t.type).arg(int(m.index) + 1);
  return t;
}

// The kind goes in the high 16 bits and the index in the low 16: kind 2 with index 5 gives
// 0x20005, and MemberOfCode splits that back into the same pair.
uint32_t MemberCode(zones::Member m) { return uint32_t(m.kind) << 16 | m.index; }
zones::Member MemberOfCode(uint32_t code) { return {uint16_t(code >> 16), uint16_t(code & 0xFFFF)}; }

std::vector<PickerRow> PickerRows(const SettingsImage& image, std::span<const zones::Member> members,
                                  zones::ChannelBounds bounds) {
  std::vector<PickerRow> rows;
  for (const zones::Member& m : members) {
    const MemberText t = DescribeMember(image, m, bounds, IsEnglishB());
    rows.push_back({{t.type, t.name}, MemberCode(m)});
  }
  return rows;
}

std::vector<zones::Member> MembersOfCodes(const std::vector<uint32_t>& codes) {
  std::vector<zones::Member> members;
  for (uint32_t c : codes) members.push_back(MemberOfCode(c));
  return members;
}

void SetZoneNameText(QLineEdit* edit, const QString& name) {
  // The maximum is set before the text because QLineEdit::setText cuts text to the current maximum
  // length.
  edit->setMaxLength(std::max(zones::kNameChars, int(name.size())));
  edit->setText(name);
}

zones::ChannelBounds ListBounds(zones::MemberTarget target) {
  // Both counts are taken from the App() lists as they are now.
  return zones::BoundsFor(target, uint32_t(App().analogChannels.size()), uint32_t(App().digitalChannels.size()));
}

}  // namespace relvan
