#pragma once
// The digital channel table as CSV, for channel plans kept in spreadsheets: UTF-8, a
// header row, one row per channel with the columns of the list page (name, frequencies
// in MHz, colour code, time slot, contact type and contact name) followed by every other
// byte of the record as a named column, so that an export imported again changes
// nothing. An import checks every row first and applies all of them or none.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings_image.h"

namespace relvan::channel_csv {

// The columns in file order.
extern const std::vector<std::string_view> kColumns;

std::string ExportCsv(const SettingsImage& image);

struct Issue {
  enum class Kind {
    BadCsv,            // not readable as UTF-8 CSV text
    NoHeader,          // the file is empty
    MissingColumn,     // the header lacks `subject`
    TooManyRows,       // more than 512 channels
    EmptyName,
    NameTooLong,       // more than 32 bytes in the code page
    NameNotInCodePage,
    NameHasControl,
    DuplicateName,     // `subject` the name, `other` the line that has it first
    BadFrequency,      // `subject` the column: not a frequency
    OutOfBand,         // `subject` the column: outside the file's band
    BadValue,          // `subject` the column: not a number within the field's range
    UnknownContact,    // `subject` the contact name
  } kind;
  size_t line = 0;
  std::string subject;
  size_t other = 0;
};

struct ImportResult {
  std::vector<Issue> issues;  // empty: the table was replaced
  uint32_t channels = 0;
  bool ok() const { return issues.empty(); }
};

// Replaces the digital channel table with the file's rows, or changes nothing when any
// row is refused. Records after the last row are reset as Clear resets them. Zone and
// scan list members of channels whose names are in the file name them at their new rows;
// members of the other digital channels leave their lists.
ImportResult ImportCsv(SettingsImage& image, std::string_view text);

// One line of explanation, "第 N 行: ..." or "line N: ..." (rule C).
std::string IssueText(const Issue& issue, std::string_view lang);

}  // namespace relvan::channel_csv
