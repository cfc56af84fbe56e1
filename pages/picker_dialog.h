#pragma once
// The base of the modal dialogs the pages open (channel picker, receive group picker):
// the page key rule (Enter, Escape and Tab do nothing; the buttons close it), an OK
// and a Cancel button by resource number, and the title and texts for the current
// language. A subclass builds its body into Body(), and Commit() stores its result:
// false keeps the dialog open.
#include <QDialog>

#include "pages/text.h"

class QPushButton;
class QVBoxLayout;

namespace relvan {

struct DialogButtons {
  int ok;
  int cancel;
  Tr okText{"确定", "OK"};
  Tr cancelText{"取消", "Cancel"};
};

class PickerDialog : public QDialog {
  Q_OBJECT
 public:
  PickerDialog(const DialogButtons& buttons, QWidget* parent);

  // The OK button: Commit(), then the dialog ends with OK when it agreed.
  void Ok();
  // The Cancel button: ends without storing anything.
  void Cancel() { reject(); }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  virtual bool Commit() = 0;
  QVBoxLayout* Body() const { return body_; }
  // Sets the button texts again (after the subclass changed the language).
  void ApplyButtonTexts();

 private:
  DialogButtons buttons_;
  QVBoxLayout* body_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace relvan
