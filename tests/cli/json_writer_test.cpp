/*
 * Checks JsonWriter in two ways: Quote's escaping and its handling of bytes that are not valid
 * UTF-8, and that nested output from the writer's calls parses back with the strict test reader.
 */
#include <gtest/gtest.h>

#include "cli/json_writer.h"
#include "json_read.h"

namespace relvan::cli {
namespace {

TEST(JsonWriter, QuotesAndEscapes) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
      {"中继", "\"中继\""},                           // valid UTF-8 passes unchanged
      {"\xd6\xd0", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // raw GBK bytes are no UTF-8
      {"\xe4\xb8", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a sequence cut short
      {"\xc0\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong '/'
      {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xf0\x9f\x93\xbb", "\"\xf0\x9f\x93\xbb\""},  // four-byte character
  };
  for (const Case& c : cases) EXPECT_EQ(JsonWriter::Quote(c.in), c.want) << c.want;
}

TEST(JsonWriter, NestsAndParsesBack) {
  std::string out;
  JsonWriter w(out);
  w.BeginObject();
  w.Key("empty");
  w.BeginArray();
  w.EndArray();
  w.Key("list");
  w.BeginArray();
  w.BeginObject(true);
  w.Key("n");
  w.Number(-3);
  w.Key("inner");
  w.BeginArray();
  w.Bool(true);
  w.Null();
  w.EndArray();
  w.EndObject();
  w.NumberLiteral("462.55000");
  w.EndArray();
  w.Key("k\"ey");
  w.String("v");
  w.EndObject();

  // The object begun with BeginObject(true) is expected on one line, with its members separated by
  // ", ".
  EXPECT_NE(out.find("{\"n\": -3, \"inner\": [true, null]}"), std::string::npos) << out;
  const auto doc = jsonread::Parse(out);
  ASSERT_TRUE(doc) << out;
  EXPECT_TRUE((*doc)["empty"].items.empty());
  EXPECT_EQ((*doc)["list"][0]["n"].number, -3);
  // NumberLiteral writes its text unchanged, so the text the reader keeps still has its trailing
  // zeros.
  EXPECT_EQ((*doc)["list"][1].text, "462.55000");
  EXPECT_EQ((*doc)["k\"ey"].text, "v");
}

}  // namespace
}  // namespace relvan::cli
