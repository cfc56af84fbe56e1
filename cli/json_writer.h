#pragma once
// A small JSON writer: objects, arrays, strings, numbers, indentation by two spaces.
// Strings are written as UTF-8; bytes that are not valid UTF-8 become U+FFFD, so the
// output is always valid JSON whatever a file name or a text field holds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace relvan::cli {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  // `oneLine`: the container and everything inside it go on one line (records, elements).
  void BeginObject(bool oneLine = false);
  void EndObject();
  void BeginArray(bool oneLine = false);
  void EndArray();
  // The key of the next value inside an object.
  void Key(std::string_view key);

  void String(std::string_view utf8);
  // A number written as given; the caller makes sure it is a valid JSON number.
  void NumberLiteral(std::string_view literal);
  void Number(int64_t v);
  void Bool(bool v);
  void Null();

  // The quoted, escaped form of a string.
  static std::string Quote(std::string_view utf8);

 private:
  void BeforeValue();
  void Open(char c, bool oneLine);
  void Close(char c);
  void Newline();

  std::string& out_;
  struct Level {
    bool object;
    bool oneLine;
    int items;
  };
  std::vector<Level> stack_;
  bool afterKey_ = false;
};

}  // namespace relvan::cli
