/*
 * Turns the argument list into Options and at most one ArgError, in two passes. The first pass
 * walks the arguments once: it takes the first word that is not an option as the command name and
 * later ones as operands, matches each option against kOptions and stores its value, and fail
 * records only the first problem it meets. The second pass is skipped when --help or --version was
 * seen. It looks the command up in kCommands, then checks each option against the command's option
 * mask, the operand count, and the rules for ports, the action operand and required options.
 */
#include "cli/args.h"

#include <algorithm>
#include <array>

namespace relvan::cli {
namespace {

using K = ArgError::Kind;

// Options a command accepts beyond the common ones (--lang, --password, --password-file,
// --log, --ini, --code-page).
enum Opt : unsigned {
  // Each value is its own bit, so a command's accepted options form one mask; several options may
  // share a bit, as the four fleet options share kFleet.
  kPort = 1,
  kOutput = 2,
  kInput = 4,
  kJson = 8,
  kAll = 16,
  kSection = 32,
  kNoWait = 64,
  kBand = 128,
  kShowKeys = 256,
  kFleet = 512,  // --terminal-number, --alias, --plan, --report
  kNoBackup = 1024,
};

// operands is the exact count required; operandNames[i] names the i-th operand in the
// missing-operand message, so only the first `operands` entries are ever read.
struct CommandSpec {
  std::string_view name;
  Command command;
  size_t operands;
  std::array<std::string_view, 3> operandNames;
  unsigned options;
};

// Only read, write and info carry kPort, which later makes --port mandatory for them unless --plan
// is given.
constexpr std::array<CommandSpec, 10> kCommands{{
    {"read", Command::Read, 0, {}, kPort | kOutput | kNoBackup},
    {"write", Command::Write, 0, {}, kPort | kInput | kNoWait | kFleet | kNoBackup},
    {"info", Command::Info, 0, {}, kPort},
    {"dump", Command::Dump, 1, {"FILE.bin"}, kJson | kAll | kSection | kShowKeys},
    {"diff", Command::Diff, 2, {"A.bin", "B.bin"}, kJson | kShowKeys},
    {"modules", Command::Modules, 2, {"FILE.bin", "DIR"}, 0},
    {"image", Command::Image, 2, {"DIR", "FILE.bin"}, kBand},
    {"contacts", Command::Contacts, 3, {"export|import", "FILE.bin", "CSV"}, 0},
    {"channels", Command::Channels, 3, {"export|import", "FILE.bin", "CSV"}, 0},
    {"check", Command::Check, 1, {"FILE.bin"}, kJson},
}};

// takesValue decides whether a value is taken from "=VALUE" or from the next argument; an option
// without a value that is given "=VALUE" is refused.
struct OptionSpec {
  std::string_view longName;
  std::string_view shortName;
  bool takesValue;
  unsigned bit;  // 0: common to every command
};

// --help, --version and "--" have bit 0, so they are never checked against a command; "--" makes
// every later argument positional.
constexpr std::array<OptionSpec, 23> kOptions{{
    {"--port", "", true, kPort},
    {"--output", "-o", true, kOutput},
    {"--input", "-i", true, kInput},
    {"--json", "", false, kJson},
    {"--all", "", false, kAll},
    {"--section", "", true, kSection},
    {"--no-wait", "", false, kNoWait},
    {"--no-backup", "", false, kNoBackup},
    {"--band", "", true, kBand},
    {"--show-keys", "", false, kShowKeys},
    {"--terminal-number", "", true, kFleet},
    {"--alias", "", true, kFleet},
    {"--plan", "", true, kFleet},
    {"--report", "", true, kFleet},
    {"--lang", "", true, 0},
    {"--password", "", true, 0},
    {"--password-file", "", true, 0},
    {"--log", "", false, 0},
    {"--ini", "", true, 0},
    {"--code-page", "", true, 0},
    {"--help", "-h", false, 0},
    {"--version", "", false, 0},
    {"--", "", false, 0},
}};

// Linear search by the name with any "=VALUE" already cut off; an empty shortName is skipped, so
// an empty name matches no entry.
const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& o : kOptions)
    if (o.longName == name || (!o.shortName.empty() && o.shortName == name)) return &o;
  return nullptr;
}

const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace

