/*
 * Builds the command line's own error and note texts. Each function picks a Chinese or English
 * pattern through RuleC, keyed by the language code. Fill then puts the arguments into the
 * pattern's "%s" places, in order.
 */
#include "cli/messages.h"

#include "model/lang.h"

namespace relvan::cli {
namespace {

// The first "%s" gets a, and every later one gets b. A '%' that is not followed by 's' is copied
// as it is. For example, "missing operand %s (for %s)" with a="FILE" and b="read" gives "missing
// operand FILE (for read)". A pattern with one "%s" never uses b.
std::string Fill(std::string_view pattern, std::string_view a, std::string_view b = {}) {
  std::string out;
  int n = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += n++ == 0 ? a : b;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

std::string ArgErrorText(const ArgError& e, std::string_view lang) {
  using K = ArgError::Kind;
  // Every pattern gets e.subject as its first argument and e.detail as its second. Messages with a
  // single "%s" simply drop the detail.
  auto c = [&](std::string_view zh, std::string_view en) { return Fill(RuleC(lang, zh, en), e.subject, e.detail); };
  switch (e.kind) {
    case K::None:
      // No error means an empty text.
      return {};
    case K::NoCommand:
      return c("未指定命令", "no command given");
    case K::UnknownCommand:
      return c("未知命令: %s", "unknown command: %s");
    case K::UnknownOption:
      return c("未知选项: %s", "unknown option: %s");
    case K::MissingValue:
      return c("选项 %s 缺少值", "option %s needs a value");
    case K::MissingOperand:
      return c("缺少参数 %s (命令 %s)", "missing operand %s (for %s)");
    case K::ExtraOperand:
      return c("多余的参数: %s (命令 %s)", "unexpected operand: %s (for %s)");
    case K::NotForCommand:
      return c("选项 %s 不适用于命令 %s", "option %s does not apply to %s");
    case K::MissingOption:
      return c("缺少 %s (命令 %s)", "missing %s (for %s)");
    case K::OnePortOnly:
      return c("%s 只能指定一次 (命令 %s)", "%s may be given only once for %s");
    case K::DuplicatePort:
      return c("端口重复: %s", "port given twice: %s");
    case K::BadLang:
      return c("--lang 只能是 0、1 或 2, 而不是 %s", "--lang must be 0, 1 or 2, not %s");
    case K::BadBand:
      return c("--band 只能是 0、2 或 4, 而不是 %s", "--band must be 0, 2 or 4, not %s");
    case K::BadAction:
      return c("未知的操作: %s (命令 %s 只接受 export 或 import)", "unknown action: %s (%s takes export or import)");
    case K::PlanWithPorts:
      return c("%s 自带端口、终端号码和别名, 不能与 --port、--terminal-number 或 --alias 同用 (命令 %s)",
               "%s names the ports, numbers and aliases itself: leave out --port, --terminal-number and --alias (for %s)");
  }
  // This is reached only when kind holds a value outside the listed enumerators.
  return {};
}

std::string_view UsageHint(std::string_view lang) {
  return RuleC(lang, "用法请见 'relvan-cli --help'。", "Try 'relvan-cli --help'.");
}

std::string UnknownSectionText(std::string_view name, std::string_view lang) {
  return Fill(RuleC(lang, "未知的区段: %s", "unknown section: %s"), name);
}

std::string UnknownCodePageText(std::string_view name, std::string_view lang) {
  return Fill(RuleC(lang, "未知的代码页: %s", "unknown code page: %s"), name);
}

std::string PasswordFileOpenText(std::string_view mode, std::string_view lang) {
  // mode goes into the text as it is given, with no formatting here.
  return Fill(RuleC(lang, "密码文件的权限为 %s，其他用户可以访问；请改为仅本人可读写 (chmod 600)",
                    "the password file has mode %s: others may read or change it; make it private (chmod 600)"),
              mode);
}

std::string PasswordFileEmptyText(std::string_view lang) {
  return std::string(RuleC(lang, "密码文件中没有密码", "the password file holds no password"));
}

}  // namespace relvan::cli
