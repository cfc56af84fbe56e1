#include "io/fleet_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

#include "io/link_driver.h"
#include "link/procedure_base.h"
#include "link/procedure_texts.h"
#include "link/write_procedure.h"
#include "model/backup.h"
#include "model/identity.h"
#include "model/module_image.h"

namespace relvan {

// One radio's run: its copy of the image, its modules, its transfer folder (private
// to the user: mkdtemp makes it 0700) and its driver.
class FleetWriter::Job : public LinkUi {
 public:
  Job(FleetWriter& owner, size_t row)
      : owner_(owner),
        row_(row),
        driver_(*this, LinkSettings{owner.setup_.lang, owner.setup_.log, {}}, owner.setup_.clock) {
    QObject::connect(&driver_, &LinkDriver::finished, &driver_, [this](Outcome) {
      // The driver is still inside its run: what follows comes after it.
      QTimer::singleShot(0, &driver_, [this] { AfterRun(); });
    });
  }

  void Begin(const SettingsImage& image, const ConversionContext& counts) {
    image_ = std::make_unique<SettingsImage>(image);
    ApplyIdentity(*image_, Row().radio);
    Row().sentAsGiven = *image_ == image;
    Row().sentNumber = image_->u32(ident::kTerminalNumber);
    Row().sentAlias = image_->text(ident::kTerminalAlias, ident::kTextWidth);
    WriteOptions options;
    options.listCounts = [counts](ConversionContext& c) {
      c.digitalChannelCount = counts.digitalChannelCount;
      c.zoneCount = counts.zoneCount;
      c.validScanListCount = counts.validScanListCount;
    };
    options.runOut = owner_.setup_.runOut;
    if (!owner_.setup_.backupFolder.empty())
      options.beforeSend = [this](const SettingsImage& sent, const DeviceInfo& info) {
        owner_.KeepBackup(row_, sent, info);
      };
    const std::string folder = folder_.isValid() ? QFile::encodeName(folder_.path()).toStdString() + "/" : "";
    procedure_ = std::make_unique<WriteProcedure>(*image_, *modules_, context_, ModuleFilePaths{folder},
                                                  std::move(options));
    if (!folder_.isValid()) {
      Fail(owner_.setup_.lang == "0" ? QStringLiteral("无法创建临时文件夹")
                                     : QStringLiteral("A temporary folder cannot be created"));
      return;
    }
    if (!driver_.Start(*procedure_, QString::fromStdString(Row().radio.port)))
      QTimer::singleShot(0, &driver_, [this] { End(); });
  }

  // ---- LinkUi
  void ShowStatus(const QString& text) override { Update([&](auto& r) { r.status = text; }); }
  void ShowHelp(const QString& title, const QString&) override { Update([&](auto& r) { r.status = title; }); }
  void SetProgressRange(int max) override { Update([&](auto& r) { r.progressMax = max; }); }
  void SetProgressPos(int pos) override { Update([&](auto& r) { r.progress = pos; }); }
  void ShowMessage(const MessageBox& box, std::function<void()> closed) override {
    Update([&](auto& r) { r.status = QString::fromStdString(box.text); });
    closed();
  }
  void AskPassword(std::function<void(std::optional<QString>)> answered) override {
    const auto& ask = owner_.setup_.askPassword;
    answered(ask ? ask(QString::fromStdString(Row().radio.port)) : std::nullopt);
  }

 private:
  FleetWriter::Row& Row() { return owner_.rows_[row_]; }
  template <typename F>
  void Update(F change) {
    change(Row());
    emit owner_.rowChanged(int(row_));
  }

