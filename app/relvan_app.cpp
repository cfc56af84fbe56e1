#include "app/relvan_app.h"

#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/app_state.h"
#include "app/main_frame.h"
#include "app/profile.h"
#include "app/single_instance.h"
#include "io/link_paths.h"
#include "model/backup.h"
#include "view/main_dlg.h"

namespace relvan {

namespace {

// Runs `step` from the event loop once `window` has had its first paint, or after
// kLongestWait when no paint comes.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget* window, std::function<void()> step) : QObject(window), step_(std::move(step)) {
    window->installEventFilter(this);
    QTimer::singleShot(kLongestWait, this, [this] { Run(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { Run(); });
    return QObject::eventFilter(watched, e);
  }

 private:
  static constexpr int kLongestWait = 500;  // ms
  void Run() {
    if (!step_) return;
    const std::function<void()> step = std::move(step_);
    step_ = nullptr;
    parent()->removeEventFilter(this);
    step();
    deleteLater();
  }
  std::function<void()> step_;
};

void AfterFirstPaint(QWidget* window, std::function<void()> step) { new FirstPaintWatch(window, std::move(step)); }

}  // namespace

CRelvanApp::CRelvanApp() = default;
CRelvanApp::~CRelvanApp() = default;

bool CRelvanApp::InitInstance(const StartOptions& options) {
  instance_ = std::make_unique<SingleInstance>(options.instanceFolder);
  if (!instance_->Acquire(options.openFile)) return false;
  // Scratch files: removed on a terminating signal, and what a killed run left goes now.
  PrepareScratchFiles();

  // The framework's own state (the toolbar layout) lives under this key.
  QCoreApplication::setOrganizationName(QStringLiteral("应用程序向导生成的本地应用程序"));
  QCoreApplication::setApplicationName(QStringLiteral("Relvan"));

  AppState& app = App();
  SetSelectedPort({});
  app.languageCode = std::string(1, '0');
  app.diagnosticLogEnabled = 0;
  app.validScanListCount = 0;
  app.lastScanListNumber = 0;
  app.exeFolder = options.exeFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.exeFolder;
  if (!app.exeFolder.endsWith('/')) app.exeFolder += '/';
  app.iniPath = ChooseIniPath(app.exeFolder);
  LoadStartupSettings();
  InstallQtTranslation(app.languageCode);
  app.backupFolder = DefaultBackupFolder();
  app.autoBackup = BackupEnabledByProfile(
      ReadProfileText(QStringLiteral("ProductInfo"), QStringLiteral("AutoBackup"), {}).toStdString());
  if (app.autoBackup)
    PruneBackups(QFile::encodeName(app.backupFolder).toStdString(), LocalStamp(std::chrono::system_clock::now()));

  // The window shows with the page it shows first; the other pages are made right
  // after, before the default template and before any command.
  frame_ = std::make_unique<CMainFrame>(nullptr, CMainDlg::PageBuilding::ShownPageFirst);
  restoreLayout_ = options.restoreLayout;
  if (restoreLayout_) {
    QSettings settings;
    frame_->restoreState(settings.value(QStringLiteral("Workspace/State")).toByteArray());
  }
  QObject::connect(instance_.get(), &SingleInstance::raiseRequested, frame_.get(), &CMainFrame::BringForward);
  // A later start with a file: opened here, asking first about unsaved changes.
  QObject::connect(instance_.get(), &SingleInstance::openRequested, frame_.get(), [view = frame_->view()](const QString& path) {
    view->OpenFileCommand(path);
  });
  frame_->show();
  // Defaults that could not be written to DeviroZered.ini are reported once.
  frame_->ShowProfileProblem();
  frame_->repaint();
  // The pages not on screen are made once the window has been painted (or after a
  // while, should it not be painted, e.g. when it starts minimised).
  AfterFirstPaint(frame_.get(), [view = frame_->view()] { view->BuildRemainingPages(); });
  // Message 2024: the view loads the default template once the window stands.
  CMainDlg* view = frame_->view();
  QTimer::singleShot(0, view, [view, file = options.openFile] {
    view->LoadDefaultTemplate();
    if (!file.isEmpty()) view->OpenFileCommand(file);
  });
  return true;
}

void CRelvanApp::ExitInstance() {
  if (frame_ && restoreLayout_) {
    QSettings settings;
    settings.setValue(QStringLiteral("Workspace/State"), frame_->saveState());
  }
  frame_.reset();
  instance_.reset();
}

}  // namespace relvan
