#pragma once
// Programming a fleet: the same settings go to several radios, each with its own
// terminal number and alias. A plan lists, per port, what that radio receives; it is
// checked whole before any radio is contacted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings_image.h"

namespace relvan {

struct RadioIdentity {
  std::string port;
  std::optional<uint32_t> terminalNumber;  // nullopt: the file's own number stays
  std::optional<std::string> alias;        // UTF-8; nullopt: the file's own alias stays
};

struct PlanProblem {
  enum class Kind {
    BadNumber,        // not decimal digits, or more than 8 of them
    NumberTooLarge,   // FIRST + count - 1 needs more than 8 digits
    DuplicateNumber,  // two radios would share a number
    AliasTooLong,     // more than the field's 32 code-page bytes
    AliasNotEncodable,  // a character the code page cannot hold
    BadPattern,       // an unknown placeholder in the alias pattern
    DuplicatePort,
    MissingColumn,    // plan file: the header lacks a column
    BadCsv,           // plan file: not readable as CSV text
    Empty,            // plan file: no radio in it
  } kind;
  size_t line = 0;     // plan file line (1-based), 0 for options
  std::string subject; // the value concerned
};

// Alias patterns: "%n" the radio's terminal number, "%i" its position among the ports
// (1-based), each with an optional zero-padded width ("%02i", "%05n"); "%%" is a
// percent sign; every other character stands as it is. nullopt when the pattern holds
// another placeholder.
std::optional<std::string> FormatAlias(std::string_view pattern, size_t position, std::optional<uint32_t> number);
bool AliasPatternValid(std::string_view pattern);

// The plan of `ports` in their order: FIRST, FIRST + 1, ... and the pattern's alias
// for each. `firstNumber` is the text the user gave.
struct PlanResult {
  std::vector<RadioIdentity> radios;
  std::vector<PlanProblem> problems;
  bool ok() const { return problems.empty(); }
};
PlanResult PlanFromOptions(const std::vector<std::string>& ports, std::optional<std::string_view> firstNumber,
                           std::optional<std::string_view> aliasPattern);

// A plan file: UTF-8 CSV with the header "port,terminal_number,alias" (any order); an
// empty number or alias keeps the file's own value for that radio.
PlanResult PlanFromCsv(std::string_view text);

// Checks a plan as a whole (numbers within 8 digits and unique, aliases within their
// field, ports unique); `lines` gives each radio's plan file line, if any.
std::vector<PlanProblem> CheckPlan(const std::vector<RadioIdentity>& radios, const std::vector<size_t>& lines = {});

// Writes the radio's number and alias into its copy of the settings.
void ApplyIdentity(SettingsImage& im, const RadioIdentity& radio);

// One problem of a plan, with its plan file line when it has one (rule C: Chinese for
// "0", English otherwise).
std::string PlanProblemText(const PlanProblem& p, std::string_view lang);
// "terminal number 1001, alias "Car 01"": what one radio of a fleet write received.
std::string IdentityText(const RadioIdentity& r, std::string_view lang);

// One line of the report of a fleet write: what went where.
struct FleetResult {
  std::string port;
  uint32_t terminalNumber = 0;  // as sent
  std::string alias;            // as sent, UTF-8
  std::string band;             // as the radio reported it ("400-470MHz"), empty when unknown
  std::string software;         // the radio's software version, empty when unknown
  std::string result;           // "ok" or "failed: MESSAGE"
  std::string time;             // when the radio's run ended, local ISO time
};
// The report as CSV text: a header row "port,terminal_number,alias,band,
// software_version,result,time", then one row per radio.
std::string FleetReportCsv(const std::vector<FleetResult>& rows);

}  // namespace relvan
