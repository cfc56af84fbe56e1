#include "cli/device.h"

#include <stdlib.h>

#include <QDir>
#include <QEventLoop>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <ostream>
#include <utility>
#include <vector>

#include "cli/messages.h"
#include "cli/profile.h"
#include "cli/progress.h"
#include "io/link_paths.h"
#include "io/radio_job.h"
#include "link/procedure_texts.h"
#include "link/read_procedure.h"
#include "model/backup.h"
#include "model/fleet_plan.h"
#include "model/lang.h"
#include "model/profile_text.h"
#include "model/image_file.h"

namespace relvan::cli {
namespace {

namespace fs = std::filesystem;

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// One port and its run (io/radio_job.h), with the window around the link as the
// command line shows it: progress and messages on standard error, the password from
// --password or the terminal.
class PortJob : public LinkUi {
 public:
  PortJob(const DeviceRun& run, Progress& progress, size_t index, std::string port)
      : run_(run),
        progress_(progress),
        index_(index),
        job(*this, std::move(port), RadioJob::Setup{run.lang, run.opt.log, nullptr, kCliRunPrefix}) {}

  // The last message shown, for the summary line.
  const std::string& lastMessage() const { return lastMessage_; }

  // ---- LinkUi
  void ShowStatus(const QString& text) override { progress_.Status(index_, S(text)); }
  void ShowHelp(const QString& title, const QString&) override { progress_.Status(index_, S(title)); }
  void SetProgressRange(int max) override { progress_.Range(index_, max); }
  void SetProgressPos(int pos) override { progress_.Pos(index_, pos); }
  void ShowMessage(const MessageBox& box, std::function<void()> closed) override {
    lastMessage_ = box.text;
    progress_.Message(index_, box.text);
    closed();
  }
  void AskPassword(std::function<void(std::optional<QString>)> answered) override {
    if (run_.opt.password) {
      answered(Q(*run_.opt.password));
      return;
    }
    std::optional<std::string> typed;
    if (run_.ctx.askPassword) {
      progress_.Finish();
      typed = run_.ctx.askPassword(job.port() + ": " + std::string(run_.lang == "0" ? "密码: " : "Password: "));
    }
    // Without a password the procedure ends as when the dialog is closed.
    answered(typed ? std::optional<QString>(Q(*typed)) : std::nullopt);
  }

 private:
  const DeviceRun& run_;
  Progress& progress_;
  size_t index_;
  std::string lastMessage_;

