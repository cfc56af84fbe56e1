/*
 * Parses JSON text into a tree of Value nodes with a recursive-descent Reader that fails on
 * anything outside strict JSON. The Reader holds a view of the input and one cursor, i_, that
 * every private method advances. Each method returns false at the first error, and that false
 * propagates up so Document returns no value. Value's lookups return a shared Null for absent keys
 * or indexes, so tests can chain them.
 */
#pragma once
// A strict JSON reader for the tests: it rejects what a real parser would reject
// (trailing commas, leading zeros, bare control characters, bad escapes, trailing text),
// so a test that parses the CLI's output also proves the output is valid JSON.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jsonread {

struct Value {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // string value, or the literal of a number
  std::vector<Value> items;
  std::vector<std::string> keys;  // object members: keys[i] names values[i]
  std::vector<Value> values;

  // Scans keys in order and returns the first match; object() refuses duplicates, so at most one
  // key can match.
  const Value* get(std::string_view key) const {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &values[i];
    return nullptr;
  }
  // A missing key yields a function-local static Null rather than a null pointer, so
  // (*doc)["a"]["b"] stays valid on a document of any shape.
  const Value& operator[](std::string_view key) const {
    static const Value none;
    const Value* v = get(key);
    return v ? *v : none;
  }
  const Value& operator[](size_t i) const {
    static const Value none;
    return i < items.size() ? items[i] : none;
  }
  bool isNull() const { return type == Type::Null; }
};

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  std::optional<Value> Document() {
    Value v;
    ws();
    if (!value(v)) return std::nullopt;
    ws();
    // Rejects trailing text: for "1 x" the 1 parses, but i_ stops at x and is not at the end.
    if (i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  bool lit(std::string_view l) {
    // substr clamps the length at the end of input, so a cut literal like "tru" compares unequal
    // instead of reading past the end.
    if (s_.substr(i_, l.size()) != l) return false;
    i_ += l.size();
    return true;
  }
  bool value(Value& v) {
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return object(v);
    if (c == '[') return array(v);
    if (c == '"') {
      v.type = Value::Type::String;
      return string(v.text);
    }
    if (c == 't' || c == 'f') {
      v.type = Value::Type::Bool;
      v.boolean = c == 't';
      return lit(c == 't' ? "true" : "false");
    }
    if (c == 'n') return lit("null");
    // Anything not matched above is tried as a number, which refuses it unless it starts with '-'
    // or a digit.
    return number(v);
  }
  bool digits() {
    const size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }
  bool number(Value& v) {
    const size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    // A lone leading 0 takes no further digits, so in "01" the 1 is left for the caller, which
    // then fails on it.
    if (i_ < s_.size() && s_[i_] == '0') {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (!digits()) return false;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return false;
    }
    v.type = Value::Type::Number;
    // The literal is kept as written so tests can check formatting such as trailing zeros;
    // "-0.5e+3" keeps that text and the number -500.
    v.text = std::string(s_.substr(start, i_ - start));
    v.number = std::stod(v.text);
    return true;
  }
  // Encodes a code point in 1 to 4 bytes; 0x4E2D, for example, gives 0xE4, then 0x80|0x38 and
  // 0x80|0x2D, that is E4 B8 AD.
  static void utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  bool hex4(unsigned& cp) {
    if (i_ + 4 > s_.size()) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      cp <<= 4;
      if (h >= '0' && h <= '9') cp |= unsigned(h - '0');
      else if (h >= 'a' && h <= 'f') cp |= unsigned(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') cp |= unsigned(h - 'A' + 10);
      else return false;
    }
    return true;
  }
  bool string(std::string& out) {
    ++i_;  // opening quote
    while (i_ < s_.size()) {
      // Read as unsigned so bytes from 0x80 up pass the control check and are copied through
      // unchanged.
      const unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') {
        out += char(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp;
          if (!hex4(cp)) return false;
          utf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }
  // The empty case is handled before the loop so "[]" succeeds while "[1,]" fails: after the
  // comma, value() meets ']' and number() refuses it.
  bool array(Value& v) {
    v.type = Value::Type::Array;
    ++i_;
    ws();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      return true;
    }
    for (;;) {
      Value item;
      ws();
      if (!value(item)) return false;
      v.items.push_back(std::move(item));
      ws();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (s_[i_] == ']') {
        ++i_;
        return true;
      }
      return false;
    }
  }
  bool object(Value& v) {
    v.type = Value::Type::Object;
    ++i_;
    ws();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      return true;
    }
    for (;;) {
      ws();
      std::string key;
      if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
      if (v.get(key) != nullptr) return false;  // duplicate keys make a schema ambiguous
      ws();
      if (i_ >= s_.size() || s_[i_++] != ':') return false;
      ws();
      Value item;
      if (!value(item)) return false;
      // Key and value are pushed together only after the value parses, which keeps keys[i] paired
      // with values[i].
      v.keys.push_back(std::move(key));
      v.values.push_back(std::move(item));
      ws();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (s_[i_] == '}') {
        ++i_;
        return true;
      }
      return false;
    }
  }

  // A view only: the input must outlive the Reader, which Parse ensures by using a temporary
  // Reader.
  std::string_view s_;
  size_t i_ = 0;
};

inline std::optional<Value> Parse(std::string_view s) { return Reader(s).Document(); }

}  // namespace jsonread
