// DeviroZered.ini text on arbitrary bytes: lookups never fail, and setting a value
// changes that one value (or adds one line) and nothing else of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/profile_text.h"

using namespace relvan;

namespace {

struct Target {
  std::string_view section, key;
};
constexpr Target kTargets[] = {
    {"ProductInfo", "LanguageType"}, {"ProductInfo", "WriteLog"}, {"productinfo", "WRITELOG"}, {"A", "K"}, {"x y", "k"},
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Target& t = kTargets[data[0] % std::size(kTargets)];
  const std::string_view value = (data[0] & 0x80) ? "1" : "";
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);

  if (auto v = FindProfileValue(content, t.section, t.key)) Check(v->size() <= kProfileValueLimit);

  const std::string out = SetProfileValue(content, t.section, t.key, value);
  Check(FindProfileValue(out, t.section, t.key) == std::string(value));
  // Setting the same value again changes nothing.
  Check(SetProfileValue(out, t.section, t.key, value) == out);

  // Everything but one value (or one added line) is kept: what differs between the
  // old and the new text, after their common start and end, lies within one line of
  // the old text.
  size_t a = 0;
  while (a < content.size() && a < out.size() && content[a] == out[a]) ++a;
  size_t b = 0;
  while (b < content.size() - a && b < out.size() - a && content[content.size() - 1 - b] == out[out.size() - 1 - b]) ++b;
  const std::string_view removed(content.data() + a, content.size() - a - b);
  Check(removed.find('\n') == std::string_view::npos);
  return 0;
}
