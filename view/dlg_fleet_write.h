#pragma once
// Program > Write to several radios: the same settings go to every ticked port in
// parallel, each radio with its own terminal number (FIRST, FIRST + 1, ... in list
// order) and alias (a pattern with %n and %i). Each row shows the radio's number,
// alias, progress and result; failed rows can be written again; a CSV report of
// what went where is saved at the end.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "io/fleet_writer.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace relvan {

class CDlgFleetWrite : public QDialog {
  Q_OBJECT
 public:
  struct Setup {
    FleetWriter::Setup writer;
    // Before a write: the pages store what is being edited; then the image and the
    // list counts the write sends.
    std::function<void()> commitPages;
    // After the commit: whether to go on (the check of the image may ask the user).
    std::function<bool()> confirm;
    std::function<ConversionContext()> counts;
    QString reportFolder;  // where the report is saved at the end
    // At the end of a write in which a radio was sent the image as given: the image
    // (the radio now holds it, as after the window's own write).
    std::function<void(const SettingsImage&)> imageWritten;
  };
  enum Column { kPortColumn, kNumberColumn, kAliasColumn, kProgressColumn, kResultColumn, kColumnCount };

  CDlgFleetWrite(Setup setup, QStringList ports, QWidget* parent = nullptr);
  ~CDlgFleetWrite() override;

  // Adds a port (a typed device path) as a ticked row; false when it is listed already.
  bool AddPort(const QString& port);
  void SetTicked(int row, bool ticked);
  // The plan of the ticked rows with the typed first number and pattern; problems
  // are shown below the table.
  PlanResult Plan() const;
  // Write: checks the plan, commits the pages and starts every ticked radio.
  bool StartWrite();
  bool RetryFailed();
  const FleetWriter& writer() const { return *writer_; }
  // The report saved at the end of the last write (empty before, or when it failed).
  const QString& reportPath() const { return reportPath_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void Refresh();
  void ShowRow(int row);
  void Finished();
  void SaveReportAs();
  bool SaveReport(const QString& path);
  QString Text(const char* zh, const char* en) const;

  Setup setup_;
  std::unique_ptr<FleetWriter> writer_;
  std::vector<int> writtenRows_;  // table row of each writer row
  QTableWidget* table_;
  QLineEdit* first_;
  QLineEdit* alias_;
  QLineEdit* typedPort_;
  QLabel* problems_;
  QLabel* summary_;
  QPushButton* write_;
  QPushButton* retry_;
  QPushButton* saveReport_;
  QPushButton* close_;
  QString reportPath_;
};

}  // namespace relvan
