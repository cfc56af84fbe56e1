#include "view/transfer.h"

namespace relvan {

namespace {

// Placeholder until the read and write procedures are written: the question has
// been asked and answered, nothing is transferred.
class NoTransfer : public TransferProcedures {
 public:
  void StartRead() override {}
  void StartWrite() override {}
};

}  // namespace

std::unique_ptr<TransferProcedures> MakeTransferProcedures(CMainDlg& view) {
  (void)view;
  return std::make_unique<NoTransfer>();
}

}  // namespace relvan