  void AfterRun() {
    if (driver_.running()) return;
    // The radio asked for its password: the port was closed around it; go on anew.
    if (procedure_->restartPending() && driver_.Start(*procedure_, QString::fromStdString(Row().radio.port))) return;
    End();
  }
  void Fail(const QString& why) {
    Update([&](auto& r) { r.status = why; });
    QTimer::singleShot(0, &driver_, [this] { End(); });
  }
  void End() {
    const bool ok = procedure_ && procedure_->succeeded();
    Update([&](auto& r) {
      r.state = ok ? Row::State::Succeeded : Row::State::Failed;
      r.ended = QDateTime::currentDateTime();
      if (procedure_ && procedure_->deviceInfo()) {
        const DeviceInfo& info = *procedure_->deviceInfo();
        r.band = info.bandCode ? rwtext::BandRangeText(std::to_string(*info.bandCode)) : "";
        r.software = DeviceVersionText(info.software);
      }
    });
    owner_.RowEnded(row_);
  }

  FleetWriter& owner_;
  size_t row_;
  QTemporaryDir folder_;
  std::unique_ptr<SettingsImage> image_;
  std::unique_ptr<ModuleSet> modules_ = std::make_unique<ModuleSet>();
  ConversionContext context_;
  std::unique_ptr<WriteProcedure> procedure_;
  LinkDriver driver_;
};

FleetWriter::FleetWriter(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {}

FleetWriter::~FleetWriter() = default;

bool FleetWriter::Start(const SettingsImage& image, const ConversionContext& counts,
                        std::vector<RadioIdentity> radios) {
  if (running()) return false;
  image_ = std::make_unique<SettingsImage>(image);
  backupFailure_.clear();
  counts_ = counts;
  jobs_.clear();
  rows_.clear();
  for (RadioIdentity& r : radios) {
    Row row;
    row.radio = std::move(r);
    rows_.push_back(std::move(row));
  }
  jobs_.resize(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) StartRow(i);
  if (rows_.empty()) emit finished();
  return true;
}

bool FleetWriter::RetryFailed() {
  if (running() || failedCount() == 0) return false;
  backupFailure_.clear();
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].state == Row::State::Failed) StartRow(i);
  return true;
}

void FleetWriter::StartRow(size_t row) {
  Row& r = rows_[row];
  r.state = Row::State::Running;
  r.status.clear();
  r.progress = r.progressMax = 0;
  r.band.clear();
  r.software.clear();
  r.backupPath.clear();
  ++running_;
  emit rowChanged(int(row));
  jobs_[row] = std::make_unique<Job>(*this, row);
  jobs_[row]->Begin(*image_, counts_);
}

void FleetWriter::RowEnded(size_t) {
  if (--running_ == 0) emit finished();
}

// A backup that cannot be kept stops nothing: the first failure of the run is kept
// for one report.
void FleetWriter::KeepBackup(size_t row, const SettingsImage& sent, const DeviceInfo& info) {
  const BackupResult r =
      SaveBackup(setup_.backupFolder,
                 NewBackupInfo(rows_[row].radio.port, BackupKind::Write, sent.bandCode(), info.software,
                               std::chrono::system_clock::now()),
                 sent);
  if (r.ok)
    rows_[row].backupPath = r.path;
  else if (backupFailure_.empty())
    backupFailure_ = BackupFailedText(setup_.lang, r.error);
}

bool FleetWriter::WroteImageAsGiven() const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [](const Row& r) { return r.sentAsGiven && r.state == Row::State::Succeeded; });
}

int FleetWriter::succeededCount() const {
  return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.state == Row::State::Succeeded; }));
}

int FleetWriter::failedCount() const {
  return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.state == Row::State::Failed; }));
}

std::vector<FleetResult> FleetWriter::Results() const {
  std::vector<FleetResult> out;
  for (const Row& r : rows_) {
    std::string result = r.state == Row::State::Succeeded ? "ok" : "failed";
    if (r.state == Row::State::Failed && !r.status.isEmpty()) result += ": " + r.status.toStdString();
    out.push_back({r.radio.port, r.sentNumber, r.sentAlias, r.band, r.software, result,
                   r.ended.toString(Qt::ISODate).toStdString()});
  }
  return out;
}

}  // namespace relvan
