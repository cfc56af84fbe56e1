#include "view/transfer.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <utility>

#include "app/app_state.h"
#include "app/messenger.h"
#include "io/link_driver.h"
#include "io/link_paths.h"
#include "io/radio_job.h"
#include "link/link_texts.h"
#include "link/procedure_texts.h"
#include "link/read_procedure.h"
#include "link/write_procedure.h"
#include "model/backup.h"
#include "pages/machine_info_page.h"
#include "model/scratch_files.h"
#include "view/dlg_password.h"
#include "view/ids.h"
#include "view/main_dlg.h"

namespace relvan {

namespace {

MsgIcon IconOf(Icon icon) {
  switch (icon) {
    case Icon::Information: return MsgIcon::Information;
    case Icon::Question: return MsgIcon::Question;
    case Icon::Warning: return MsgIcon::Warning;
    case Icon::Error: return MsgIcon::Error;
    case Icon::None: break;
  }
  return MsgIcon::None;
}

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Runs the read and the write of the program on its view: the link driver carries
// out the procedure's actions on the port, the help bar, the progress bar, the
// message boxes and the password dialog.
class ViewTransfer : public QObject, public TransferProcedures, public LinkUi {
 public:
  ViewTransfer(CMainDlg& view, TransferSetup setup)
      : view_(view), setup_(std::move(setup)), driver_(*this, LinkSettings{}, setup_.clock) {
    connect(&driver_, &LinkDriver::finished, this, [this](Outcome outcome) {
      failed_ = outcome != Outcome::Succeeded;
      // The driver is still inside its run: the next run (or the end) comes after it.
      QTimer::singleShot(0, this, [this] { AfterRun(); });
    });
  }

  void StartRead() override {
    if (Refused()) return;
    const std::optional<ModuleFilePaths> files = Files();
    if (!files) return;
    Begin(false);
    Run(std::make_unique<ReadProcedure>(App().image, modules_, context_, *files));
  }

  void StartWrite() override {
    if (Refused()) return;
    const std::optional<ModuleFilePaths> files = Files();
    if (!files) return;
    Begin(true);
    WriteOptions options;
    options.beforeSend = [this](const SettingsImage& sent, const DeviceInfo& info) {
      sent_ = std::make_unique<SettingsImage>(sent);
      KeepBackup(BackupKind::Write, sent, info.software);
    };
    options.commitPages = [this] { view_.CommitAllPending(); };
    options.listCounts = [](ConversionContext& ctx) {
      ctx.digitalChannelCount = uint32_t(App().digitalChannels.size());
      ctx.zoneCount = uint32_t(App().zones.size());
      ctx.validScanListCount = App().validScanListCount;
    };
    options.runOut = setup_.runOut;
    Run(std::make_unique<WriteProcedure>(App().image, modules_, context_, *files, std::move(options)));
  }

  bool Running() const override { return procedure_ != nullptr; }

  // ---- LinkUi
  void ShowStatus(const QString& text) override { view_.ShowStatusText(text); }
  void ShowHelp(const QString& title, const QString& prompt) override { view_.ShowHelp(title, prompt); }
  void SetProgressRange(int max) override { view_.ProgressBar()->setRange(0, max); }
  void SetProgressPos(int pos) override {
    view_.ProgressBar()->setValue(pos);
    view_.ProgressBar()->repaint();
  }
  void ShowMessage(const MessageBox& box, std::function<void()> closed) override {
    // The box opens once the driver is back in the event loop: its timers keep running
    // while the box is shown (the answer to the end command closes the port meanwhile).
    QTimer::singleShot(0, this, [this, box, closed = std::move(closed)] {
      const QString caption = box.caption.empty() ? QString::fromUtf8(kAppTitle) : FromUtf8(box.caption);
      Msg().Message(&view_, FromUtf8(box.text), caption, IconOf(box.icon));
      closed();
    });
  }
  void AskPassword(std::function<void(std::optional<QString>)> answered) override {
    std::optional<QString> password;
    if (setup_.askPassword) {
      password = setup_.askPassword();
    } else {
      CDlgPassword dialog(&view_);
      if (dialog.exec() == QDialog::Accepted) password = dialog.password();
    }
    if (password) {
      DevicePassword() = *password;
      if (auto* edit = view_.findChild<QLineEdit*>(QString::number(id::kHiddenEdit1404))) edit->setText(*password);
    }
    answered(password);
  }
  void PortOpenChanged(bool open) override {
    // While a procedure has the port the read and write commands are grayed.
    if (open) EnableCommands(false);
  }
  void Other(const Action& action) override {
    if (auto* info = std::get_if<act::MachineInfo>(&action)) {
      if (auto* page = dynamic_cast<CDlgScreen10*>(view_.Page(PageId::Screen10))) {
        if (!info->bandCode.empty()) page->ShowBand(FromUtf8(info->bandCode));
        page->ShowVersions(info->hardware, info->software);
      }
    } else if (std::holds_alternative<act::ImageChanged>(action)) {
      App().validScanListCount = context_.validScanListCount;
      view_.ReloadAllPages();
      const std::optional<DeviceInfo>& info = procedure_->deviceInfo();
      const QString kept = KeepBackup(BackupKind::Read, App().image, info ? info->software : std::string());
      // The image is what the radio holds (and, when kept, what the backup holds).
      if (!kept.isEmpty())
        view_.MarkClean(QFileInfo(kept).fileName(), kept);
      else
        view_.MarkClean(RuleCText("对讲机 (%1)", "Radio (%1)").arg(App().selectedPort), QString());
    }
  }

