/*
 * Keeps one Row and one Job per radio, the Job at the same index as its Row. Start builds the rows
 * and StartRow resets a row and makes its Job, which builds the radio's own write with
 * MakeRadioWrite and runs it through a RadioJob while acting as that run's LinkUi. Each Job writes
 * what its run shows into its row and emits rowChanged. When a run ends, RowEnded counts running_
 * down and emits finished at zero. RetryFailed restarts only the failed rows, with the stored
 * image and counts.
 */
#include "io/fleet_writer.h"

#include <algorithm>
#include <utility>

#include "io/radio_job.h"
#include "model/backup.h"
#include "model/identity.h"

namespace relvan {

// One radio's run (io/radio_job.h) and the row that shows it.
class FleetWriter::Job : public LinkUi {
 public:
  // The RadioJob is given this Job as its LinkUi, so every status, progress step and message of
  // the radio's run lands in this row.
  Job(FleetWriter& owner, size_t row)
      : owner_(owner),
        row_(row),
        job_(*this, owner.rows_[row].radio.port,
             RadioJob::Setup{owner.setup_.lang, owner.setup_.log, owner.setup_.clock, kGuiRunPrefix}) {}

  void Begin(const SettingsImage& image, const ConversionContext& counts) {
    RadioWriteSetup setup;
    setup.counts = counts;
    setup.runOut = owner_.setup_.runOut;
    setup.backupFolder = owner_.setup_.backupFolder;
    // A Job knows only its row index, so backup results reach the owner through it.
    setup.backedUp = [this](const BackupResult& r) { owner_.BackupKept(row_, r); };
    std::unique_ptr<DeviceProcedure> write = MakeRadioWrite(job_, image, Row().radio, std::move(setup));
    // MakeRadioWrite has just replaced job_.image with the copy carrying the radio's identity, so
    // equality means that identity left the image unchanged.
    Row().sentAsGiven = job_.image == image;
    Row().sentNumber = job_.image.u32(ident::kTerminalNumber);
    Row().sentAlias = job_.image.text(ident::kTerminalAlias, ident::kTextWidth);
    job_.Begin(std::move(write), [this] { End(); });
  }

  // The radio's line of the report; a failure gives the run's last status or message.
  FleetResult Result() const {
    const FleetWriter::Row& r = owner_.rows_[row_];
    return job_.WriteResult(r.state == Row::State::Failed ? r.status.toStdString() : std::string());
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
    // Without an askPassword function the run is answered as if the dialog had been closed.
    answered(ask ? ask(QString::fromStdString(Row().radio.port)) : std::nullopt);
  }

 private:
  FleetWriter::Row& Row() { return owner_.rows_[row_]; }
  template <typename F>
  void Update(F change) {
    change(Row());
    emit owner_.rowChanged(int(row_));
  }

  void End() {
    // The state is set before RowEnded, so a slot of finished already sees the final counts.
    Update([&](auto& r) { r.state = job_.succeeded() ? Row::State::Succeeded : Row::State::Failed; });
    owner_.RowEnded(row_);
  }

  FleetWriter& owner_;
  size_t row_;
  RadioJob job_;
};

FleetWriter::FleetWriter(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {}

FleetWriter::~FleetWriter() = default;

bool FleetWriter::Start(const SettingsImage& image, const ConversionContext& counts,
                        std::vector<RadioIdentity> radios) {
  if (running()) return false;
  // A copy is kept so that RetryFailed writes the same image.
  image_ = std::make_unique<SettingsImage>(image);
  backupFailure_.clear();
  counts_ = counts;
  // The old Jobs go before the rows they index.
  jobs_.clear();
  rows_.clear();
  for (RadioIdentity& r : radios) {
    Row row;
    row.radio = std::move(r);
    rows_.push_back(std::move(row));
  }
  // One empty slot per row; StartRow fills each one.
  jobs_.resize(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) StartRow(i);
  // With no radios no run will ever end, so finished is emitted here at once.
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
  r.backupPath.clear();
  // Counted before rowChanged is emitted, so slots already see running() as true.
  ++running_;
  emit rowChanged(int(row));
  // On a retry this destroys the row's previous Job before the new one starts.
  jobs_[row] = std::make_unique<Job>(*this, row);
  jobs_[row]->Begin(*image_, counts_);
}

void FleetWriter::RowEnded(size_t) {
  // With three radios the count goes 3, 2, 1, 0, and finished comes with the third end only.
  if (--running_ == 0) emit finished();
}

// A backup that cannot be kept stops nothing: the first failure of the run is kept
// for one report.
void FleetWriter::BackupKept(size_t row, const BackupResult& r) {
  // A kept backup records its path in the row; of the failures only the first gets a report text.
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
  // Each row has a Job once Start has run, so there is one report line per row, in row order.
  for (const auto& job : jobs_) out.push_back(job->Result());
  return out;
}

}  // namespace relvan
