#pragma once
// The slot for the device read and write procedures. The view's commands 32773
// (read) and 32774 (write) ask "是否要进行读频" / "是否要进行写频"; on Yes the view
// redisplays the shown page and calls StartRead or StartWrite. Nothing else of the
// transfer lives in the view: the procedures drive the progress bar, the help bar and
// the status bar through PageHost, and reload the pages with PageHost::ReloadAllPages.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace relvan {

class CMainDlg;
class Clock;

class TransferProcedures {
 public:
  virtual ~TransferProcedures() = default;
  // Clear the module buffers (545,296 bytes) and start the read.
  virtual void StartRead() = 0;
  // Start the write (the pages commit first: PageHost::CommitAllPending).
  virtual void StartWrite() = 0;
  // A read or write runs (from its start until its last message is closed). Starting
  // another meanwhile is refused with a message.
  virtual bool Running() const { return false; }
};

// What the program's procedures take by default, replaceable for tests and benchmarks.
struct TransferSetup {
  // Of the module transfer files, ending in "/", kept after the run; empty: a folder of
  // the run's own in the per-user scratch folder, removed when the run ends.
  QString folder;
  const Clock* clock = nullptr;    // nullptr: the wall clock
  // The password dialog; unset: CDlgPassword, modal. Nothing: closed by its close box.
  std::function<std::optional<QString>()> askPassword;
  bool runOut = true;              // false: no 22 s run-out after a write
};

// The procedures the program uses, made for its view. Defined in view/transfer.cpp.
std::unique_ptr<TransferProcedures> MakeTransferProcedures(CMainDlg& view);
std::unique_ptr<TransferProcedures> MakeTransferProcedures(CMainDlg& view, TransferSetup setup);

}  // namespace relvan
