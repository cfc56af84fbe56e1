/*
 * Builds JSON text in a string owned by the caller, with a stack of Level entries for the open
 * containers. Before each value, BeforeValue writes the separator that the enclosing container
 * needs: a comma, then a newline with indentation unless the container stays on one line. Key sets
 * afterKey_, so the value that follows skips that separator and stays on the key's line. Begin and
 * End calls must nest, and each End needs an open container. Quote escapes quotes, backslashes and
 * control characters, and turns bytes that start no valid UTF-8 sequence into U+FFFD.
 */
#include "cli/json_writer.h"

#include <cstdio>

namespace relvan::cli {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  uint32_t cp;
  // Lead bytes C0 and C1 are left out because they could only start overlong two-byte forms. F5
  // and above are left out because they would pass U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string counts as invalid.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // This catches overlong three- and four-byte forms. For example, E0 80 80 decodes to 0, which is
  // below 0x800, so it returns 0.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return n;
}

}  // namespace

std::string JsonWriter::Quote(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q.push_back('"');
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': q += "\\\""; ++i; continue;
      case '\\': q += "\\\\"; ++i; continue;
      case '\b': q += "\\b"; ++i; continue;
      case '\f': q += "\\f"; ++i; continue;
      case '\n': q += "\\n"; ++i; continue;
      case '\r': q += "\\r"; ++i; continue;
      case '\t': q += "\\t"; ++i; continue;
      default: break;
    }
    if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      q += buf;
      ++i;
      continue;
    }
    // Each bad byte is replaced on its own, and the scan resumes at the next byte. So E2 82 'A'
    // gives U+FFFD, U+FFFD, 'A'.
    const size_t n = Utf8Length(s, i);
    if (n == 0) {
      q += "\xEF\xBF\xBD";  // U+FFFD for a byte that starts no valid sequence
      ++i;
      continue;
    }
    q.append(s.substr(i, n));
    i += n;
  }
  q.push_back('"');
  return q;
}

void JsonWriter::Newline() {
  out_.push_back('\n');
  out_.append(2 * stack_.size(), ' ');
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (stack_.empty()) return;
  Level& top = stack_.back();
  // The items count rises before the check, so the first value of a container gets no comma.
  if (top.items++ > 0) out_ += top.oneLine ? ", " : ",";
  if (!top.oneLine) Newline();
}

void JsonWriter::Open(char c, bool oneLine) {
  BeforeValue();
  out_.push_back(c);
  // A container inside a one-line container also stays on one line. The parent is read before the
  // push.
  stack_.push_back({c == '{', oneLine || (!stack_.empty() && stack_.back().oneLine), 0});
}

void JsonWriter::Close(char c) {
  const Level top = stack_.back();
  stack_.pop_back();
  // An empty container closes right after its opener, as {} or [].
  if (top.items > 0 && !top.oneLine) Newline();
  out_.push_back(c);
  // Closing the outermost container ends the output with a newline.
  if (stack_.empty()) out_.push_back('\n');
}

void JsonWriter::BeginObject(bool oneLine) { Open('{', oneLine); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray(bool oneLine) { Open('[', oneLine); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  out_ += Quote(key);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::String(std::string_view s) {
  BeforeValue();
  out_ += Quote(s);
}

void JsonWriter::NumberLiteral(std::string_view literal) {
  BeforeValue();
  out_ += literal;
}

void JsonWriter::Number(int64_t v) { NumberLiteral(std::to_string(v)); }

void JsonWriter::Bool(bool v) { NumberLiteral(v ? "true" : "false"); }

void JsonWriter::Null() { NumberLiteral("null"); }

}  // namespace relvan::cli
