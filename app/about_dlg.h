#pragma once
// CAboutDlg (dialog 100, Chinese only) and the application icon 127.
#include <QDialog>
#include <QIcon>

namespace relvan {

// Icon 127: the window icon and the about box's picture.
QIcon AppIcon();

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace relvan
