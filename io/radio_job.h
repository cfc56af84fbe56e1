#pragma once
// One radio's run on a port of its own, as relvan-cli runs each of its ports and the
// window's Write To Several Radios each radio of the plan: the port's driver, the
// procedure and what it works on (image, modules, lists), and the module transfer
// files in a run folder of their own (radios served in parallel never share them)
// inside the per-user scratch folder, which only the user may enter. The folder goes
// when the run ends. The radio's password step (the port closed around it) is run
// through here too.
//
// The write of one radio of a fleet: its copy of the image with its own terminal
// number and alias, the automatic backup of what it is sent (once its band has
// matched) and its line of the report.
//
// The world around the run (progress, messages, the password) is the caller's LinkUi.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/link_driver.h"
#include "io/link_paths.h"
#include "link/module_files.h"
#include "link/procedure_base.h"
#include "model/backup.h"
#include "model/conversions.h"
#include "model/fleet_plan.h"
#include "model/module_image.h"
#include "model/settings_image.h"

namespace relvan {

class RadioJob {
 public:
  struct Setup {
    std::string lang = "0";
    bool log = false;
    const Clock* clock = nullptr;              // nullptr: the wall clock
    const char* folderPrefix = kGuiRunPrefix;  // names the run folder
  };

  // `ui` shows this radio's run and must outlive the job.
  RadioJob(LinkUi& ui, std::string port, const Setup& setup);
  ~RadioJob();
  RadioJob(const RadioJob&) = delete;
  RadioJob& operator=(const RadioJob&) = delete;

  // What the procedure works on.
  SettingsImage image;
  ModuleSet modules;
  ConversionContext context;

  // The transfer files of this run (an empty folder when it could not be made).
  ModuleFilePaths files() const;

  // Runs `procedure` on the port (once per job), again after the radio's password;
  // `done` runs from the event loop once the run has ended. Without its transfer folder the run ends
  // at once, the reason shown as a message and the radio not contacted.
  void Begin(std::unique_ptr<DeviceProcedure> procedure, std::function<void()> done);

  const std::string& port() const { return port_; }
  bool succeeded() const { return procedure_ && procedure_->succeeded(); }
  // What the radio reported about itself (nothing before it answered).
  const std::optional<DeviceInfo>& deviceInfo() const;
  // When the run ended (nothing while it has not).
  const std::optional<std::chrono::system_clock::time_point>& endedAt() const { return endedAt_; }

  // The radio's line of the report of a write: the port, the terminal number and
  // alias it was sent, its band and software, "ok" or "failed" (": " and `failure`
  // when that is not empty) and the local time the run ended.
  FleetResult WriteResult(const std::string& failure) const;

 private:
  void AfterRun();
  void End();

  LinkUi& ui_;
  std::string port_;
  std::string lang_;
  std::unique_ptr<RunFolder> folder_;
  LinkDriver driver_;
  std::unique_ptr<DeviceProcedure> procedure_;
  std::function<void()> done_;
  std::optional<std::chrono::system_clock::time_point> endedAt_;
};

// `t` as local time in the strftime `format` ("%Y-%m-%dT%H:%M:%S").
std::string LocalTimeText(std::chrono::system_clock::time_point t, const char* format);

// Keeps `image` as an automatic backup of what went to or came from the radio on
// `port` (which reported `software`), in `folder`.
BackupResult KeepRadioBackup(const std::string& folder, std::string_view port, BackupKind kind,
                             const SettingsImage& image, std::string_view software);

struct RadioWriteSetup {
  ConversionContext counts;  // the lists of the image (digital channels, zones, valid scan lists)
  bool runOut = true;        // wait for the radio's restart after the write
  // The folder of the automatic backups; empty: none is kept.
  std::string backupFolder;
  // Told how the backup went (only when one was tried); a failure stops nothing.
  std::function<void(const BackupResult&)> backedUp;
};

// Makes the job's image `image` with `radio`'s own identity and returns the write of
// it, ready for RadioJob::Begin.
std::unique_ptr<DeviceProcedure> MakeRadioWrite(RadioJob& job, const SettingsImage& image, const RadioIdentity& radio,
                                                RadioWriteSetup setup);

}  // namespace relvan
