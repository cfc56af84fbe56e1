#pragma once
// The three language rules of the user interface. The language code is a text:
// "0" Chinese, "1" English, "2" Turkish; anything else follows the rules below.
#include <string>
#include <string_view>

namespace relvan {

// Rule A (three languages): Chinese for "0", Turkish for "2", English otherwise.
inline std::string_view RuleA(std::string_view code, std::string_view zh, std::string_view en,
                              std::string_view tr) {
  if (code == "0") return zh;
  if (code == "2") return tr;
  return en;
}

// Rule B (Chinese by default): English for "1", Chinese otherwise.
inline std::string_view RuleB(std::string_view code, std::string_view zh, std::string_view en) {
  return code == "1" ? en : zh;
}

// Rule C (English by default): Chinese for "0", English otherwise.
inline std::string_view RuleC(std::string_view code, std::string_view zh, std::string_view en) {
  return code == "0" ? zh : en;
}

}  // namespace relvan
