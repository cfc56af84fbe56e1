/*
 * Converts the digital channel table to and from CSV text. ExportCsv writes a header from kColumns
 * and one row per leading digital channel, reading each cell from the record by name, by offset
 * table or as hex. ImportCsv parses the text and checks the header. It then turns every row into a
 * Row of frequency words, a contact index and byte values, collecting every Issue on the way. Only
 * when no issue was raised does it overwrite the records, reset the surplus old ones and move zone
 * and scan list members to their channels' new rows by name. IssueText turns one Issue into a line
 * of text in the chosen language.
 */
#include "model/channel_csv.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "model/contacts.h"
#include "model/csv.h"
#include "model/digital_channels.h"
#include "model/encodings.h"
#include "model/frequency.h"
#include "model/lang.h"
#include "model/scan_lists.h"
#include "model/text_codec.h"
#include "model/zones.h"

namespace relvan::channel_csv {
namespace {

using K = Issue::Kind;

// A numeric byte of the record and the values it may hold.
struct ByteColumn {
  std::string_view name;
  uint32_t offset;
  // Largest value an import accepts for this byte; 255 leaves the whole byte range open.
  uint8_t max;
};
// Every entry becomes a column. The first three also sit before contact_name in kColumns, so their
// order here fixes the file's column order.
constexpr ByteColumn kBytes[] = {
    {"color_code", dch::kColorCode, 15},  {"time_slot", dch::kTimeSlot, 2},     {"contact_type", dch::kContactType, 1},
    {"rx_only", dch::kRxOnly, 255},       {"access_mode", dch::kAccessMode, 255}, {"rx_group_list", dch::kRxGroupList, 255},
    {"auto_scan", dch::kAutoScan, 255},   {"scan_list", dch::kScanList, 255},   {"encryption", dch::kEncryption, 255},
    {"encryption_key", dch::kEncryptionKey, 255},
};
// Reserved bytes travel as hexadecimal.
struct RawColumn {
  std::string_view name;
  uint32_t offset;
  uint32_t width;
};
// Exported as two hex digits per byte, so reserved_37 is a ten-character cell.
constexpr RawColumn kRaw[] = {{"reserved_31", 0x31, 1}, {"reserved_37", 0x37, 5}};

// Linear search by column name. It gives nullptr for the name, frequency, contact and raw columns,
// which ExportCsv handles in their own branches.
const ByteColumn* FindByte(std::string_view name) {
  for (const ByteColumn& b : kBytes)
    if (b.name == name) return &b;
  return nullptr;
}

// A frequency in MHz as a spreadsheet may write it back ("400.125", "400.12500",
// "400.125000"): the word, or nullopt when it is no such number or needs more than 5
// decimals.
std::optional<uint32_t> ParseWord(std::string_view text) {
  // Without a point, npos makes whole the full text and frac empty, so "7" reads as 7.00000 MHz.
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string frac(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
  auto digits = [](std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
  // Takes one to three integer digits and only digits after the point. Signs, spaces, a second
  // point and an empty integer part (".5") are refused.
  if (whole.empty() || whole.size() > 3 || !digits(whole) || !digits(frac)) return std::nullopt;
  while (frac.size() > 5 && frac.back() == '0') frac.pop_back();
  // Trailing zeros past five places were dropped just above, so only a sixth significant decimal
  // reaches this refusal: "400.1250001" fails and "400.125000" passes.
  if (frac.size() > 5) return std::nullopt;
  frac.resize(5, '0');
  // Eight digits, each shifted into its own nibble: "400.125" becomes "40012500" and then the word
  // 0x40012500, and "7" becomes "00700000".
  const std::string all = std::string(3 - whole.size(), '0') + std::string(whole) + frac;
  uint32_t word = 0;
  for (char c : all) word = word << 4 | uint32_t(c - '0');
  return word;
}

// Two upper-case hex digits per byte, in image order, which ParseHex reads back.
std::string Hex(const SettingsImage& im, uint32_t at, uint32_t width) {
  std::string s;
  char buf[3];
  for (uint32_t i = 0; i < width; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", im.u8(at + i));
    s += buf;
  }
  return s;
}

// The cell must hold exactly two hex digits per byte, in either case, with no prefix or separator;
// anything else gives nullopt.
std::optional<std::vector<uint8_t>> ParseHex(std::string_view text, uint32_t width) {
  if (text.size() != 2 * width) return std::nullopt;
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < width; ++i) {
    unsigned v = 0;
    for (char c : text.substr(2 * i, 2)) {
      v <<= 4;
      if (c >= '0' && c <= '9') v |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
      else return std::nullopt;
    }
    out.push_back(uint8_t(v));
  }
  return out;
}

std::optional<uint64_t> ParseUnsigned(std::string_view text, uint64_t max) {
  // At most ten digits keep the value below 10^10, so the uint64_t sum cannot overflow before the
  // range check. Empty or signed text is refused.
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v > max) return std::nullopt;
  return v;
}

// Contact type 1 reads the private table; every other value, including invalid ones, reads the
// group table.
contacts::Table TableOf(uint8_t type) { return type == 1 ? contacts::Table::Private : contacts::Table::Group; }

std::string ContactName(const SettingsImage& im, uint8_t type, uint32_t index) {
  // Types above 1 and indexes past the table give an empty name instead of a read outside the
  // contact records.
  if (type > 1 || index >= contacts::kCapacity) return {};
  return contacts::Name(im, TableOf(type), index);
}

// One parsed row: every byte of the record it becomes.
struct Row {
  size_t line;
  std::string name;
  // Frequency words as ParseWord builds them, plus the resolved contact index. They stay 0 when
  // their cell was refused, but such a row is never written.
  uint32_t rx = 0, tx = 0, contact = 0;
  std::map<uint32_t, uint8_t> bytes;  // record offset -> value
};

}  // namespace

// Built once from kBytes and kRaw in this order: name and frequencies; colour code, time slot and
// contact type; contact_name; the other byte columns; the contact index; then the hex columns.
const std::vector<std::string_view> kColumns = [] {
  std::vector<std::string_view> c{"name", "rx_mhz", "tx_mhz"};
  for (int i = 0; i < 3; ++i) c.push_back(kBytes[i].name);
  c.push_back("contact_name");
  for (size_t i = 3; i < std::size(kBytes); ++i) c.push_back(kBytes[i].name);
  c.push_back("contact");
  for (const RawColumn& r : kRaw) c.push_back(r.name);
  return c;
}();

std::string ExportCsv(const SettingsImage& image) {
  std::vector<std::string> header(kColumns.begin(), kColumns.end());
  std::string out = csv::Line(header);
  // Only the leading run of digital channels is exported, and an import makes the row count the
  // new table length.
  const uint32_t n = CountLeadingDigital(image);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t base = SettingsImage::DigitalOffset(i);
    std::vector<std::string> f;
    // Cells follow kColumns order, so they line up with the header.
    for (std::string_view col : kColumns) {
      if (col == "name") {
        f.push_back(image.text(base + dch::kName, dch::kNameWidth));
      } else if (col == "rx_mhz") {
        f.push_back(MHzText(image.u32(base + dch::kRx)));
      } else if (col == "tx_mhz") {
        f.push_back(MHzText(image.u32(base + dch::kTx)));
      } else if (col == "contact_name") {
        // The name is looked up through the record's contact type and index. An unknown type or
        // index gives an empty cell, and an import then takes the index from the contact column.
        f.push_back(ContactName(image, image.u8(base + dch::kContactType), image.u32(base + dch::kContact)));
      } else if (col == "contact") {
        f.push_back(std::to_string(image.u32(base + dch::kContact)));
      } else if (const ByteColumn* b = FindByte(col)) {
        f.push_back(std::to_string(image.u8(base + b->offset)));
      } else {
        for (const RawColumn& r : kRaw)
          if (r.name == col) f.push_back(Hex(image, base + r.offset, r.width));
      }
    }
    out += csv::Line(f);
  }
  return out;
}

