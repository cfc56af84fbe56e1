/*
 * Builds and checks a plan of radio identities, each a port with an optional terminal number and
 * alias. The plan comes either from command-line options, which count numbers up from a first one
 * and format aliases from a pattern, or from a CSV file with one radio per row after a header.
 * Both paths end in CheckPlan, which reports empty or repeated ports, repeated or oversized
 * numbers, and aliases the code page cannot hold or that exceed their width. Each problem carries
 * a kind, a line and a subject, which PlanProblemText renders in Chinese or English.
 */
#include "model/fleet_plan.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/csv.h"
#include "model/identity.h"
#include "model/lang.h"
#include "model/text_codec.h"

namespace relvan {
namespace {

using Kind = PlanProblem::Kind;

// Parses up to 8 decimal digits (the field's limit); nullopt otherwise.
std::optional<uint32_t> ParseNumber(std::string_view text) {
  const std::string t = Trim(text);
  uint32_t v = 0;
  // The field's own identity-number check decides what counts as valid.
  if (CheckIdentityNumber(ident::kTerminalNumberField, t, &v) != NumberCheck::Ok) return std::nullopt;
  return v;
}

// Walks a pattern; `emit` gets literal text and (kind, width) placeholders. False on an
// unknown placeholder or a lone '%' at the end.
template <typename Literal, typename Placeholder>
bool WalkPattern(std::string_view p, Literal literal, Placeholder placeholder) {
  // Example: "R%3i" calls literal('R'), then placeholder('i', 3).
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '%') {
      literal(p[i]);
      continue;
    }
    size_t j = i + 1;
    // "%%" gives one literal '%' and consumes both characters.
    if (j < p.size() && p[j] == '%') {
      literal('%');
      i = j;
      continue;
    }
    // Accumulation stops once width reaches 100, so a long run of digits cannot overflow; such a
    // pattern then fails the check below.
    int width = 0;
    while (j < p.size() && p[j] >= '0' && p[j] <= '9' && width < 100) width = width * 10 + (p[j++] - '0');
    // A '%' at the end, a width above 32, or any letter other than n and i fails the pattern.
    if (j >= p.size() || (p[j] != 'n' && p[j] != 'i') || width > 32) return false;
    placeholder(p[j], width);
    i = j;
  }
  return true;
}

// The pattern with "%s" replaced by `a`: names from files and users are arguments,
// never a format.
std::string Fill(std::string_view pattern, std::string_view a) {
  std::string out(pattern);
  // Only the first "%s" is replaced, and the inserted text is not scanned again.
  if (const size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, a);
  return out;
}

std::string Padded(uint64_t v, int width) {
  std::string s = std::to_string(v);
  // Example: Padded(42, 5) is "00042"; a longer number is not cut, so Padded(123456, 3) stays
  // "123456".
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), '0');
  return s;
}

}  // namespace

bool AliasPatternValid(std::string_view pattern) {
  return WalkPattern(pattern, [](char) {}, [](char, int) {});
}

std::optional<std::string> FormatAlias(std::string_view pattern, size_t position, std::optional<uint32_t> number) {
  std::string out;
  bool missingNumber = false;
  const bool ok = WalkPattern(
      pattern, [&](char c) { out += c; },
      [&](char kind, int width) {
        if (kind == 'i') {
          out += Padded(position, width);
        } else if (number) {
          out += Padded(*number, width);
        } else {
          // A %n with no number does not stop the walk, but it makes the result nullopt.
          missingNumber = true;
        }
      });
  if (!ok || missingNumber) return std::nullopt;
  return out;
}

