/*
 * A RadioJob owns a run folder, a LinkDriver and the procedure. Begin starts the driver, and the
 * driver's finished signal reaches AfterRun through a zero timer. AfterRun starts the procedure
 * again when a restart is pending, or else ends the job. End stamps the time, drops the folder and
 * calls done once. MakeRadioWrite gives the job its image copy with the radio's identity, plus a
 * WriteProcedure with an optional backup before sending. WriteResult turns the finished job into
 * one report line.
 */
#include "io/radio_job.h"

#include <QTimer>
#include <ctime>
#include <utility>

#include "link/link_texts.h"
#include "link/procedure_texts.h"
#include "link/write_procedure.h"
#include "model/identity.h"

namespace relvan {
namespace {

QString PortName(const std::string& port) { return QString::fromUtf8(port.data(), qsizetype(port.size())); }

}  // namespace

std::string LocalTimeText(std::chrono::system_clock::time_point t, const char* format) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  // localtime_r fills the caller's tm rather than a shared static one.
  localtime_r(&tt, &tm);
  char buf[64];
  // strftime returns the characters written, or 0 when they do not fit, which gives an empty
  // string; the report's format gives 19 characters.
  return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

RadioJob::RadioJob(LinkUi& ui, std::string port, const Setup& setup)
    : ui_(ui),
      port_(std::move(port)),
      lang_(setup.lang),
      folder_(MakeTransferRunFolder(setup.folderPrefix)),
      driver_(ui, LinkSettings{setup.lang, setup.log, {}}, setup.clock) {
  // The driver is the connection's context, so the handler goes with the driver.
  QObject::connect(&driver_, &LinkDriver::finished, &driver_, [this](Outcome) {
    // The driver is still inside its run: what follows comes after it.
    QTimer::singleShot(0, &driver_, [this] { AfterRun(); });
  });
}

RadioJob::~RadioJob() = default;

ModuleFilePaths RadioJob::files() const { return ModuleFilePaths{folder_ ? folder_->path() : std::string()}; }

const std::optional<DeviceInfo>& RadioJob::deviceInfo() const {
  static const std::optional<DeviceInfo> kNone;
  // A static empty value lets a reference be returned before any procedure exists.
  return procedure_ ? procedure_->deviceInfo() : kNone;
}

void RadioJob::Begin(std::unique_ptr<DeviceProcedure> procedure, std::function<void()> done) {
  procedure_ = std::move(procedure);
  done_ = std::move(done);
  // Without a folder the job ends through the event loop, so done never runs inside Begin.
  if (!folder_ || folder_->path().empty()) {
    const std::string why = folder_ ? folder_->error() : std::string();
    ui_.ShowMessage(MessageBox{linktext::TransferFolderFailed(lang_, why), "", Icon::Error}, [] {});
    QTimer::singleShot(0, &driver_, [this] { End(); });
    return;
  }
  // A port that does not open ends the job the same deferred way.
  if (!driver_.Start(*procedure_, PortName(port_))) QTimer::singleShot(0, &driver_, [this] { End(); });
}

void RadioJob::AfterRun() {
  // Nothing is done while the driver is running.
  if (driver_.running()) return;
  // The radio asked for its password: the port was closed around it; go on anew.
  if (procedure_->restartPending() && driver_.Start(*procedure_, PortName(port_))) return;
  End();
}

void RadioJob::End() {
  endedAt_ = std::chrono::system_clock::now();
  folder_.reset();  // the transfer files are of no use once the run is over
  // done_ is cleared before it is called, so a second End calls nothing.
  if (done_) std::exchange(done_, nullptr)();
}

FleetResult RadioJob::WriteResult(const std::string& failure) const {
  FleetResult r;
  r.port = port_;
  r.terminalNumber = image.u32(ident::kTerminalNumber);
  r.alias = image.text(ident::kTerminalAlias, ident::kTextWidth);
  if (const std::optional<DeviceInfo>& info = deviceInfo()) {
    // The band is given only when the radio reported a band code.
    if (info->bandCode) r.band = rwtext::BandRangeText(std::to_string(*info->bandCode));
    r.software = DeviceVersionText(info->software);
  }
  r.result = succeeded() ? "ok" : "failed";
  // A failed run with the failure "timeout" reports "failed: timeout".
  if (!succeeded() && !failure.empty()) r.result += ": " + failure;
  if (endedAt_) r.time = LocalTimeText(*endedAt_, "%Y-%m-%dT%H:%M:%S");
  return r;
}

BackupResult KeepRadioBackup(const std::string& folder, std::string_view port, BackupKind kind,
                             const SettingsImage& image, std::string_view software) {
  return SaveBackup(folder, NewBackupInfo(port, kind, image.bandCode(), software, std::chrono::system_clock::now()),
                    image);
}

std::unique_ptr<DeviceProcedure> MakeRadioWrite(RadioJob& job, const SettingsImage& image, const RadioIdentity& radio,
                                                RadioWriteSetup setup) {
  job.image = image;  // each radio converts its own copy (a write changes one byte of it)
  // The identity is applied only to the job's copy; the caller's image stays as it was.
  ApplyIdentity(job.image, radio);
  WriteOptions options;
  // Only the three list counts are copied into the context the write uses.
  options.listCounts = [counts = setup.counts](ConversionContext& c) {
    c.digitalChannelCount = counts.digitalChannelCount;
    c.zoneCount = counts.zoneCount;
    c.validScanListCount = counts.validScanListCount;
  };
  options.runOut = setup.runOut;
  // With a folder, the image about to be sent is kept as a backup, and the result goes to backedUp
  // when that is set.
  if (!setup.backupFolder.empty())
    options.beforeSend = [folder = std::move(setup.backupFolder), told = std::move(setup.backedUp),
                          port = job.port()](const SettingsImage& sent, const DeviceInfo& info) {
      const BackupResult r = KeepRadioBackup(folder, port, BackupKind::Write, sent, info.software);
      if (told) told(r);
    };
  // The write runs on the job's image, modules, context and transfer files.
  return std::make_unique<WriteProcedure>(job.image, job.modules, job.context, job.files(), std::move(options));
}

}  // namespace relvan