 private:
  void Begin(bool writing) {
    writing_ = writing;
    sent_.reset();
    backupFailure_.clear();
  }

  // Keeps the automatic backup of `image`; the path of the file kept, or empty (off,
  // or failed: the failure is reported once when the run has ended).
  QString KeepBackup(BackupKind kind, const SettingsImage& image, const std::string& software) {
    if (!App().autoBackup || App().backupFolder.isEmpty()) return {};
    const BackupResult r = KeepRadioBackup(QFile::encodeName(App().backupFolder).toStdString(),
                                           QFile::encodeName(App().selectedPort).toStdString(), kind, image, software);
    if (r.ok) return QFile::decodeName(QByteArray::fromStdString(r.path));
    if (backupFailure_.isEmpty()) backupFailure_ = FromUtf8(BackupFailedText(App().languageCode, r.error));
    return {};
  }

  bool Refused() {
    if (!Running()) return false;
    Msg().Message(&view_, FromUtf8(rwtext::TransferBusy(App().languageCode)), QString::fromUtf8(kAppTitle),
                  MsgIcon::Warning);
    return true;
  }

  // The transfer files of this run: in a folder of its own inside the per-user
  // scratch folder, which only the user may enter; removed when the run ends.
  std::optional<ModuleFilePaths> Files() {
    if (!setup_.folder.isEmpty()) return ModuleFilePaths{QFile::encodeName(setup_.folder).toStdString()};
    runFolder_ = MakeTransferRunFolder(kGuiRunPrefix);
    if (runFolder_->path().empty()) {
      const std::string text = linktext::TransferFolderFailed(App().languageCode, runFolder_->error());
      Msg().Message(&view_, FromUtf8(text), QString::fromUtf8(kAppTitle), MsgIcon::Error);
      runFolder_.reset();
      return std::nullopt;
    }
    return ModuleFilePaths{runFolder_->path()};
  }

  void Run(std::unique_ptr<DeviceProcedure> procedure) {
    procedure_ = std::move(procedure);
    failed_ = false;
    driver_.setSettings(LinkSettings{App().languageCode, App().diagnosticLogEnabled != 0, {}});
    if (!driver_.Start(*procedure_, App().selectedPort)) {
      failed_ = true;
      End();
    }
  }

  void AfterRun() {
    if (!procedure_ || driver_.running()) return;
    if (procedure_->restartPending()) {
      // The port was closed around the password: open it again and go on.
      if (driver_.Start(*procedure_, App().selectedPort)) return;
      failed_ = true;
    }
    End();
  }

  void End() {
    // A write that went through: the radio holds what was sent.
    if (writing_ && sent_ && procedure_ && procedure_->succeeded()) view_.MarkClean(*sent_, {}, {});
    procedure_.reset();
    // A transfer that did not finish leaves no half-full bar behind.
    if (failed_) view_.ProgressBar()->setValue(view_.ProgressBar()->minimum());
    sent_.reset();
    runFolder_.reset();
    EnableCommands(true);
    if (!backupFailure_.isEmpty()) view_.ShowStatusText(std::exchange(backupFailure_, QString()));
  }

  void EnableCommands(bool enable) { view_.TransferRunning(!enable); }

  CMainDlg& view_;
  TransferSetup setup_;
  LinkDriver driver_;
  // The module images and the values kept beside the image for the whole run.
  ModuleSet modules_;
  ConversionContext context_;
  std::unique_ptr<DeviceProcedure> procedure_;
  bool failed_ = false;
  bool writing_ = false;
  std::unique_ptr<SettingsImage> sent_;  // the image the write sent
  QString backupFailure_;                // reported once at the end of the run
  std::unique_ptr<RunFolder> runFolder_;
};

}  // namespace

std::unique_ptr<TransferProcedures> MakeTransferProcedures(CMainDlg& view) {
  return MakeTransferProcedures(view, TransferSetup{});
}

std::unique_ptr<TransferProcedures> MakeTransferProcedures(CMainDlg& view, TransferSetup setup) {
  return std::make_unique<ViewTransfer>(view, std::move(setup));
}

}  // namespace relvan
