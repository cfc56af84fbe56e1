/*
 * Builds the password dialog (a label, a masked field and an OK button in a grid) and keeps Enter,
 * Escape and Tab from closing it or leaving the field. OnOk trims the typed text and refuses an
 * empty one with a message. Otherwise it stores the text both in the dialog and in the
 * process-wide DevicePassword, then accepts.
 */
#include "view/dlg_password.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/app_state.h"
#include "app/messenger.h"
#include "pages/page.h"

namespace relvan {

using namespace dlg_password;

CDlgPassword::CDlgPassword(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::number(kDialog));
  // The English title; the other languages keep the dialog's own title.
  setWindowTitle(IsEnglishB() ? QStringLiteral("Password") : QStringLiteral("Dialog"));
  label_ = new QLabel(RuleBText("读写频密码", "Cps password"), this);
  label_->setObjectName(QString::number(kLabel));
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QString::number(kEdit));
  edit_->setEchoMode(QLineEdit::Password);
  // Every typed character shows as '*', not as the style's dot.
  edit_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  ok_ = new QPushButton(RuleBText("确定", "OK"), this);
  ok_->setObjectName(QString::number(kOk));
  // With no default or auto-default button, Enter never clicks OK; together with keyPressEvent,
  // only a mouse click on OK or the close box ends the dialog.
  ok_->setAutoDefault(false);
  ok_->setDefault(false);
  connect(ok_, &QPushButton::clicked, this, &CDlgPassword::OnOk);
  auto* grid = new QGridLayout(this);
  grid->addWidget(label_, 0, 0);
  grid->addWidget(edit_, 0, 1);
  grid->addWidget(ok_, 1, 1, Qt::AlignRight);
  // Tab does not leave the field either, as on the pages.
  SwallowEnterEscapeTab(this);
  edit_->setFocus();
}

void CDlgPassword::OnOk() {
  const QString text = edit_->text().trimmed();
  if (text.isEmpty()) {
    Msg().Message(this, QStringLiteral("不能为空！"), QString::fromUtf8(kAppTitle), MsgIcon::None);
    return;
  }
  password_ = text;
  // The copy in DevicePassword outlives the dialog, so code that runs after the dialog is gone can
  // still read the last password given.
  DevicePassword() = text;
  accept();
}

void CDlgPassword::keyPressEvent(QKeyEvent* e) {
  // These keys are accepted here, so QDialog::keyPressEvent, which would accept or reject the
  // dialog on them, never sees them.
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      e->accept();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

QString& DevicePassword() {
  // A function-local static is made on the first call, and every caller shares this one string.
  static QString password;
  return password;
}

}  // namespace relvan
