#include "app/relvan_app.h"

#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <QSettings>
#include <QTimer>

#include "app/app_state.h"
#include "app/main_frame.h"
#include "app/profile.h"
#include "app/single_instance.h"
#include "io/link_paths.h"
#include "model/backup.h"
#include "view/main_dlg.h"

namespace relvan {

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

  frame_ = std::make_unique<CMainFrame>();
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
