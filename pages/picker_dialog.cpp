/*
 * Builds the shared frame of the page dialogs: a body layout that takes the spare height above a
 * right-aligned OK and Cancel pair, where OK reaches accept() only when the subclass's Commit()
 * returns true.
 */
#include "pages/picker_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/page.h"

namespace relvan {

PickerDialog::PickerDialog(const DialogButtons& buttons, QWidget* parent) : QDialog(parent), buttons_(buttons) {
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  body_ = new QVBoxLayout;
  outer->addLayout(body_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  ok_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  ok_->setObjectName(QString::number(buttons.ok));
  cancel_->setObjectName(QString::number(buttons.cancel));
  for (QPushButton* b : {ok_, cancel_}) {
    // With auto-default off, a focused button does not become the dialog's default button, which
    // Enter would otherwise press.
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  outer->addLayout(row);
  connect(ok_, &QPushButton::clicked, this, &PickerDialog::Ok);
  connect(cancel_, &QPushButton::clicked, this, &PickerDialog::Cancel);
  ApplyButtonTexts();
  SwallowEnterEscapeTab(this);
}

void PickerDialog::ApplyButtonTexts() {
  ok_->setText(buttons_.okText.Q());
  cancel_->setText(buttons_.cancelText.Q());
}

void PickerDialog::Ok() {
  if (Commit()) accept();
}

}  // namespace relvan
