#pragma once
// CDlgPassword (dialog 365): asks for the device password when the device's answer
// to "cpsinit" says it wants one. The characters typed show as '*'; Enter and Esc do
// nothing, so the dialog closes only by its button or its close box.
#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace relvan {

namespace dlg_password {
inline constexpr int kDialog = 365;
inline constexpr int kEdit = 1405;
inline constexpr int kLabel = 1406;
inline constexpr int kOk = 1;
}  // namespace dlg_password

class CDlgPassword : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgPassword(QWidget* parent = nullptr);

  // The password given with OK (trimmed, never empty).
  const QString& password() const { return password_; }
  // OK: an empty password is refused with "不能为空！" and the dialog stays open.
  void OnOk();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QLineEdit* edit_ = nullptr;
  QLabel* label_ = nullptr;
  QPushButton* ok_ = nullptr;
  QString password_;
};

// The device password: the last one given in the dialog (process-wide).
QString& DevicePassword();

}  // namespace relvan