PlanResult PlanFromOptions(const std::vector<std::string>& ports, std::optional<std::string_view> firstNumber,
                           std::optional<std::string_view> aliasPattern) {
  PlanResult r;
  std::optional<uint32_t> first;
  if (firstNumber) {
    first = ParseNumber(*firstNumber);
    if (!first) {
      r.problems.push_back({Kind::BadNumber, 0, std::string(*firstNumber)});
      return r;
    }
    // The last radio's number is checked once, up front: with first 100 and 3 ports it is 102.
    // With no ports, the first number itself is checked.
    const uint64_t last = uint64_t(*first) + (ports.empty() ? 0 : ports.size() - 1);
    if (last > ident::kTerminalNumberField.max) {
      r.problems.push_back({Kind::NumberTooLarge, 0, std::to_string(last)});
      return r;
    }
  }
  // The pattern is checked before the loop, so a bad one is reported once and no radios are built.
  if (aliasPattern && !AliasPatternValid(*aliasPattern)) {
    r.problems.push_back({Kind::BadPattern, 0, std::string(*aliasPattern)});
    return r;
  }
  for (size_t i = 0; i < ports.size(); ++i) {
    RadioIdentity radio{ports[i], std::nullopt, std::nullopt};
    if (first) radio.terminalNumber = uint32_t(*first + i);
    if (aliasPattern) {
      radio.alias = FormatAlias(*aliasPattern, i + 1, radio.terminalNumber);
      // "%n" without --terminal-number names no number.
      if (!radio.alias) {
        r.problems.push_back({Kind::BadPattern, 0, std::string(*aliasPattern)});
        return r;
      }
    }
    r.radios.push_back(std::move(radio));
  }
  // This is reached only when no problem was found, so the assignment replaces an empty list.
  r.problems = CheckPlan(r.radios);
  return r;
}

PlanResult PlanFromCsv(std::string_view text) {
  PlanResult r;
  const csv::Table table = csv::Parse(text);
  if (!table.ok()) {
    // A CSV that does not parse gives one problem, at the line the parser names.
    r.problems.push_back({Kind::BadCsv, table.error.line, ""});
    return r;
  }
  if (table.records.empty()) {
    r.problems.push_back({Kind::Empty, 0, ""});
    return r;
  }
  // The first record is the header, and columns are found by name, in any order.
  const csv::Record& header = table.records.front();
  const auto port = csv::Column(header, "port");
  const auto number = csv::Column(header, "terminal_number");
  const auto alias = csv::Column(header, "alias");
  // Every missing column is reported before returning, each on the header's line.
  for (auto [col, name] : {std::pair{port, "port"}, {number, "terminal_number"}, {alias, "alias"}})
    if (!col) r.problems.push_back({Kind::MissingColumn, header.line, name});
  if (!r.ok()) return r;

  std::vector<size_t> lines;
  for (size_t k = 1; k < table.records.size(); ++k) {
    const csv::Record& rec = table.records[k];
    // A short row reads its missing cells as empty; port and number are trimmed.
    auto cell = [&](size_t c) { return c < rec.fields.size() ? Trim(rec.fields[c]) : std::string(); };
    RadioIdentity radio{cell(*port), std::nullopt, std::nullopt};
    if (const std::string n = cell(*number); !n.empty()) {
      radio.terminalNumber = ParseNumber(n);
      // A bad number is reported, but the radio is still added without a number, so the later
      // checks still see its port and alias.
      if (!radio.terminalNumber) r.problems.push_back({Kind::BadNumber, rec.line, n});
    }
    // The alias is taken untrimmed, and an empty cell means no alias.
    if (*alias < rec.fields.size() && !rec.fields[*alias].empty()) radio.alias = rec.fields[*alias];
    r.radios.push_back(std::move(radio));
    lines.push_back(rec.line);
  }
  if (r.radios.empty()) r.problems.push_back({Kind::Empty, 0, ""});
  for (PlanProblem& p : CheckPlan(r.radios, lines)) r.problems.push_back(std::move(p));
  // The sort is stable, so problems on one line keep their order; line-0 problems such as Empty
  // come first.
  std::stable_sort(r.problems.begin(), r.problems.end(),
                   [](const PlanProblem& a, const PlanProblem& b) { return a.line < b.line; });
  return r;
}

