/*
 * Turns table rows into comma-separated text and back. Field and Line build one written record,
 * quoting only where a reader would otherwise split or trim the field. Parse walks the text once
 * with a position and a line counter that it shares with its lineEnd helper. It checks each
 * finished record with IsUtf8 and drops records whose fields are all blank. Column then finds
 * fields by header name.
 */
#include "model/csv.h"

#include <algorithm>

#include "model/text_codec.h"

namespace relvan::csv {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Lower(x) == Lower(y);
         });
}

}  // namespace

std::string Field(std::string_view text) {
  // For example, a"b is written unquoted, while a,b becomes "a,b" and a" b becomes "a"" b" because
  // it holds a quote. A field with a leading or trailing space or tab is also quoted, so that a
  // reader that trims fields keeps it.
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (IsSpace(text.front()) || IsSpace(text.back())));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string Line(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += Field(fields[i]);
  }
  out += "\r\n";
  return out;
}

bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      // A lead byte near the end of the text without all of its continuation bytes makes the text
      // invalid.
      if (i + k >= s.size()) return false;
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not text.
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

Table Parse(std::string_view text) {
  Table t;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  size_t line = 1;
  size_t i = 0;
  const size_t n = text.size();
  // Consumes a line end at i (CR LF, LF or CR) and counts it; false when there is none.
  auto lineEnd = [&]() {
    if (i < n && text[i] == '\r') {
      ++i;
      if (i < n && text[i] == '\n') ++i;
      ++line;
      return true;
    }
    if (i < n && text[i] == '\n') {
      ++i;
      ++line;
      return true;
    }
    return false;
  };

  while (i < n) {
    Record rec;
    rec.line = line;
    bool recordDone = false;
    while (!recordDone) {
      std::string field;
      if (i < n && text[i] == '"') {
        // The error names the line where the quote opened, because line breaks inside the field
        // advance the line counter.
        const size_t quoteLine = line;
        ++i;
        bool closed = false;
        while (i < n) {
          const char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (c == '\r' || c == '\n') {
            // A line break inside quotes is kept byte for byte (CR LF stays CR LF) but still
            // counted, so later records report their true line.
            const size_t before = i;
            lineEnd();
            field.append(text.substr(before, i - before));
            continue;
          }
          field += c;
          ++i;
        }
        if (!closed) {
          t.error = {ParseErrorKind::UnclosedQuote, quoteLine};
          return t;
        }
        // After a closing quote only a comma, a line end or the end of the text may follow, so
        // "a"b fails here.
        if (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          t.error = {ParseErrorKind::TextAfterQuote, line};
          return t;
        }
      } else {
        while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') field += text[i++];
      }
      rec.fields.push_back(std::move(field));
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      // At the end of the text lineEnd finds nothing, and the record still ends. "a," yields the
      // fields a and an empty one.
      lineEnd();  // or the end of the text
      recordDone = true;
    }
    for (const std::string& f : rec.fields)
      if (!IsUtf8(f)) {
        t.error = {ParseErrorKind::NotUtf8, rec.line};
        return t;
      }
    // A line of commas such as ",,," gives four empty fields and is left out.
    const bool blank =
        std::all_of(rec.fields.begin(), rec.fields.end(), [](const std::string& f) { return Trim(f).empty(); });
    if (!blank) t.records.push_back(std::move(rec));
  }
  return t;
}

std::optional<size_t> Column(const Record& header, std::string_view name) {
  for (size_t i = 0; i < header.fields.size(); ++i)
    if (EqualNoCase(Trim(header.fields[i]), name)) return i;
  return std::nullopt;
}

}  // namespace relvan::csv