 public:
  RadioJob job;  // after what the LinkUi calls use
};

using Jobs = std::vector<std::unique_ptr<PortJob>>;

// The folder of the automatic backups; empty when they are off (--no-backup, or
// "AutoBackup" = 0 in DeviroZered.ini). Backups past their age go on the way.
std::string BackupFolder(const DeviceRun& run) {
  if (run.opt.noBackup) return {};
  const std::string ini = run.opt.ini ? *run.opt.ini : DefaultIniPath(run.ctx.exeFolder);
  if (!BackupEnabledByProfile(ReadProfileText(ini, "ProductInfo", "AutoBackup"))) return {};
  const std::string folder = S(DefaultBackupFolder());
  PruneBackups(folder, LocalStamp(std::chrono::system_clock::now()));
  return folder;
}

Jobs MakeJobs(const DeviceRun& run, Progress& progress) {
  // The log makes its day folders one level at a time below its root, so the root
  // itself must exist (in a fresh home it does not).
  if (run.opt.log) QDir().mkpath(DefaultLogRoot());
  Jobs jobs;
  for (size_t i = 0; i < run.opt.ports.size(); ++i)
    jobs.push_back(std::make_unique<PortJob>(run, progress, i, run.opt.ports[i]));
  return jobs;
}

// Starts every job with the procedure `make` gives it and runs the event loop until
// all of them have ended.
void RunAll(Jobs& jobs, const std::function<std::unique_ptr<DeviceProcedure>(RadioJob&)>& make) {
  QEventLoop loop;
  size_t left = jobs.size();
  for (auto& j : jobs)
    j->job.Begin(make(j->job), [&] {
      if (--left == 0) loop.quit();
    });
  if (left > 0) loop.exec();
}

}  // namespace

int ReadCommand(const DeviceRun& run) {
  // An output that cannot be written would only be found after the whole read.
  if (CheckWritable(run.opt.output) != FileError::None) {
    run.ctx.err << "relvan-cli: " << run.opt.output << ": " << FileErrorMessage(FileError::Create, run.lang).text
                << "\n";
    return kExitFailure;
  }
  const std::string backups = BackupFolder(run);
  Progress progress(run.ctx.err, run.ctx.errIsTerminal, run.opt.ports);
  Jobs jobs = MakeJobs(run, progress);
  RunAll(jobs, [](RadioJob& j) {
    return std::make_unique<ReadProcedure>(j.image, j.modules, j.context, j.files());
  });
  progress.Finish();
  const RadioJob& job = jobs.front()->job;
  if (!job.succeeded()) return kExitFailure;
  if (!backups.empty()) {
    const std::optional<DeviceInfo>& info = job.deviceInfo();
    const BackupResult r =
        KeepRadioBackup(backups, job.port(), BackupKind::Read, job.image, info ? info->software : "");
    if (!r.ok) run.ctx.err << "relvan-cli: " << BackupFailedText(run.lang, r.error) << "\n";
  }
  // Only a complete read reaches the file, and it replaces the old one at once.
  if (const FileError e = WriteImageFile(run.opt.output, job.image); e != FileError::None) {
    run.ctx.err << "relvan-cli: " << run.opt.output << ": " << FileErrorMessage(e, run.lang).text << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

namespace {

// The radios of a write and what each receives: the --port options with the file's own
// identity, or each radio's own from --terminal-number/--alias or --plan. Checked whole
// before any radio is contacted; nullopt (with the problems on standard error) when
// anything is wrong, `status` then says how the command ends.
std::optional<std::vector<RadioIdentity>> WritePlan(const DeviceRun& run, int& status) {
  const Options& o = run.opt;
  PlanResult plan;
  std::string source = "relvan-cli";
  if (o.plan) {
    // A plan of a thousand radios is far below a megabyte.
    const SmallFile f = ReadSmallFile(*o.plan, size_t(1) << 20);
    if (f.status != SmallFileStatus::Ok) {
      run.ctx.err << "relvan-cli: " << *o.plan << ": " << FileErrorMessage(FileError::Open, run.lang).text << " ("
                  << SmallFileReason(f) << ")\n";
      status = kExitFailure;
      return std::nullopt;
    }
    plan = PlanFromCsv(f.content);
    source += ": " + *o.plan;
    status = kExitFailure;
  } else {
    plan = PlanFromOptions(o.ports, o.terminalNumber, o.aliasPattern);
    status = kExitUsage;
  }
  if (!plan.ok()) {
    for (const PlanProblem& p : plan.problems) run.ctx.err << source << ": " << PlanProblemText(p, run.lang) << "\n";
    return std::nullopt;
  }
  return plan.radios;
}

// Where the report of a fleet write goes: --report, else beside the settings file.
std::string ReportPath(const Options& o, std::chrono::system_clock::time_point started) {
  if (o.report) return *o.report;
  const fs::path in(o.input);
  return (in.parent_path() / (in.stem().string() + "_fleet_" + LocalTimeText(started, "%Y-%m-%d_%H%M%S") + ".csv"))
      .string();
}

}  // namespace

int WriteCommand(const DeviceRun& run) {
  int planStatus = kExitOk;
  const std::optional<std::vector<RadioIdentity>> radios = WritePlan(run, planStatus);
  if (!radios) return planStatus;
  const bool fleet = run.opt.plan || run.opt.terminalNumber || run.opt.aliasPattern;
  const auto started = std::chrono::system_clock::now();

  auto file = std::make_unique<SettingsImage>();
  if (const FileError e = ReadImageFile(run.opt.input, *file); e != FileError::None) {
    run.ctx.err << "relvan-cli: " << run.opt.input << ": " << FileErrorMessage(e, run.lang).text << "\n";
    return kExitFailure;
  }
  std::vector<std::string> ports;
  for (const RadioIdentity& r : *radios) ports.push_back(r.port);
  Options perPort = run.opt;
  perPort.ports = ports;
  const DeviceRun portRun{run.ctx, perPort, run.lang};
  Progress progress(run.ctx.err, run.ctx.errIsTerminal, ports);
  Jobs jobs = MakeJobs(portRun, progress);
  size_t next = 0;
  RadioWriteSetup setup;
  setup.counts = ContextForFile(*file);
  setup.runOut = !run.opt.noWait;
  setup.backupFolder = BackupFolder(run);
  bool backupFailureReported = false;
  RunAll(jobs, [&](RadioJob& j) {
    const size_t index = next++;  // this job's place in `ports` (a plan names its own ports)
    RadioWriteSetup own = setup;
    own.backedUp = [&, index](const BackupResult& r) {
      if (r.ok || backupFailureReported) return;
      backupFailureReported = true;  // once, not once per port
      progress.Message(index, BackupFailedText(run.lang, r.error));
    };
    return MakeRadioWrite(j, *file, (*radios)[index], std::move(own));
  });
  progress.Finish();
  bool all = true;
  std::vector<FleetResult> report;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const PortJob& job = *jobs[i];
    const FleetResult line = job.job.WriteResult(job.lastMessage());
    run.ctx.out << line.port << ": " << line.result;
    if (const std::string id = IdentityText((*radios)[i], run.lang); !id.empty()) run.ctx.out << " (" << id << ")";
    run.ctx.out << "\n";
    all = all && job.job.succeeded();
    report.push_back(line);
  }
  if (fleet || run.opt.report) {
    const std::string path = ReportPath(run.opt, started);
    const std::string text = FleetReportCsv(report);
    if (const FileError e = WriteFileAtomically(path, text.data(), text.size()); e != FileError::None) {
      run.ctx.err << "relvan-cli: " << path << ": " << FileErrorMessage(e, run.lang).text << "\n";
      return kExitFailure;
    }
    run.ctx.err << "relvan-cli: " << RuleC(run.lang, "报告: ", "report: ") << path << "\n";
  }
  return all ? kExitOk : kExitFailure;
}

int InfoCommand(const DeviceRun& run) {
  Progress progress(run.ctx.err, run.ctx.errIsTerminal, run.opt.ports);
  Jobs jobs = MakeJobs(run, progress);
  RunAll(jobs, [](RadioJob&) { return std::make_unique<DeviceQuery>(); });
  progress.Finish();
  const RadioJob& job = jobs.front()->job;
  if (const auto& info = job.deviceInfo()) {
    std::string band = info->bandCode ? rwtext::BandRangeText(std::to_string(*info->bandCode)) : "";
    if (band.empty()) band = "unknown (" + DeviceVersionText(std::string(1, info->bandChar)) + ")";
    run.ctx.out << "band: " << band << "\n"
                << "hardware: " << DeviceVersionText(info->hardware) << "\n"
                << "software: " << DeviceVersionText(info->software) << "\n";
  }
  return job.succeeded() ? kExitOk : kExitFailure;
}

}  // namespace relvan::cli