ParseResult ParseArgs(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  ArgError first;  // the first error; reported unless --help or --version was given
  // Later failures are ignored, but parsing goes on, so a --help or --version after a bad option
  // is still seen.
  auto fail = [&](K kind, std::string subject, std::string detail = {}) {
    if (first.kind == K::None) first = {kind, std::move(subject), std::move(detail)};
  };
  std::vector<std::string> usedNames;  // in the order given, for the "not for this command" message
  bool optionsEnd = false;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-", any word not starting with '-', and everything after "--" are positional, so "-"
    // reaches the operands, e.g. as the CSV path that means standard input or output.
    if (optionsEnd || a.size() < 2 || a[0] != '-') {
      if (o.commandName.empty())
        o.commandName = a;
      else
        o.operands.push_back(a);
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    // Only long options split at '=': "--port=/dev/x" gives name "--port" and value "/dev/x",
    // while "-o=x" keeps the whole word as its name and is reported as unknown.
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    const OptionSpec* spec = FindOption(name);
    if (spec == nullptr) {
      fail(K::UnknownOption, name);
      continue;
    }
    if (spec->longName == "--") {
      optionsEnd = true;
      continue;
    }
    // A value option without "=" takes the next argument whatever it looks like, so "-o --json"
    // stores "--json" as the output path.
    if (spec->takesValue && !inlineValue) {
      if (i + 1 >= args.size()) {
        fail(K::MissingValue, std::string(spec->longName));
        continue;
      }
      value = args[++i];
    } else if (!spec->takesValue && inlineValue) {
      fail(K::UnknownOption, a);
      continue;
    }
    // An empty value, from "--port=" or an empty next argument, counts as missing.
    if (spec->takesValue && value.empty()) {
      fail(K::MissingValue, std::string(spec->longName));
      continue;
    }
    // Only command-specific options are recorded, so common ones are never reported as not for
    // this command.
    if (spec->bit != 0) usedNames.emplace_back(spec->longName);
    const std::string_view n = spec->longName;
    if (n == "--port") {
      // A repeated port is flagged but still appended, so the port count checks below see every
      // occurrence.
      if (std::find(o.ports.begin(), o.ports.end(), value) != o.ports.end()) fail(K::DuplicatePort, value);
      o.ports.push_back(value);
    } else if (n == "--output") {
      o.output = value;
    } else if (n == "--input") {
      o.input = value;
    } else if (n == "--section") {
      o.sections.push_back(value);
    } else if (n == "--json") {
      o.json = true;
    } else if (n == "--all") {
      o.all = true;
    } else if (n == "--show-keys") {
      o.showKeys = true;
    } else if (n == "--no-wait") {
      o.noWait = true;
    } else if (n == "--no-backup") {
      o.noBackup = true;
    } else if (n == "--log") {
      o.log = true;
    } else if (n == "--help") {
      o.help = true;
    } else if (n == "--version") {
      o.version = true;
    } else if (n == "--lang") {
      if (value != "0" && value != "1" && value != "2") fail(K::BadLang, value);
      else o.lang = value;
    } else if (n == "--band") {
      if (value != "0" && value != "2" && value != "4") fail(K::BadBand, value);
      else o.band = value;
    } else if (n == "--password") {
      o.password = value;
    } else if (n == "--password-file") {
      o.passwordFile = value;
    } else if (n == "--ini") {
      o.ini = value;
    } else if (n == "--code-page") {
      o.codePage = value;
    } else if (n == "--terminal-number") {
      o.terminalNumber = value;
    } else if (n == "--alias") {
      o.aliasPattern = value;
    } else if (n == "--plan") {
      o.plan = value;
    } else if (n == "--report") {
      o.report = value;
    }
  }

  if (o.help || o.version) return r;  // the usage or the version, whatever else is wrong

  const CommandSpec* cmd = nullptr;
  // The command is looked up only when nothing failed yet; after an earlier error cmd stays null,
  // o.command stays None and the command checks are skipped.
  if (first.kind == K::None) {
    if (o.commandName.empty()) {
      fail(K::NoCommand, "");
    } else if ((cmd = FindCommand(o.commandName)) == nullptr) {
      fail(K::UnknownCommand, o.commandName);
    }
  }
  if (cmd != nullptr) {
    o.command = cmd->command;
    const std::string cname(cmd->name);
    for (const std::string& u : usedNames)
      if ((FindOption(u)->bit & cmd->options) == 0) fail(K::NotForCommand, u, cname);
    // Example: "dump" with no operand has 0 < 1 and names operandNames[0], "FILE.bin"; "diff" with
    // three operands reports operands[2] as the extra one.
    if (o.operands.size() < cmd->operands)
      fail(K::MissingOperand, std::string(cmd->operandNames[o.operands.size()]), cname);
    else if (o.operands.size() > cmd->operands)
      fail(K::ExtraOperand, o.operands[cmd->operands], cname);
    // Because of the else, a plan that conflicts skips the port checks; a plan given alone makes a
    // missing --port acceptable.
    if (o.plan && (!o.ports.empty() || o.terminalNumber || o.aliasPattern)) {
      fail(K::PlanWithPorts, "--plan", cname);
    } else if (cmd->options & kPort) {
      // Only write may take several ports; read and info need exactly one.
      if (o.ports.empty() && !o.plan)
        fail(K::MissingOption, "--port", cname);
      else if (cmd->command != Command::Write && o.ports.size() > 1)
        fail(K::OnePortOnly, "--port", cname);
    }
    if ((cmd->command == Command::Contacts || cmd->command == Command::Channels) && !o.operands.empty() && o.operands[0] != "export" &&
        o.operands[0] != "import")
      fail(K::BadAction, o.operands[0], cname);
    // The subject is the text shown to the user, such as "-o FILE.bin", not an option name from
    // kOptions.
    if ((cmd->options & kOutput) && o.output.empty()) fail(K::MissingOption, "-o FILE.bin", cname);
    if ((cmd->options & kInput) && o.input.empty()) fail(K::MissingOption, "-i FILE.bin", cname);
  }
  r.error = first;
  return r;
}

}  // namespace relvan::cli