ImportResult ImportCsv(SettingsImage& image, std::string_view text) {
  ImportResult result;
  auto issue = [&](K kind, size_t line, std::string subject = {}, size_t other = 0) {
    result.issues.push_back({kind, line, std::move(subject), other});
  };
  const csv::Table table = csv::Parse(text);
  // A parse failure stops the import with one BadCsv issue at the line csv::Parse reports.
  if (!table.ok()) {
    issue(K::BadCsv, table.error.line);
    return result;
  }
  // No records at all means even the header is missing.
  if (table.records.empty()) {
    issue(K::NoHeader, 1);
    return result;
  }
  const csv::Record& header = table.records.front();
  std::map<std::string_view, size_t> col;
  for (std::string_view c : kColumns) {
    // The contact's index only disambiguates names: a plan without it still imports.
    if (const auto at = csv::Column(header, c)) col[c] = *at;
    else if (c != "contact") issue(K::MissingColumn, header.line, std::string(c));
  }
  // Missing columns end the import before any row is read, because cell() uses col.at, which
  // throws for an absent column.
  if (!result.ok()) return result;
  const size_t rowCount = table.records.size() - 1;
  // Records after the header count as channels. The issue points at the first surplus row, record
  // digital::kCapacity + 1.
  if (rowCount > digital::kCapacity) {
    issue(K::TooManyRows, table.records[digital::kCapacity + 1].line, std::to_string(rowCount));
    return result;
  }
  const std::optional<freq::Limits> band = freq::LimitsOfBand(image.bandCode());
  // A band code without known limits falls back to the encodable range, so such an image still
  // imports.
  const freq::Limits limits = band.value_or(freq::kEncodable);

  std::vector<Row> rows;
  std::map<std::string, size_t> seen;  // name -> first line
  for (size_t k = 1; k < table.records.size(); ++k) {
    const csv::Record& rec = table.records[k];
    auto cell = [&](std::string_view c) {
      const size_t at = col.at(c);
      // Missing trailing cells of a short record read as empty, and every cell is trimmed.
      return at < rec.fields.size() ? Trim(rec.fields[at]) : std::string();
    };
    Row row;
    row.line = rec.line;
    row.name = cell("name");
    // The issue count at this point marks the start of the row, so the contact step below runs
    // only for rows whose other cells were all accepted.
    const size_t before = result.issues.size();
    bool encodable = true;
    const std::string bytes = ToCodePage(row.name, &encodable);
    // Only the first name problem is reported. A name enters seen only after passing the other
    // checks, so a refused name never causes a later duplicate report.
    if (row.name.empty()) issue(K::EmptyName, rec.line);
    else if (std::any_of(row.name.begin(), row.name.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7f; }))
      issue(K::NameHasControl, rec.line, row.name);
    else if (!encodable) issue(K::NameNotInCodePage, rec.line, row.name);
    else if (bytes.size() > dch::kNameWidth) issue(K::NameTooLong, rec.line, row.name);
    else if (const auto [it, fresh] = seen.emplace(row.name, rec.line); !fresh)
      issue(K::DuplicateName, rec.line, row.name, it->second);

    for (auto [column, word] : {std::pair{"rx_mhz", &row.rx}, {"tx_mhz", &row.tx}}) {
      const std::optional<uint32_t> w = ParseWord(cell(column));
      if (!w) {
        issue(K::BadFrequency, rec.line, column);
      } else if (const double mhz = MHzFromBcd(*w); mhz < limits.lowMHz - 1e-9 || mhz > limits.highMHz + 1e-9) {
        issue(K::OutOfBand, rec.line, column);
      } else {
        *word = *w;
      }
    }
    for (const ByteColumn& b : kBytes) {
      // Each byte cell must be a decimal number no larger than the column's max; an empty cell is
      // refused as BadValue.
      if (const auto v = ParseUnsigned(cell(b.name), b.max)) row.bytes[b.offset] = uint8_t(*v);
      else issue(K::BadValue, rec.line, std::string(b.name));
    }
    for (const RawColumn& r : kRaw) {
      if (const auto v = ParseHex(cell(r.name), r.width)) {
        for (uint32_t i = 0; i < r.width; ++i) row.bytes[r.offset + i] = (*v)[i];
      } else {
        issue(K::BadValue, rec.line, std::string(r.name));
      }
    }
    // The contact: its name decides; the index tells apart two contacts of one name.
    if (result.issues.size() == before) {
      // The type byte is present here: the row had no issue, so every kBytes value was stored.
      const uint8_t type = row.bytes[dch::kContactType];
      const std::string name = cell("contact_name");
      std::optional<uint64_t> index;
      if (col.count("contact")) {
        // The index is read only when the column exists; an empty cell gives no index and no
        // issue.
        index = ParseUnsigned(cell("contact"), 0xFFFFFFFFull);
        if (!index && !cell("contact").empty()) issue(K::BadValue, rec.line, "contact");
      }
      if (name.empty()) {
        row.contact = index ? uint32_t(*index) : 0;  // the all-call entry when nothing names one
      } else if (index && ContactName(image, type, uint32_t(*index)) == name) {
        row.contact = uint32_t(*index);
      } else {
        // Otherwise the first contact of that name in the table is taken; names are read up to the
        // first empty row.
        const std::vector<std::string> names = contacts::Names(image, TableOf(type));
        const auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) issue(K::UnknownContact, rec.line, name);
        else row.contact = uint32_t(it - names.begin());
      }
    }
    // Rows are kept even when they have issues, so every line is checked and reported in one pass.
    rows.push_back(std::move(row));
  }
  // Nothing has been written yet, so an import with any issue leaves the image unchanged.
  if (!result.ok()) return result;

  // Every row is sound: replace the table, then let the member lists follow by name.
  const uint32_t oldCount = CountLeadingDigital(image);
  // Old names are captured before the records are overwritten, because zone and scan members still
  // hold old indexes.
  std::vector<std::string> oldNames;
  for (uint32_t i = 0; i < oldCount; ++i) oldNames.push_back(image.text(SettingsImage::DigitalOffset(i), dch::kNameWidth));
  std::map<std::string, uint16_t> newIndex;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    DigitalChannelRecord rec(image, uint32_t(i));
    rec.setName(row.name);
    rec.setRx(row.rx);
    rec.setTx(row.tx);
    rec.setContact(row.contact);
    // The byte columns are written after the setters, so they decide every byte they name.
    for (const auto& [offset, value] : row.bytes) rec.set(offset, value);
    // The DuplicateName check made names unique, so each name maps to exactly one new row.
    newIndex.emplace(row.name, uint16_t(i));
  }
  // Old records beyond the new count are reset; when there are more rows than before, this loop
  // does nothing.
  for (uint32_t r = uint32_t(rows.size()); r < oldCount; ++r) digital::ResetRecord(image, r);

  std::vector<zones::MemberTarget> targets;
  for (uint32_t z = 0; z < zones::CountZones(image); ++z) targets.push_back(zones::MemberTarget::Zone(int(z)));
  for (uint32_t s = 0; s < scan::kLists; ++s) targets.push_back(zones::MemberTarget::ScanList(int(s)));
  bool scanChanged = false;
  for (const zones::MemberTarget& t : targets) {
    const std::vector<zones::Member> members = zones::ReadMembers(image, t);
    std::vector<zones::Member> kept;
    for (zones::Member m : members) {
      if (m.kind == scan::kKindDigital) {
        // Digital members move from old name to new row. For example, a member at old row 7 named
        // "Ops" goes to row 2 when "Ops" is the file's third row. An index past the old table
        // drops the member, and other member kinds pass unchanged.
        const auto it = m.index < oldNames.size() ? newIndex.find(oldNames[m.index]) : newIndex.end();
        if (it == newIndex.end()) continue;  // its channel is not in the file
        m.index = it->second;
      }
      kept.push_back(m);
    }
    // Only lists whose members changed are rewritten.
    if (kept != members) {
      zones::WriteMembers(image, t, kept);
      scanChanged = scanChanged || t.kind == zones::MemberTarget::Kind::ScanList;
    }
  }
  // Scan list counts are recounted only when a scan list changed.
  if (scanChanged) scan::RecountListsWithMembers(image);
  result.channels = uint32_t(rows.size());
  return result;
}

