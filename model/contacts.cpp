/*
 * Keeps the group and private contact tables and the receive groups of the settings image, and
 * keeps channels and receive group members pointing at the same contacts when rows move. Each
 * table is a run of fixed-stride records that ends at the first empty name, with a stored count
 * written alongside. Group row 0 is the all-call entry: Add creates it, Delete refuses it, and
 * Clear and the CSV functions keep it. Add, Delete, Clear and ImportCsv change rows and then call
 * FollowReferences with a map from old to new rows, which rewrites digital channel contacts and
 * receive group member codes. ExportCsv and ImportCsv carry both tables in one kind,name,number
 * file.
 */
#include "model/contacts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "model/csv.h"
#include "model/image_layout.h"
#include "model/lang.h"
#include "model/text_codec.h"

namespace relvan::contacts {

namespace {

namespace gc = layout::group_contact;
namespace pc = layout::private_contact;
namespace rg = layout::rx_group;

// Field offsets come from the layout's field tables at compile time. The asserts tie their widths
// to the constants used for reading and writing.
constexpr uint32_t kGroupType = FindField(gc::kFields, "contact_type")->offset;
constexpr uint32_t kGroupName = FindField(gc::kFields, "name")->offset;
constexpr uint32_t kGroupNumber = FindField(gc::kFields, "number")->offset;
constexpr uint32_t kPrivateName = FindField(pc::kFields, "name")->offset;
constexpr uint32_t kPrivateNumber = FindField(pc::kFields, "number")->offset;
static_assert(FindField(gc::kFields, "contact_type")->width == kTypeWidth);
static_assert(FindField(gc::kFields, "name")->width == kNameWidth);
static_assert(FindField(pc::kFields, "name")->width == kNameWidth);
static_assert(FindField(gc::kFields, "number")->width == kNumberWidth);
static_assert(FindField(pc::kFields, "number")->width == kNumberWidth);

constexpr uint32_t kMemberCountAt = FindField(rg::kFields, "member_count")->offset;
constexpr uint32_t kMembersAt = FindField(rg::kFields, "members")->offset;
static_assert(FindField(rg::kFields, "members")->width == 2 * kMaxMembers);

constexpr uint8_t kGroupCall = 0, kPrivateCall = 1;  // digital channel contact type
constexpr uint32_t kCodeEnd = 2 * kPrivateCodeBase;  // member codes past 1023 name no table

// The group import capacity leaves out the all-call row.
constexpr uint32_t ImportCapacity(Table t) { return t == Table::Group ? kRadioGroupRows - 1 : kRadioPrivateRows; }

uint32_t Stride(Table t) { return t == Table::Group ? img::kGroupContactStride : img::kPrivateContactStride; }
uint32_t NameAt(Table t) { return t == Table::Group ? kGroupName : kPrivateName; }
uint32_t NumberAt(Table t) { return t == Table::Group ? kGroupNumber : kPrivateNumber; }
// Offset of the table's stored count, a u32 that Add, Delete, Clear and ImportCsv rewrite.
uint32_t CountAt(Table t) { return t == Table::Group ? img::kGroupContactCount : img::kPrivateContactCount; }

// Clears the full stride, so no byte of a removed contact remains.
void ZeroRecord(SettingsImage& image, Table t, uint32_t i) { std::memset(image.at(RecordOffset(t, i)), 0, Stride(t)); }

// The pattern takes one unsigned value; 48 bytes hold every pattern used here.
std::string Format(const char* pattern, uint32_t k) {
  char buf[48];
  std::snprintf(buf, sizeof buf, pattern, k);
  return buf;
}

// Where a contact's old row goes: its new row, or nullopt when it is gone.
using RowMap = std::function<std::optional<uint32_t>(uint32_t)>;

// Moves the channels and receive group members that name contacts of table t. A channel
// whose contact is gone calls the all-call entry; a member whose contact is gone leaves its
// group, and the members behind it close up.
void FollowReferences(SettingsImage& image, Table t, const RowMap& map) {
  // Only channels whose contact type names this table are visited.
  const uint8_t callType = t == Table::Group ? kGroupCall : kPrivateCall;
  // Only the leading digital channels are considered, as CountLeadingDigital gives them.
  const uint32_t channels = CountLeadingDigital(image);
  for (uint32_t i = 0; i < channels; ++i) {
    DigitalChannelRecord ch(image, i);
    if (ch.get(dch::kContactType) != callType) continue;
    if (const std::optional<uint32_t> to = map(ch.contact())) {
      ch.setContact(*to);
    } else {
      // The type is reset as well as the index, because private row 0 is an ordinary contact and
      // not the all-call entry.
      ch.set(dch::kContactType, kGroupCall);
      ch.setContact(0);
    }
  }
  for (uint32_t g = 0; g < img::kRxGroupCapacity; ++g) {
    const std::vector<uint16_t> old = Members(image, g);
    std::vector<uint16_t> kept;
    for (uint16_t code : old) {
      // Group codes are group rows directly, and private codes are private rows plus
      // kPrivateCodeBase. Codes of the other table, and codes from kCodeEnd up, stay as they are.
      const bool groupCode = code < kPrivateCodeBase;
      const bool privateCode = code >= kPrivateCodeBase && code < kCodeEnd;
      if ((t == Table::Group && !groupCode) || (t == Table::Private && !privateCode)) {
        kept.push_back(code);
        continue;
      }
      const uint32_t base = t == Table::Group ? 0 : kPrivateCodeBase;
      // For example, deleting group row 3 turns codes [3, 5] into [4], while the private code
      // kPrivateCodeBase + 3 is untouched.
      if (const std::optional<uint32_t> to = map(code - base)) kept.push_back(uint16_t(base + *to));
    }
    // Groups whose codes did not change are not rewritten.
    if (kept == old) continue;
    // SetMembers writes only the kept codes and the new count.
    SetMembers(image, g, kept);
    // The slots the removed members leave behind are cleared.
    for (uint32_t k = uint32_t(kept.size()); k < old.size(); ++k)
      image.setU16(RxGroupOffset(g) + kMembersAt + 2 * k, 0);
  }
}

}  // namespace

std::string_view AllCallText(std::string_view lang) { return RuleB(lang, "全呼", "All call"); }
std::string_view GroupTypeText(std::string_view lang) { return RuleC(lang, "组呼", "Group Call"); }

// Offset of row i of table t; the index is not checked here.
uint32_t RecordOffset(Table t, uint32_t i) {
  return (t == Table::Group ? img::kGroupContacts : img::kPrivateContacts) + Stride(t) * i;
}

// Counts rows up to the first empty name and ignores the stored count, so a count that disagrees
// has no effect here.
uint32_t Rows(const SettingsImage& image, Table t) {
  uint32_t n = 0;
  while (n < kCapacity && !Name(image, t, n).empty()) ++n;
  return n;
}

// The count field as stored; Rows does not consult it.
uint32_t StoredCount(const SettingsImage& image, Table t) { return image.u32(CountAt(t)); }

std::string Name(const SettingsImage& image, Table t, uint32_t i) {
  return image.text(RecordOffset(t, i) + NameAt(t), kNameWidth);
}

std::string Number(const SettingsImage& image, Table t, uint32_t i) {
  return image.text(RecordOffset(t, i) + NumberAt(t), kNumberShown);
}

std::string TypeText(const SettingsImage& image, uint32_t i) {
  return image.text(RecordOffset(Table::Group, i) + kGroupType, kTypeWidth);
}

// Stops at the first empty name, as Rows does, so the vector's size equals Rows and index i is row
// i.
std::vector<std::string> Names(const SettingsImage& image, Table t) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < kCapacity; ++i) {
    std::string name = Name(image, t, i);
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

void WriteRow(SettingsImage& image, Table t, uint32_t i, std::string_view type, std::string_view name,
              std::string_view number) {
  // Rows at or past kCapacity are ignored.
  if (i >= kCapacity) return;
  const uint32_t base = RecordOffset(t, i);
  // Only group records have a type field.
  if (t == Table::Group) image.setText(base + kGroupType, kTypeWidth, type);
  image.setText(base + NameAt(t), kNameWidth, name);
  image.setText(base + NumberAt(t), kNumberWidth, number);
}

void WriteAllCallRecord(SettingsImage& image, std::string_view lang) {
  WriteRow(image, Table::Group, 0, AllCallText(lang), AllCallText(lang), kAllCallNumber);
}

// Translates the stored type of group row i between "All Call"/"Group Call" and their Chinese
// forms to suit lang, where "0" means Chinese as in Add, and writes the new text into the image.
// Any other text is returned unchanged and not written.
std::string LoadGroupType(SettingsImage& image, uint32_t i, std::string_view lang) {
  std::string type = TypeText(image, i);
  std::string_view to;
  if (lang == "0") {
    if (type == "All Call") to = "全呼";
    else if (type == "Group Call") to = "组呼";
  } else {
    if (type == "全呼") to = "All Call";
    else if (type == "组呼") to = "Group Call";
  }
  if (to.empty()) return type;
  image.setText(RecordOffset(Table::Group, i) + kGroupType, kTypeWidth, to);
  return std::string(to);
}

bool ValidNumber(std::string_view text) {
  // An empty number passes; only ASCII digits count, and at most kMaxDigits of them.
  return text.size() <= kMaxDigits && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Trims the text, writes it into a name-sized field and reads it back, giving the name exactly as
// the image would hold it. ImportCsv refuses any name this changes.
std::string FitName(std::string_view utf8) {
  uint8_t field[kNameWidth];
  WriteTextField(field, kNameWidth, Trim(utf8));
  return ReadTextField(field, kNameWidth);
}

// fitted should come from FitName. others must not include the row being renamed, or that row
// would count as its own duplicate.
NameProblem CheckName(std::string_view fitted, const std::vector<std::string>& others) {
  if (fitted.empty()) return NameProblem::Empty;
  if (std::find(others.begin(), others.end(), fitted) != others.end()) return NameProblem::Duplicate;
  return NameProblem::None;
}

std::optional<uint32_t> Add(SettingsImage& image, Table t, std::string_view lang, uint32_t limit) {
  uint32_t n = Rows(image, t);
  const uint32_t first = t == Table::Group && n == 0 ? 1 : n;  // an empty group table gains the all-call row
  // With an empty group table two rows must fit, the all-call row and the new one; limit is capped
  // at kCapacity.
  if (first >= std::min(limit, kCapacity)) return std::nullopt;
  if (t == Table::Group && n == 0) {
    WriteAllCallRecord(image, lang);
    n = 1;
  }
  const bool chinese = lang == "0";
  const char* pattern = t == Table::Group ? (chinese ? "组呼%03u" : "Group %03u") : (chinese ? "个呼%03u" : "Private %03u");
  const std::vector<std::string> names = Names(image, t);
  // Picks the lowest free default name: with "Group 001" and "Group 002" taken, k is 3, giving
  // "Group 003" with number 1003.
  uint32_t k = 1;
  while (std::find(names.begin(), names.end(), Format(pattern, k)) != names.end()) ++k;
  const uint32_t number = (t == Table::Group ? 1000 : 2000) + k;
  // The record is zeroed first, so bytes outside the three written fields start clear.
  ZeroRecord(image, t, n);
  WriteRow(image, t, n, GroupTypeText(lang), Format(pattern, k), std::to_string(number));
  // The stored count follows the row count, and the new row's index is returned.
  image.setU32(CountAt(t), n + 1);
  return n;
}

bool Delete(SettingsImage& image, Table t, uint32_t c) {
  const uint32_t n = Rows(image, t);
  // The all-call row and rows past the end cannot be deleted.
  if (c >= n || (t == Table::Group && c == 0)) return false;
  if (c + 1 < n)
    std::memmove(image.at(RecordOffset(t, c)), image.at(RecordOffset(t, c + 1)), size_t(n - 1 - c) * Stride(t));
  ZeroRecord(image, t, n - 1);
  image.setU32(CountAt(t), n - 1);
  // Old rows below c keep their index and rows above move down by one: deleting row 2 of 5 maps 3
  // to 2 and 4 to 3.
  FollowReferences(image, t, [c](uint32_t i) -> std::optional<uint32_t> {
    if (i == c) return std::nullopt;
    return i < c ? i : i - 1;
  });
  return true;
}

void Clear(SettingsImage& image, Table t) {
  const uint32_t n = Rows(image, t);
  if (n == 0) return;
  // The group table keeps its all-call row; the private table empties completely.
  const uint32_t keep = t == Table::Group ? 1 : 0;
  for (uint32_t i = keep; i < n; ++i) ZeroRecord(image, t, i);
  image.setU32(CountAt(t), keep);
  // References to any cleared row leave their receive group or, on channels, turn to the all-call
  // entry.
  FollowReferences(image, t, [keep](uint32_t i) -> std::optional<uint32_t> {
    if (i < keep) return i;
    return std::nullopt;
  });
}

uint32_t RxGroupOffset(uint32_t g) { return img::kRxGroups + img::kRxGroupStride * g; }

uint32_t MemberCount(const SettingsImage& image, uint32_t g) {
  // The stored count is clamped to kMaxMembers, so a bad count never reads past the members field.
  return std::min<uint32_t>(image.u16(RxGroupOffset(g) + kMemberCountAt), kMaxMembers);
}

std::vector<uint16_t> Members(const SettingsImage& image, uint32_t g) {
  std::vector<uint16_t> codes;
  const uint32_t n = MemberCount(image, g);
  for (uint32_t k = 0; k < n; ++k) codes.push_back(image.u16(RxGroupOffset(g) + kMembersAt + 2 * k));
  return codes;
}

void SetMembers(SettingsImage& image, uint32_t g, const std::vector<uint16_t>& codes) {
  // Codes beyond kMaxMembers are dropped. Slots past the new count keep their old values, which
  // callers clear when needed.
  const uint32_t n = std::min<uint32_t>(uint32_t(codes.size()), kMaxMembers);
  for (uint32_t k = 0; k < n; ++k) image.setU16(RxGroupOffset(g) + kMembersAt + 2 * k, codes[k]);
  image.setU16(RxGroupOffset(g) + kMemberCountAt, uint16_t(n));
}

// ---- CSV ----------------------------------------------------------------------------------

std::string ExportCsv(const SettingsImage& image) {
  std::string out = csv::Line({"kind", "name", "number"});
  const uint32_t groups = Rows(image, Table::Group);
  // Row 0, the all-call entry, is not exported; ImportCsv keeps or recreates it.
  for (uint32_t i = 1; i < groups; ++i)
    out += csv::Line({"group", Name(image, Table::Group, i), Number(image, Table::Group, i)});
  const uint32_t privates = Rows(image, Table::Private);
  for (uint32_t i = 0; i < privates; ++i)
    out += csv::Line({"private", Name(image, Table::Private, i), Number(image, Table::Private, i)});
  return out;
}

namespace {

struct Row {
  Table table;
  std::string name, number;
};

// Lower-case ASCII of a trimmed field.
std::string Folded(std::string_view s) {
  std::string out = Trim(s);
  // Only ASCII letters are folded, so "GROUP" and "Private" match.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Old row -> new row by name, for the rows of one table.
RowMap MapByName(const std::vector<std::string>& oldNames, const std::vector<std::string>& newNames, uint32_t fixed) {
  std::map<std::string, uint32_t> at;
  // Rows below fixed keep their place, and a repeated name maps to its first row.
  for (uint32_t i = fixed; i < newNames.size(); ++i) at.emplace(newNames[i], i);
  std::vector<std::optional<uint32_t>> to(oldNames.size());
  for (uint32_t i = 0; i < oldNames.size(); ++i) {
    if (i < fixed) {
      to[i] = i;
    } else if (auto it = at.find(oldNames[i]); it != at.end()) {
      to[i] = it->second;
    }
  }
  // to is captured by value so the map outlives this call; rows past the old table map to nullopt.
  return [to](uint32_t i) -> std::optional<uint32_t> { return i < to.size() ? to[i] : std::nullopt; };
}

}  // namespace

ImportResult ImportCsv(SettingsImage& image, std::string_view text, std::string_view lang) {
  using K = ImportIssue::Kind;
  ImportResult result;
  const csv::Table table = csv::Parse(text);
  if (!table.ok()) {
    // Each csv parse error kind maps to its own issue, and nothing else is checked after it.
    const K kind = table.error.kind == csv::ParseErrorKind::NotUtf8          ? K::NotUtf8
                   : table.error.kind == csv::ParseErrorKind::UnclosedQuote ? K::UnclosedQuote
                                                                             : K::TextAfterQuote;
    result.issues.push_back({kind, table.error.line, {}, 0});
    return result;
  }
  if (table.records.empty()) {
    result.issues.push_back({K::NoHeader, 1, {}, 0});
    return result;
  }
  const csv::Record& header = table.records.front();
  std::optional<size_t> col[3];
  constexpr std::string_view kColumns[3] = {"kind", "name", "number"};
  for (size_t c = 0; c < 3; ++c) {
    col[c] = csv::Column(header, kColumns[c]);
    if (!col[c]) result.issues.push_back({K::MissingColumn, header.line, std::string(kColumns[c]), 0});
  }
  // Missing columns stop here, so every col[c] dereferenced below holds a value.
  if (!result.ok()) return result;

  // Cells missing from a short record read as empty.
  auto field = [&](const csv::Record& r, size_t c) { return *col[c] < r.fields.size() ? Trim(r.fields[*col[c]]) : ""; };
  std::vector<Row> rows;
  std::map<std::string, size_t> seen[2];  // name -> line, per table
  // The all-call entry's names are taken in every language.
  for (std::string_view allCall : {AllCallText("0"), AllCallText("1")}) seen[0].emplace(allCall, 0);
  // Rows seen so far in each table, counted whether or not they are accepted, so position is the
  // row's place among all rows of its kind.
  uint32_t counts[2] = {0, 0};
  for (size_t r = 1; r < table.records.size(); ++r) {
    const csv::Record& rec = table.records[r];
    const std::string kind = Folded(field(rec, 0));
    if (kind != "group" && kind != "private") {
      result.issues.push_back({K::BadKind, rec.line, field(rec, 0), 0});
      continue;
    }
    const Table t = kind == "group" ? Table::Group : Table::Private;
    const int ti = t == Table::Group ? 0 : 1;
    const std::string name = field(rec, 1);
    const std::string number = field(rec, 2);
    const uint32_t position = counts[ti]++;
    bool encodable = true;
    const std::string bytes = ToCodePage(name, &encodable);
    const bool control = std::any_of(name.begin(), name.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
    // Only the first problem of a row is reported, and a name enters seen only once its own checks
    // pass.
    if (name.empty()) {
      result.issues.push_back({K::EmptyName, rec.line, {}, 0});
    } else if (control) {
      result.issues.push_back({K::NameHasControl, rec.line, {}, 0});
    } else if (!encodable) {
      result.issues.push_back({K::NameNotInCodePage, rec.line, name, 0});
    } else if (bytes.size() > kNameWidth) {
      result.issues.push_back({K::NameTooLong, rec.line, name, 0});
    } else if (FitName(name) != name) {
      // Whatever else would not read back as written.
      result.issues.push_back({K::NameNotInCodePage, rec.line, name, 0});
    } else if (auto [it, fresh] = seen[ti].emplace(name, rec.line); !fresh) {
      result.issues.push_back({K::DuplicateName, rec.line, name, it->second});
    } else if (!ValidNumber(number)) {
      result.issues.push_back({K::BadNumber, rec.line, number, 0});
    } else if (position >= ImportCapacity(t)) {
      // The capacity check comes last, so a full table is reported only for rows that are
      // otherwise sound.
      result.issues.push_back({K::TableFull, rec.line, kind, 0});
    } else {
      rows.push_back({t, name, number});
    }
  }
  // Any issue leaves the image untouched.
  if (!result.ok()) return result;

  // Old names are read before the tables are cleared, so references can be mapped by name
  // afterwards.
  const std::vector<std::string> oldGroups = Names(image, Table::Group);
  const std::vector<std::string> oldPrivates = Names(image, Table::Private);
  // An existing all-call row is kept as it is; only a missing one is written, in lang.
  if (oldGroups.empty()) WriteAllCallRecord(image, lang);
  // Every row but the all-call row is zeroed up to kCapacity, not just the rows in use.
  for (uint32_t i = 1; i < kCapacity; ++i) ZeroRecord(image, Table::Group, i);
  for (uint32_t i = 0; i < kCapacity; ++i) ZeroRecord(image, Table::Private, i);
  // Group rows start after the all-call row, and rows are written in file order.
  uint32_t next[2] = {1, 0};
  for (const Row& row : rows) {
    const int ti = row.table == Table::Group ? 0 : 1;
    WriteRow(image, row.table, next[ti]++, GroupTypeText(lang), row.name, row.number);
  }
  image.setU32(CountAt(Table::Group), next[0]);
  image.setU32(CountAt(Table::Private), next[1]);
  // References follow by name, and group row 0 maps to itself. Contacts whose names left the file
  // leave their groups, and channels that used them turn to the all-call entry.
  FollowReferences(image, Table::Group, MapByName(oldGroups, Names(image, Table::Group), 1));
  FollowReferences(image, Table::Private, MapByName(oldPrivates, Names(image, Table::Private), 0));
  // The group total leaves out the all-call row.
  result.groups = next[0] - 1;
  result.privates = next[1];
  return result;
}

std::string IssueText(const ImportIssue& issue, bool chinese) {
  using K = ImportIssue::Kind;
  const std::string s = issue.subject;
  // Every text starts with the line prefix in the chosen language.
  const std::string line = chinese ? "第 " + std::to_string(issue.line) + " 行: " : "line " + std::to_string(issue.line) + ": ";
  auto pick = [&](std::string zh, std::string en) { return line + (chinese ? zh : en); };
  switch (issue.kind) {
    case K::NotUtf8: return pick("不是 UTF-8 文本", "not UTF-8 text");
    case K::UnclosedQuote: return pick("引号没有结束", "a quoted field is never closed");
    case K::TextAfterQuote: return pick("结束引号后面还有文字", "text after a closing quote");
    case K::NoHeader: return pick("文件是空的, 需要标题行 kind,name,number", "the file is empty; the header row kind,name,number is needed");
    case K::MissingColumn: return pick("标题行缺少 \"" + s + "\" 列", "the header row has no column \"" + s + "\"");
    case K::BadKind: return pick("类型 \"" + s + "\" 应为 group 或 private", "kind \"" + s + "\" is neither group nor private");
    case K::EmptyName: return pick("联系人名不能为空", "the name is empty");
    case K::NameHasControl: return pick("名称含有控制字符", "the name holds a control character");
    case K::NameTooLong:
      return pick("名称 \"" + s + "\" 超过 16 字节", "name \"" + s + "\" is longer than 16 bytes in the code page");
    case K::NameNotInCodePage:
      return pick("名称 \"" + s + "\" 含有代码页不能表示的字符", "name \"" + s + "\" has characters the code page cannot hold");
    case K::DuplicateName:
      // other 0 marks a clash with an all-call name, seeded before any row was read.
      if (issue.other == 0) return pick("名称 \"" + s + "\" 是全呼联系人的名称", "name \"" + s + "\" is the all-call entry's name");
      return pick("名称 \"" + s + "\" 与第 " + std::to_string(issue.other) + " 行重复",
                  "name \"" + s + "\" is already used on line " + std::to_string(issue.other));
    case K::BadNumber:
      return pick("号码 \"" + s + "\" 无效: 只能输入数字, 且最多 10 位",
                  "number \"" + s + "\" is not valid: digits only, at most 10");
    case K::TableFull:
      if (s == "group") return pick("组呼联系人已满 (全呼之外最多 511 个)", "the group contact table is full (at most 511 besides the all-call entry)");
      return pick("个呼联系人已满 (最多 500 个)", "the private contact table is full (at most 500)");
  }
  // Reached only for a kind outside the switch, which gets the prefix alone.
  return line;
}

}  // namespace relvan::contacts
