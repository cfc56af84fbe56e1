#pragma once
// File > Restore from backup…: the automatic backups of the backup folder, newest
// first, with time, port, band, the radio's software version and whether the image
// was read from a radio or written to one. Open (or a double-click) takes the chosen
// backup; the view then opens it as File > Open does.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace relvan {

class CDlgRestoreBackup : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kListId = 1;
  // `folder`: the backup folder (it may not exist yet: the list is then empty).
  explicit CDlgRestoreBackup(const QString& folder, QWidget* parent = nullptr);

  QTreeWidget* list() const { return list_; }
  QPushButton* openButton() const { return open_; }
  // The backup chosen with Open; empty after Cancel.
  QString chosenPath() const { return chosen_; }

 private:
  void Fill();
  void OnOpen();

  QString folder_;
  QLabel* label_;
  QTreeWidget* list_;
  QPushButton* open_;
  QPushButton* cancel_;
  QString chosen_;
};

// Shows the dialog modally; the chosen backup's path, or empty.
QString ChooseBackup(QWidget* parent, const QString& folder);

}  // namespace relvan