std::vector<PlanProblem> CheckPlan(const std::vector<RadioIdentity>& radios, const std::vector<size_t>& lines) {
  std::vector<PlanProblem> problems;
  std::set<std::string> ports;
  std::set<uint32_t> numbers;
  for (size_t i = 0; i < radios.size(); ++i) {
    const RadioIdentity& radio = radios[i];
    const size_t line = i < lines.size() ? lines[i] : 0;
    if (radio.port.empty() || !ports.insert(radio.port).second)
      problems.push_back({Kind::DuplicatePort, line, radio.port});
    if (radio.terminalNumber) {
      // A number above the field maximum is reported as bad and kept out of the duplicate check.
      if (*radio.terminalNumber > ident::kTerminalNumberField.max)
        problems.push_back({Kind::BadNumber, line, std::to_string(*radio.terminalNumber)});
      else if (!numbers.insert(*radio.terminalNumber).second)
        problems.push_back({Kind::DuplicateNumber, line, std::to_string(*radio.terminalNumber)});
    }
    if (radio.alias) {
      bool encodable = true;
      const std::string bytes = ToCodePage(*radio.alias, &encodable);
      // Encodability is checked first, and the length is counted in code-page bytes, not UTF-8.
      if (!encodable)
        problems.push_back({Kind::AliasNotEncodable, line, *radio.alias});
      else if (bytes.size() > ident::kTextWidth)
        problems.push_back({Kind::AliasTooLong, line, *radio.alias});
    }
  }
  return problems;
}

void ApplyIdentity(SettingsImage& im, const RadioIdentity& radio) {
  // Only the parts present are written; the others keep the image's current values.
  if (radio.terminalNumber) im.setU32(ident::kTerminalNumber, *radio.terminalNumber);
  if (radio.alias) im.setText(ident::kTerminalAlias, ident::kTextWidth, *radio.alias);
}

std::string PlanProblemText(const PlanProblem& p, std::string_view lang) {
  using K = PlanProblem::Kind;
  auto c = [&](std::string_view zh, std::string_view en) { return Fill(RuleC(lang, zh, en), p.subject); };
  std::string text;
  switch (p.kind) {
    case K::BadNumber: text = c("终端号码无效 (最多 8 位数字): %s", "bad terminal number (at most 8 digits): %s"); break;
    case K::NumberTooLarge:
      text = c("终端号码超过 8 位: %s", "terminal number beyond 8 digits: %s");
      break;
    case K::DuplicateNumber: text = c("终端号码重复: %s", "terminal number used twice: %s"); break;
    case K::AliasTooLong: text = c("别名超过 32 字节: %s", "alias longer than its 32 bytes: %s"); break;
    case K::AliasNotEncodable:
      text = c("别名含有代码页无法表示的字符: %s", "alias has characters the code page cannot hold: %s");
      break;
    case K::BadPattern:
      text = c("别名格式无效 (可用 %n、%i、%%; %n 需要 --terminal-number): %s",
               "bad alias pattern (use %n, %i, %%; %n needs --terminal-number): %s");
      break;
    case K::DuplicatePort: text = c("端口重复或为空: %s", "port empty or given twice: %s"); break;
    case K::MissingColumn: text = c("计划文件缺少列 %s", "the plan lacks the column %s"); break;
    case K::BadCsv: text = c("计划文件不是可读的 CSV 文本", "the plan is not readable CSV text"); break;
    case K::Empty: text = c("计划文件中没有电台", "the plan lists no radio"); break;
  }
  if (p.line != 0) text = Fill(RuleC(lang, "第 %s 行: ", "line %s: "), std::to_string(p.line)) + text;
  return text;
}

std::string IdentityText(const RadioIdentity& r, std::string_view lang) {
  std::string s;
  if (r.terminalNumber) s += Fill(RuleC(lang, "终端号码 %s", "terminal number %s"), std::to_string(*r.terminalNumber));
  if (r.alias) {
    // The separator appears only when both parts are present; a radio with neither gives an empty
    // string.
    if (!s.empty()) s += ", ";
    s += Fill(RuleC(lang, "别名 \"%s\"", "alias \"%s\""), *r.alias);
  }
  return s;
}

std::string FleetReportCsv(const std::vector<FleetResult>& rows) {
  std::string out = csv::Line({"port", "terminal_number", "alias", "band", "software_version", "result", "time"});
  for (const FleetResult& r : rows)
    out += csv::Line({r.port, std::to_string(r.terminalNumber), r.alias, r.band, r.software, r.result, r.time});
  return out;
}

}  // namespace relvan
