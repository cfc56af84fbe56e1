#pragma once
// Writes one settings image to several radios at once, each with its own terminal
// number and alias. Every radio has its own port, driver, procedure and transfer
// folder; a radio that fails does not stop the others, and failed radios can be
// written again. What each radio is sent is kept as an automatic backup, once its
// band has matched. The window's fleet dialog shows the rows; nothing here is a widget.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/conversions.h"
#include "model/fleet_plan.h"
#include "model/settings_image.h"

namespace relvan {

class Clock;
struct BackupResult;

class FleetWriter : public QObject {
  Q_OBJECT
 public:
  struct Setup {
    std::string lang = "0";
    bool log = false;
    bool runOut = true;  // wait for each radio's restart after its write
    const Clock* clock = nullptr;  // nullptr: the wall clock
    // Asks for a radio's password (the port names the radio); nothing: not given.
    std::function<std::optional<QString>(const QString& port)> askPassword;
    // The folder of the automatic backups (native path); empty: none are kept.
    std::string backupFolder;
  };

  struct Row {
    enum class State { Waiting, Running, Succeeded, Failed };
    RadioIdentity radio;
    State state = State::Waiting;
    QString status;    // the last status or message of the run
    int progress = 0;  // of progressMax
    int progressMax = 0;
    uint32_t sentNumber = 0;  // what the radio received
    std::string sentAlias;
    // The radio is sent the image as given: its plan leaves the identity as it is.
    bool sentAsGiven = false;
    std::string backupPath;  // the backup of what the radio was sent (empty: none kept)
  };

  explicit FleetWriter(Setup setup, QObject* parent = nullptr);
  ~FleetWriter() override;

  // Starts writing `image` to every radio of the plan, each its own copy with its
  // identity. False while a write is going on.
  bool Start(const SettingsImage& image, const ConversionContext& counts, std::vector<RadioIdentity> radios);
  // Writes the same image again to the radios that failed. False while running or
  // when none failed.
  bool RetryFailed();

  bool running() const { return running_ > 0; }
  const std::vector<Row>& rows() const { return rows_; }
  int succeededCount() const;
  int failedCount() const;
  std::vector<FleetResult> Results() const;
  // The report of the first backup of the last Start or RetryFailed that could not be
  // kept (three-language rule); empty when none failed. One report for all radios.
  const std::string& backupFailure() const { return backupFailure_; }
  // The image as given to Start (nullptr before), and whether a radio that was sent it
  // as given (not with an identity of its own) has been written.
  const SettingsImage* image() const { return image_.get(); }
  bool WroteImageAsGiven() const;

 signals:
  void rowChanged(int row);
  void finished();

 private:
  class Job;
  void StartRow(size_t row);
  void RowEnded(size_t row);
  void BackupKept(size_t row, const BackupResult& result);

  Setup setup_;
  std::unique_ptr<SettingsImage> image_;
  ConversionContext counts_;
  std::vector<Row> rows_;
  std::vector<std::unique_ptr<Job>> jobs_;
  int running_ = 0;
  std::string backupFailure_;
};

}  // namespace relvan
