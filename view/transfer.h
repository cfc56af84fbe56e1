#pragma once
// The slot for the device read and write procedures. The view's commands 32773
// (read) and 32774 (write) ask "是否要进行读频" / "是否要进行写频"; on Yes the view
// redisplays the shown page and calls StartRead or StartWrite. Nothing else of the
// transfer lives in the view: the procedures drive the progress bar, the help bar and
// the status bar through PageHost, and reload the pages with PageHost::ReloadAllPages.
#include <memory>

namespace relvan {

class CMainDlg;

class TransferProcedures {
 public:
  virtual ~TransferProcedures() = default;
  // Clear the module buffers (545,296 bytes) and start the read.
  virtual void StartRead() = 0;
  // Start the write (the pages commit first: PageHost::CommitAllPending).
  virtual void StartWrite() = 0;
};

// The procedures the program uses, made for its view. Defined in view/transfer.cpp;
// until the procedures exist they do nothing.
std::unique_ptr<TransferProcedures> MakeTransferProcedures(CMainDlg& view);

}  // namespace relvan
