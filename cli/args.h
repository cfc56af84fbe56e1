#pragma once
// The command line of relvan-cli: one command, its operands, and options that may
// stand anywhere (before or after the command, as "--opt VALUE" or "--opt=VALUE").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relvan::cli {

enum class Command { None, Read, Write, Info, Dump, Diff, Modules, Image, Contacts, Channels, Check };

struct Options {
  Command command = Command::None;
  std::string commandName;
  std::vector<std::string> operands;
  std::vector<std::string> ports;
  std::string output;                 // read: -o
  std::string input;                  // write: -i
  std::vector<std::string> sections;  // dump: --section
  bool json = false;
  bool all = false;
  bool showKeys = false;              // dump, diff: encryption key values as they are
  bool noWait = false;
  bool noBackup = false;             // read, write: no automatic backup
  bool log = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> lang;
  std::optional<std::string> password;
  std::optional<std::string> passwordFile;  // --password-file
  std::optional<std::string> ini;
  std::optional<std::string> codePage;
  std::optional<std::string> band;    // image: the band byte of the new settings file
  // write: each radio's own identity
  std::optional<std::string> terminalNumber;  // --terminal-number FIRST
  std::optional<std::string> aliasPattern;    // --alias PATTERN
  std::optional<std::string> plan;            // --plan FILE.csv (ports, numbers, aliases)
  std::optional<std::string> report;          // --report FILE.csv
};

// What is wrong with a command line; rendered in the user's language by the caller.
struct ArgError {
  enum class Kind {
    None,
    NoCommand,
    UnknownCommand,
    UnknownOption,
    MissingValue,
    MissingOperand,
    ExtraOperand,
    NotForCommand,
    MissingOption,
    OnePortOnly,
    DuplicatePort,
    BadLang,
    BadBand,
    BadAction,
    PlanWithPorts,  // --plan names the ports itself
  } kind = Kind::None;
  std::string subject;  // the option, operand or command concerned
  std::string detail;   // the command name, or what is missing
};

struct ParseResult {
  Options options;
  ArgError error;
  bool ok() const { return error.kind == ArgError::Kind::None; }
};

// Parses the arguments after the program name. --help and --version win over every
// other error, so "relvan-cli read --help" prints the usage.
ParseResult ParseArgs(const std::vector<std::string>& args);

}  // namespace relvan::cli
