#pragma once
// CRelvanApp: start-up and exit of the window program.
#include <QString>
#include <memory>

namespace relvan {

class CMainFrame;
class SingleInstance;

struct StartOptions {
  QString exeFolder;        // empty: the folder of the executable
  QString instanceFolder;   // where the single-instance lock lives; empty: the runtime folder
  bool restoreLayout = true;
  QString openFile;         // a settings file to open after the default template
};

class CRelvanApp {
 public:
  CRelvanApp();
  ~CRelvanApp();

  // The start-up steps: single instance, settings file, frame shown, then the default
  // template loaded from the event loop. False: another instance runs (it was asked
  // to come forward); this process ends without a window.
  bool InitInstance(const StartOptions& options = {});
  // Keeps the toolbar layout for the next run.
  void ExitInstance();

  CMainFrame* frame() const { return frame_.get(); }

 private:
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<CMainFrame> frame_;
  bool restoreLayout_ = true;
};

}  // namespace relvan
