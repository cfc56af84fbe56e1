/*
 * Runs one parsed command line. Run parses the arguments and resolves the message language, then
 * answers --help and --version first. A parse error or an unknown code page becomes a usage
 * message with exit status 2; otherwise Run dispatches on the command. File commands go through a
 * Session, which bundles the context, options and language and turns a file error into one error
 * line and status 1. Device commands get a copy of the options with the password resolved. After a
 * successful command standard output is flushed, and a failed flush turns the result into failure.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <utility>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/args.h"
#include "cli/device.h"
#include "cli/json_writer.h"
#include "cli/messages.h"
#include "cli/profile.h"
#include "cli/render.h"
#include "model/channel_csv.h"
#include "model/contacts.h"
#include "model/image_check.h"
#include "model/conversions.h"
#include "model/image_file.h"
#include "model/image_layout.h"
#include "model/module_image.h"
#include "model/profile_text.h"
#include "model/scan_lists.h"
#include "model/text_codec.h"

namespace relvan::cli {
namespace {

// Holds references, so it must not outlive the Context and Options given to Run; lang is passed to
// every message function.
struct Session {
  Context& ctx;
  const Options& opt;
  std::string lang;

  // "relvan-cli: PATH: message" on standard error; returns the failure status.
  int FileFailed(const std::string& path, FileError e, const std::string& reason = {}) const {
    ctx.err << "relvan-cli: " << path << ": " << FileErrorMessage(e, lang).text;
    if (!reason.empty()) ctx.err << " (" << reason << ")";
    ctx.err << "\n";
    return kExitFailure;
  }

  // On failure the message is already printed and status is set to 1, so callers just return
  // status.
  bool Load(const std::string& path, SettingsImage& im, int& status) const {
    const FileError e = ReadImageFile(path, im);
    if (e == FileError::None) return true;
    status = FileFailed(path, e);
    return false;
  }

  // Prints the text and the usage hint, and gives status 2, which marks a wrong command line.
  int UsageError(const std::string& text) const {
    ctx.err << "relvan-cli: " << text << "\n" << UsageHint(lang) << "\n";
    return kExitUsage;
  }
};

int Dump(const Session& s) {
  DumpOptions d;
  d.file = s.opt.operands[0];
  d.all = s.opt.all;
  d.showKeys = s.opt.showKeys;
  // Every section name is checked before the file is read; the first unknown one ends the command
  // as a usage error.
  for (const std::string& name : s.opt.sections)
    if (FindSection(name) == nullptr) return s.UsageError(UnknownSectionText(name, s.lang));
  // In file order, each once, however they were given.
  for (const Section& sec : kSections)
    if (std::find(s.opt.sections.begin(), s.opt.sections.end(), sec.name) != s.opt.sections.end())
      d.sections.push_back(&sec);
  auto im = std::make_unique<SettingsImage>();
  int status = kExitOk;
  if (!s.Load(d.file, *im, status)) return status;
  s.ctx.out << (s.opt.json ? DumpJson(*im, d) : DumpText(*im, d));
  return kExitOk;
}

int Diff(const Session& s) {
  const std::string& pa = s.opt.operands[0];
  const std::string& pb = s.opt.operands[1];
  auto a = std::make_unique<SettingsImage>();
  auto b = std::make_unique<SettingsImage>();
  int status = kExitOk;
  // If the first file fails, the second is never read, so only one error line is printed.
  if (!s.Load(pa, *a, status) || !s.Load(pb, *b, status)) return status;
  s.ctx.out << (s.opt.json ? DiffJson(*a, *b, pa, pb, s.opt.showKeys) : DiffText(*a, *b, s.opt.showKeys));
  return kExitOk;
}

// Example: dir "out" and slot 3 give "out/slot3.bin".
std::string SlotPath(const std::string& dir, int slot) {
  return (std::filesystem::path(dir) / ("slot" + std::to_string(slot) + ".bin")).string();
}

int Modules(const Session& s) {
  const std::string& file = s.opt.operands[0];
  const std::string& dir = s.opt.operands[1];
  auto im = std::make_unique<SettingsImage>();
  int status = kExitOk;
  if (!s.Load(file, *im, status)) return status;
  std::error_code ec;
  // The creation error is ignored: only whether a directory exists afterwards counts, so an
  // existing directory is fine and a plain file in its place gives a Create error.
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) return s.FileFailed(dir, FileError::Create);
  ModuleSet modules;
  // The conversion counts come from the file itself, as ContextForFile derives them.
  ImageToModules(*im, ContextForFile(*im), modules);
  // Only the write slots are stored, each atomically; the first failure ends the command and
  // leaves the slots already written in place.
  for (int slot : kWriteSlots) {
    const ConstModuleImage m = std::as_const(modules).slot(slot);
    const std::string path = SlotPath(dir, slot);
    if (const FileError e = WriteFileAtomically(path, m.data(), m.size()); e != FileError::None)
      return s.FileFailed(path, e);
  }
  return kExitOk;
}

int Image(const Session& s) {
  const std::string& dir = s.opt.operands[0];
  const std::string& file = s.opt.operands[1];
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return s.FileFailed(dir, FileError::Open);
  ModuleSet modules;
  // Only the read slots are loaded; a slot whose file is absent keeps the module as ModuleSet left
  // it.
  for (int slot : kReadSlots) {
    const std::string path = SlotPath(dir, slot);
    std::string reason;
    const FileError e = ReadModuleFile(path, modules.slot(slot), &reason);
    if (e == FileError::None) continue;
    // A slot that is not there counts as zeros; one that is there but cannot be
    // reached (a dangling link, a loop of links, no permission) is an error.
    if (e == FileError::Open && reason.empty()) {
      std::error_code lec;
      // If not even a link exists at the path, the slot is simply absent; an entry that does exist
      // here is a link whose target is gone.
      if (!std::filesystem::exists(std::filesystem::symlink_status(path, lec))) continue;
      reason = "link to a missing file";
    }
    return s.FileFailed(path, e, reason);
  }
  auto im = std::make_unique<SettingsImage>();
  // The parser allows only "0", "2" or "4" for --band, so stoi gets a digit; without --band the
  // band code is 0.
  im->setBandCode(uint8_t(std::stoi(s.opt.band.value_or("0"))));
  // A fresh context, unlike Modules, which derives one from the settings file.
  ConversionContext ctx;
  ModulesToImage(modules, *im, ctx, s.lang);
  if (const FileError e = WriteImageFile(file, *im); e != FileError::None) return s.FileFailed(file, e);
  return kExitOk;
}

// A table to and from CSV: the export text, and an import that changes the image
// only when it returns no refused lines.
struct CsvTable {
  std::function<std::string(const SettingsImage&)> exportCsv;
  std::function<std::vector<std::string>(SettingsImage&, std::string_view text)> importCsv;
};

// "-" stands for standard input and standard output.
int CsvCommand(const Session& s, const CsvTable& table) {
  const std::string& action = s.opt.operands[0];
  const std::string& file = s.opt.operands[1];
  const std::string& csvPath = s.opt.operands[2];
  auto im = std::make_unique<SettingsImage>();
  int status = kExitOk;
  if (!s.Load(file, *im, status)) return status;
  // Export never changes the settings file; only import writes it back.
  if (action == "export") {
    const std::string text = table.exportCsv(*im);
    if (csvPath == "-") {
      s.ctx.out << text;
      return kExitOk;
    }
    if (const FileError e = WriteFileAtomically(csvPath, text.data(), text.size()); e != FileError::None)
      return s.FileFailed(csvPath, e);
    return kExitOk;
  }
  std::string text;
  if (csvPath == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(csvPath, std::ios::binary);
    if (!in) return s.FileFailed(csvPath, FileError::Open);
    std::ostringstream buf;
    buf << in.rdbuf();
    // Only a hard read error on the file counts; an empty CSV file reaches the import as empty
    // text.
    if (in.bad()) return s.FileFailed(csvPath, FileError::Read);
    text = buf.str();
  }
  // The import changes the image in memory; the file is rewritten only when nothing was refused.
  const std::vector<std::string> refused = table.importCsv(*im, text);
  if (!refused.empty()) {
    // Every refused line is named; the settings file stays as it was.
    for (const std::string& line : refused) s.ctx.err << "relvan-cli: " << csvPath << ": " << line << "\n";
    return kExitFailure;
  }
  // Written back to the same path the image was loaded from.
  if (const FileError e = WriteImageFile(file, *im); e != FileError::None) return s.FileFailed(file, e);
  return kExitOk;
}

int ContactsCommand(const Session& s) {
  // The lambda captures the session by reference and runs only inside CsvCommand, while the
  // session is alive.
  return CsvCommand(s, {contacts::ExportCsv, [&](SettingsImage& im, std::string_view text) {
                          std::vector<std::string> refused;
                          for (const contacts::ImportIssue& i : contacts::ImportCsv(im, text, s.lang).issues)
                            refused.push_back(contacts::IssueText(i, s.lang == "0"));
                          return refused;
                        }});
}

int ChannelsCommand(const Session& s) {
  return CsvCommand(s, {channel_csv::ExportCsv, [&](SettingsImage& im, std::string_view text) {
                          std::vector<std::string> refused;
                          for (const channel_csv::Issue& i : channel_csv::ImportCsv(im, text).issues)
                            refused.push_back(channel_csv::IssueText(i, s.lang));
                          return refused;
                        }});
}

// Exit status 1 when the file holds an error; warnings alone pass.
int CheckCommand(const Session& s) {
  auto im = std::make_unique<SettingsImage>();
  int status = kExitOk;
  if (!s.Load(s.opt.operands[0], *im, status)) return status;
  const std::vector<Finding> findings = CheckImage(*im);
  if (s.opt.json) {
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    w.Key("format");
    w.String("relvan-check");
    w.Key("findings");
    w.BeginArray();
    for (const Finding& f : findings) {
      w.BeginObject(true);
      w.Key("severity");
      w.String(f.severity == Finding::Severity::Error ? "error" : "warning");
      w.Key("place");
      w.String(PlaceText(f));
      w.Key("section");
      w.String(f.section);
      w.Key("record");
      // A finding without a record number is written as JSON null.
      if (f.record) w.Number(*f.record);
      else w.Null();
      w.Key("field");
      w.String(f.field);
      w.Key("value");
      w.String(f.value);
      w.Key("message");
      w.String(FindingText(f, s.lang));
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    s.ctx.out << out << "\n";
  } else {
    for (const Finding& f : findings) s.ctx.out << FindingText(f, s.lang) << "\n";
  }
  // Findings are printed either way; only an error-severity finding makes the exit status 1.
  return HasErrors(findings) ? kExitFailure : kExitOk;
}

// The radio's password: --password, else the first line of --password-file, else
// $RELVAN_PASSWORD; nothing: asked on the terminal when the radio wants one. The file
// must be a regular file that only its owner may read or change.
bool ResolvePassword(const Session& s, std::optional<std::string>& password, int& status) {
  if (s.opt.password) {
    password = s.opt.password;
    return true;
  }
  if (const auto& path = s.opt.passwordFile) {
    const SmallFile f = ReadSmallFile(*path);
    if (f.status != SmallFileStatus::Ok) {
      status = s.FileFailed(*path, FileError::Open, SmallFileReason(f));
      return false;
    }
    struct stat st;
    // Any group or other permission bit rejects the file: mode 0644 is refused, 0600 passes.
    if (::stat(path->c_str(), &st) != 0 || (st.st_mode & 077) != 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
      s.ctx.err << "relvan-cli: " << *path << ": " << PasswordFileOpenText(mode, s.lang) << "\n";
      status = kExitFailure;
      return false;
    }
    // Only the first line counts, and a trailing CR from a CRLF file is dropped, so "secret\r\n"
    // gives "secret".
    std::string line = f.content.substr(0, f.content.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      s.ctx.err << "relvan-cli: " << *path << ": " << PasswordFileEmptyText(s.lang) << "\n";
      status = kExitFailure;
      return false;
    }
    password = line;
    return true;
  }
  // An empty variable counts as unset; with no source at all the password stays unset and the call
  // still succeeds.
  if (const char* env = std::getenv("RELVAN_PASSWORD"); env != nullptr && *env != '\0') password = env;
  return true;
}

}  // namespace

ConversionContext ContextForFile(const SettingsImage& image) {
  ConversionContext ctx;
  CountListsFromImage(image, ctx);
  ctx.validScanListCount = int32_t(scan::LastListWithMembers(image));
  return ctx;
}

FileError ReadModuleFile(const std::string& path, std::span<uint8_t> module, std::string* reason) {
  // Only a regular file, and no more of it than the module takes.
  const SmallFile f = ReadSmallFile(path, module.size());
  // A TooLarge file goes on to the size check below, like one read whole.
  switch (f.status) {
    case SmallFileStatus::Ok:
    case SmallFileStatus::TooLarge:
      break;
    case SmallFileStatus::Missing:
      // A dangling link or a missing folder on the way: the slot file is not there.
      if (reason != nullptr && f.error != ENOENT) *reason = SmallFileReason(f);
      return FileError::Open;
    case SmallFileStatus::NotRegular:
    case SmallFileStatus::Unreadable:
      if (reason != nullptr) *reason = SmallFileReason(f);
      return FileError::Open;
  }
  // A shorter file is a Read error, and the module is left as it was, because the copy comes only
  // after this check.
  if (f.content.size() != module.size()) return FileError::Read;
  std::copy(f.content.begin(), f.content.end(), module.begin());
  return FileError::None;
}

std::string DefaultIniPath(const std::string& exeFolder) {
  // The window's choice: next to the executable when that folder is writable, else
  // the per-user configuration folder.
  const std::string local = exeFolder + "DeviroZered.ini";
  // Per Context, exeFolder ends in "/", so plain concatenation gives the file path.
  if (::access(exeFolder.c_str(), W_OK) == 0) return local;
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x != '\0')
    config = x;
  else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0')
    config = std::string(h) + "/.config";
  // With neither XDG_CONFIG_HOME nor HOME set, the path next to the executable is used even though
  // that folder is not writable.
  return config.empty() ? local : config + "/Relvan/DeviroZered.ini";
}

int Run(const std::vector<std::string>& args, Context& ctx) {
  const ParseResult parsed = ParseArgs(args);
  const Options& o = parsed.options;
  // The language is resolved before anything else, from --lang or the ini file, so even the usage
  // error below is in the user's language.
  Session s{ctx, o, ResolveLanguage(o.lang ? &*o.lang : nullptr, o.ini ? *o.ini : DefaultIniPath(ctx.exeFolder))};

  if (o.help) {
    ctx.out << UsageText();
    return kExitOk;
  }
  if (o.version) {
    ctx.out << "relvan-cli 1.1.32\n";
    return kExitOk;
  }
  if (!parsed.ok()) return s.UsageError(ArgErrorText(parsed.error, s.lang));
  // The code page is set before any command runs; a name SetCodePage rejects is a usage error.
  if (o.codePage && !SetCodePage(*o.codePage)) return s.UsageError(UnknownCodePageText(*o.codePage, s.lang));

  int status = kExitUsage;  // stays: the parser names a command or an error
  // A copy, so the parsed options stay as given while this one's password may be filled from the
  // file or the environment.
  Options device = o;  // the device commands' options, with the password resolved
  // Only the device commands need a password; for file commands a bad password file is never
  // opened.
  if (o.command == Command::Read || o.command == Command::Write || o.command == Command::Info) {
    if (!ResolvePassword(s, device.password, status)) return status;
  }
  switch (o.command) {
    case Command::Dump: status = Dump(s); break;
    case Command::Diff: status = Diff(s); break;
    case Command::Modules: status = Modules(s); break;
    case Command::Image: status = Image(s); break;
    case Command::Contacts: status = ContactsCommand(s); break;
    case Command::Channels: status = ChannelsCommand(s); break;
    case Command::Check: status = CheckCommand(s); break;
    case Command::Read: status = ReadCommand(DeviceRun{ctx, device, s.lang}); break;
    case Command::Write: status = WriteCommand(DeviceRun{ctx, device, s.lang}); break;
    case Command::Info: status = InfoCommand(DeviceRun{ctx, device, s.lang}); break;
    case Command::None: break;
  }
  // A dump sent to a full disk or a closed pipe is not a success.
  if (status == kExitOk && !ctx.out.flush()) {
    ctx.err << "relvan-cli: standard output: " << FileErrorMessage(FileError::Write, s.lang).text << "\n";
    return kExitFailure;
  }
  return status;
}

}  // namespace relvan::cli
