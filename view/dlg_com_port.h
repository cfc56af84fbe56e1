#pragma once
// The port dialog CDlgComPort (dialog 319): the system's serial ports sorted as
// text, nothing preselected; the list also takes a typed device path, such as the
// pseudo-terminal of the virtual radio, which is also listed as "Virtual radio" when
// RELVAN_VIRTUAL_RADIO names it. OK without a choice says so and stays open.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <string_view>

class QComboBox;
class QLabel;
class QPushButton;

namespace relvan {

class CDlgComPort : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 319;
  static constexpr int kLabelId = 1046;
  static constexpr int kListId = 1045;
  static constexpr int kOkId = 1;
  static constexpr int kCancelId = 2;

  // `lang`: the language code ("1" English, anything else Chinese).
  explicit CDlgComPort(std::string_view lang, QWidget* parent = nullptr);

  // Replaces the listed ports (the system's ports by default); sorted as text,
  // followed by the virtual radio when there is one.
  void SetPorts(QStringList ports);
  // The port chosen with OK: a listed name or a typed path.
  QString chosenPort() const { return chosen_; }

 private:
  void OnOk();
  void AddVirtualRadio();

  std::string lang_;
  QLabel* label_;
  QComboBox* list_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QString chosen_;
};

// The system's serial ports as the dialog lists them, sorted as text (COM1, COM10,
// COM2 on Windows; device paths such as /dev/ttyACM0, /dev/ttyUSB0 elsewhere).
QStringList SystemPortNames();

// Command 32772: shows the dialog modally; the chosen port, or an empty text when
// the user cancelled (the caller keeps the port it had).
QString ChooseComPort(QWidget* parent, std::string_view lang);

// The status-bar text of the port: "succeed to open the port!" / "Port is off already!"
// and their Chinese forms.
QString PortStatusText(bool open, std::string_view lang);

}  // namespace relvan
