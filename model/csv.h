#pragma once
// Comma-separated text for tables that users keep in spreadsheets: UTF-8, one header
// row, fields quoted with double quotes when they hold a comma, a quote, a line break or
// white space at either end. Written with CR LF line ends; read with CR LF, LF or CR, an
// optional UTF-8 byte order mark, and quoted fields that span lines.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relvan::csv {

// One field as it is written: quoted when it needs to be, inner quotes doubled.
std::string Field(std::string_view text);
// One record: the fields joined by commas, ended by CR LF.
std::string Line(const std::vector<std::string>& fields);

struct Record {
  size_t line;  // 1-based line of the file on which the record begins
  std::vector<std::string> fields;
};

enum class ParseErrorKind {
  None,
  NotUtf8,          // the record holds bytes that are not UTF-8 text
  UnclosedQuote,    // a quoted field runs to the end of the file
  TextAfterQuote,   // characters between a closing quote and the next comma or line end
};

struct ParseError {
  ParseErrorKind kind = ParseErrorKind::None;
  size_t line = 0;
};

struct Table {
  std::vector<Record> records;  // the header first; blank records are left out
  ParseError error;             // the first error; records after it are not read
  bool ok() const { return error.kind == ParseErrorKind::None; }
};

// Splits the text into records. A record whose fields are all empty or blank (a blank line, or
// a line of commas that a spreadsheet leaves) is left out.
Table Parse(std::string_view text);

// Column positions of the header record by name; names compare case-insensitively
// (ASCII) and trimmed. nullopt when the header lacks the name.
std::optional<size_t> Column(const Record& header, std::string_view name);

// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace relvan::csv
