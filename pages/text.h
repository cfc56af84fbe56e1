#pragma once
// The one text type of the window: a text in Chinese, English and (where it has
// one) Turkish, with the language rule that picks among them. Every page keeps its
// labels and messages in tables of these (one message table per page) instead of
// literals in the code:
//
//   namespace msg {
//   constexpr Tr kNameEmpty{"信道名不能为空", "The name of the channel cannot be empty"};
//   constexpr Tr kSaved{"保存成功", "Saved", "Kaydedildi", LangRule::A};
//   }
//   Message(msg::kNameEmpty.Q());
//
// Rule B (English for "1", Chinese otherwise) is the default of the pages.
#include <QString>
#include <string_view>
#include <utility>

#include "app/app_state.h"
#include "model/lang.h"

namespace relvan {

enum class LangRule : uint8_t {
  A,       // three languages: Chinese "0", Turkish "2", English otherwise
  B,       // English "1", Chinese otherwise
  C,       // Chinese "0", English otherwise
  ZhOnly,  // the Chinese text in every language
};

struct Tr {
  std::string_view zh;
  std::string_view en;
  std::string_view tr{};  // empty: the English text stands in for Turkish
  LangRule rule = LangRule::B;

  // The text for the current language code by the text's own rule.
  QString Q() const {
    const std::string_view s = Pick(App().languageCode);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
  }
  // The text by an explicit rule (a few texts are shown by another rule in one place).
  QString B() const { return RuleBText(zh, en); }
  QString C() const { return RuleCText(zh, en); }
  QString A() const { return RuleAText(zh, en, tr.empty() ? en : tr); }
  // Q() with %1... filled in.
  template <typename... Args>
  QString Arg(Args&&... args) const { return Q().arg(std::forward<Args>(args)...); }

  std::string_view Pick(std::string_view code) const {
    switch (rule) {
      case LangRule::A: return RuleA(code, zh, en, tr.empty() ? en : tr);
      case LangRule::C: return RuleC(code, zh, en);
      case LangRule::ZhOnly: return zh;
      case LangRule::B: break;
    }
    return RuleB(code, zh, en);
  }
  bool empty() const { return zh.empty() && en.empty(); }
};

// A text that exists only in Chinese and is shown so in every language.
constexpr Tr ZhOnly(std::string_view zh) { return {zh, zh, {}, LangRule::ZhOnly}; }

}  // namespace relvan
