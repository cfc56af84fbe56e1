#include "cli/cli.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "cli/args.h"
#include "cli/messages.h"
#include "cli/profile.h"
#include "cli/render.h"
#include "model/image_file.h"
#include "model/image_layout.h"
#include "model/text_codec.h"

namespace relvan::cli {
namespace {

struct Session {
  Context& ctx;
  const Options& opt;
  std::string lang;

  // "relvan-cli: PATH: message" on standard error; returns the failure status.
  int FileFailed(const std::string& path, FileError e) const {
    ctx.err << "relvan-cli: " << path << ": " << FileErrorMessage(e, lang).text << "\n";
    return kExitFailure;
  }

  bool Load(const std::string& path, SettingsImage& im, int& status) const {
    const FileError e = ReadImageFile(path, im);
    if (e == FileError::None) return true;
    status = FileFailed(path, e);
    return false;
  }

  int UsageError(const std::string& text) const {
    ctx.err << "relvan-cli: " << text << "\n" << UsageHint(lang) << "\n";
    return kExitUsage;
  }
};

int Dump(const Session& s) {
  DumpOptions d;
  d.file = s.opt.operands[0];
  d.all = s.opt.all;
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
  if (!s.Load(pa, *a, status) || !s.Load(pb, *b, status)) return status;
  s.ctx.out << (s.opt.json ? DiffJson(*a, *b, pa, pb) : DiffText(*a, *b));
  return kExitOk;
}

}  // namespace

std::string DefaultIniPath(const std::string& exeFolder) {
  namespace fs = std::filesystem;
  const std::string local = exeFolder + "DeviroZered.ini";
  std::error_code ec;
  if (fs::exists(local, ec)) return local;
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x != '\0')
    config = x;
  else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0')
    config = std::string(h) + "/.config";
  if (!config.empty()) {
    const std::string user = config + "/Relvan/DeviroZered.ini";
    if (fs::exists(user, ec)) return user;
  }
  return local;
}

int Run(const std::vector<std::string>& args, Context& ctx) {
  const ParseResult parsed = ParseArgs(args);
  const Options& o = parsed.options;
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
  if (o.codePage && !SetCodePage(*o.codePage)) return s.UsageError(UnknownCodePageText(*o.codePage, s.lang));

  switch (o.command) {
    case Command::Dump:
      return Dump(s);
    case Command::Diff:
      return Diff(s);
    case Command::Read:
    case Command::Write:
    case Command::Info:
    case Command::Modules:
    case Command::Image:
    case Command::None:
      break;
  }
  ctx.err << "relvan-cli: " << NotBuiltText(s.lang) << "\n";
  return kExitFailure;
}

}  // namespace relvan::cli