std::string IssueText(const Issue& i, std::string_view lang) {
  // RuleC picks the Chinese or the English text for lang.
  auto t = [&](std::string_view zh, std::string_view en) { return std::string(RuleC(lang, zh, en)); };
  std::string what;
  switch (i.kind) {
    case K::BadCsv: what = t("不是可读的 UTF-8 CSV 文本", "not readable UTF-8 CSV text"); break;
    case K::NoHeader: what = t("文件为空", "the file is empty"); break;
    case K::MissingColumn: what = t("缺少列 ", "missing column ") + i.subject; break;
    case K::TooManyRows: what = t("信道超过 512 个: ", "more than 512 channels: ") + i.subject; break;
    case K::EmptyName: what = t("信道名称为空", "the channel name is empty"); break;
    case K::NameTooLong: what = t("名称超过 32 字节: ", "name longer than 32 bytes: ") + i.subject; break;
    case K::NameNotInCodePage:
      what = t("名称含有代码页无法表示的字符: ", "name has characters the code page cannot hold: ") + i.subject;
      break;
    case K::NameHasControl: what = t("名称含有控制字符", "name holds a control character"); break;
    case K::DuplicateName:
      what = t("名称重复: ", "name used twice: ") + i.subject + t(" (第 ", " (first on line ") + std::to_string(i.other) +
             t(" 行)", ")");
      break;
    case K::BadFrequency: what = t("频率无效: ", "not a frequency: ") + i.subject; break;
    case K::OutOfBand: what = t("频率超出频段: ", "frequency outside the band: ") + i.subject; break;
    case K::BadValue: what = t("数值无效: ", "value out of range: ") + i.subject; break;
    case K::UnknownContact: what = t("联系人不存在: ", "unknown contact: ") + i.subject; break;
  }
  // The subject, when there is one, is already part of what; the line number goes in front.
  return t("第 ", "line ") + std::to_string(i.line) + t(" 行: ", ": ") + what;
}

}  // namespace relvan::channel_csv
