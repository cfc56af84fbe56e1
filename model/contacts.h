#pragma once
// The two contact tables and the receive groups, without any window: reading and
// writing records, the all-call record, adding, renaming, deleting and clearing
// contacts, and CSV export and import. The contacts page and relvan-cli are thin layers
// over these.
//
// The present contacts of a table are its leading records whose names are not empty
// (Rows). Digital channels name a contact by its index (contact type 0: group table,
// 1: private table) and receive groups by a member code (the group index, or 512 plus
// the private index). Whatever moves or removes contacts moves those references with
// them: a reference to a removed contact falls back to the all-call entry (a channel)
// or leaves its group (a member).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings_image.h"

namespace relvan::contacts {

enum class Table { Group, Private };

inline constexpr uint32_t kCapacity = img::kContactCapacity;  // records per table in the image
// What the radio's contact module holds: 500 private contacts; the group table is bounded
// by the image's 512 records (the all-call entry included).
inline constexpr uint32_t kRadioGroupRows = 512;
inline constexpr uint32_t kRadioPrivateRows = 500;
// The contacts page adds rows only while a list holds fewer than 15 (all-call row included).
inline constexpr uint32_t kPageRowLimit = 15;

inline constexpr uint32_t kTypeWidth = 16;    // group record: type text
inline constexpr uint32_t kNameWidth = 16;    // name, both tables
inline constexpr uint32_t kNumberWidth = 20;  // number field, ASCII digits
inline constexpr uint32_t kNumberShown = 16;  // a number is read from the first 16 bytes of its field
inline constexpr size_t kMaxDigits = 10;
inline constexpr std::string_view kAllCallNumber = "16777215";  // the largest 24-bit number

inline constexpr uint32_t kMaxMembers = 16;           // members of one receive group
inline constexpr uint16_t kPrivateCodeBase = 512;     // member code of private contact i: 512 + i
inline constexpr uint16_t kNoMatchCode = 255;         // a member whose name matched no contact

// ---- texts ------------------------------------------------------------------------------

// "全呼", or "All call" when the language code is "1": the all-call row's type and name.
std::string_view AllCallText(std::string_view lang);
// "组呼" when the code is "0", "Group Call" otherwise: the type text of a group contact.
std::string_view GroupTypeText(std::string_view lang);

// ---- records ----------------------------------------------------------------------------

uint32_t RecordOffset(Table t, uint32_t i);
// Number of leading records whose trimmed names are not empty (at most 512).
uint32_t Rows(const SettingsImage& image, Table t);
// The count word of the table as stored (rewritten by add, delete, clear and import).
uint32_t StoredCount(const SettingsImage& image, Table t);

std::string Name(const SettingsImage& image, Table t, uint32_t i);
// The number as the page shows it: the first 16 bytes of the field, trimmed.
std::string Number(const SettingsImage& image, Table t, uint32_t i);
std::string TypeText(const SettingsImage& image, uint32_t i);  // group records only
// The names of rows 0..Rows-1.
std::vector<std::string> Names(const SettingsImage& image, Table t);

// Writes a row's texts: type (group only; ignored for private), name and number in the
// code page, each zero-padded and cut at its field width (the number byte by byte, each
// character's low byte, as the radio reads ASCII digits). Rows outside 0..511 are ignored.
void WriteRow(SettingsImage& image, Table t, uint32_t i, std::string_view type, std::string_view name,
              std::string_view number);

// Group record 0, the all-call entry: type and name AllCallText(lang), number 16777215.
void WriteAllCallRecord(SettingsImage& image, std::string_view lang);

// The type text that loading group row i shows. With language code "0" a stored
// "All Call" becomes "全呼" and "Group Call" "组呼"; otherwise "全呼" becomes "All Call" and
// "组呼" "Group Call". A switched text is written back into the record at once.
std::string LoadGroupType(SettingsImage& image, uint32_t i, std::string_view lang);

// ---- checks -----------------------------------------------------------------------------

// Only decimal digits, at most 10 of them.
bool ValidNumber(std::string_view text);

// The name a contact gets for a typed name: trimmed, then what its 16-byte field gives
// back (cut at a character boundary, without characters the code page cannot hold).
std::string FitName(std::string_view utf8);

enum class NameProblem { None, Empty, Duplicate };
// `fitted` against the names of the other rows of the same list.
NameProblem CheckName(std::string_view fitted, const std::vector<std::string>& others);

// ---- table operations -------------------------------------------------------------------

// Adds a contact behind the last row: "组呼%03d" / "Group %03d" (group) or "个呼%03d" /
// "Private %03d" (Chinese names when the code is "0") with the smallest k >= 1 no row
// uses, number 1000 + k (group) or 2000 + k (private); a group contact's type is
// GroupTypeText. The table's count word becomes the new number of rows. An empty group
// table first gets its all-call record. Returns the new row, or nullopt (and nothing
// changes) when the table holds `limit` rows or more (never more than 512).
std::optional<uint32_t> Add(SettingsImage& image, Table t, std::string_view lang, uint32_t limit = kPageRowLimit);

// Deletes row c: the rows above move down, the last record is zeroed, the count word
// becomes the new number of rows, and every reference follows (see the top of this file).
// False (nothing changes) when c is not a row, or is the all-call row 0 of the group table.
bool Delete(SettingsImage& image, Table t, uint32_t c);

// Group: removes every row but the all-call row 0 (count word 1). Private: removes every
// row (count word 0). References to removed rows fall back or leave their groups.
void Clear(SettingsImage& image, Table t);

// ---- receive groups ---------------------------------------------------------------------

uint32_t RxGroupOffset(uint32_t g);
// The member count of group g as stored, bounded by 16.
uint32_t MemberCount(const SettingsImage& image, uint32_t g);
std::vector<uint16_t> Members(const SettingsImage& image, uint32_t g);
// Writes the codes into the first slots and their number into the count; the slots
// behind them keep what they held. At most 16 codes are written.
void SetMembers(SettingsImage& image, uint32_t g, const std::vector<uint16_t>& codes);

// ---- CSV ----------------------------------------------------------------------------------

// "kind,name,number", then one row per contact: the group contacts after the all-call
// entry ("group"), then the private contacts ("private"). UTF-8, CR LF line ends.
std::string ExportCsv(const SettingsImage& image);

struct ImportIssue {
  enum class Kind {
    NotUtf8,          // the file is not UTF-8 text
    UnclosedQuote,    // a quoted field is never closed
    TextAfterQuote,   // text between a closing quote and the next comma
    NoHeader,         // the file is empty
    MissingColumn,    // the header lacks `subject`
    BadKind,          // `subject` is neither "group" nor "private"
    EmptyName,
    NameHasControl,   // a control character (a zero byte would end the name)
    NameTooLong,      // more than 16 bytes in the code page
    NameNotInCodePage,
    DuplicateName,    // `subject` is the name; `other` the line that has it first (0: the all-call entry)
    BadNumber,        // `subject` is the number
    TableFull,        // `subject` is "group" or "private"
  } kind;
  size_t line = 0;
  std::string subject;
  size_t other = 0;
};

struct ImportResult {
  std::vector<ImportIssue> issues;  // empty: the tables were replaced
  uint32_t groups = 0;              // imported group contacts (all-call entry not counted)
  uint32_t privates = 0;
  bool ok() const { return issues.empty(); }
};

// Replaces both contact tables with the file's rows, or changes nothing when any line is
// refused. Group contacts keep the all-call entry as row 0 (written when the table has
// none) and get GroupTypeText(lang) as type. At most 511 group contacts and 500 private
// contacts. Channels and receive group members that named a contact whose name is in the
// file name it again at its new row; references to the other contacts fall back or leave
// their groups.
ImportResult ImportCsv(SettingsImage& image, std::string_view text, std::string_view lang);

// One line of explanation for an issue, "第 N 行: ..." or "line N: ...".
std::string IssueText(const ImportIssue& issue, bool chinese);

}  // namespace relvan::contacts
