#pragma once
// Runs the radio link for real: opens the port, feeds the exchange engine the
// bytes that arrive, wakes it with a QTimer whenever one of its timers or pauses
// is due, and carries out its actions. Waits never block the event loop, so the
// window stays alive during a transfer; a command-line program runs the same
// driver and waits for the end with Wait() (a nested QEventLoop).
//
// The world around the driver (status bar, help bar, progress bar, message
// boxes, password dialog, the menu commands that are grayed while the port is
// open) is reached through LinkUi; the GUI and the command line each implement it.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "io/serial_port.h"
#include "link/actions.h"
#include "link/clock.h"
#include "link/diag_log.h"
#include "link/exchange.h"

namespace relvan {

class LinkUi {
 public:
  virtual ~LinkUi() = default;
  virtual void ShowStatus(const QString& text) { (void)text; }
  virtual void ShowHelp(const QString& title, const QString& prompt) {
    (void)title;
    (void)prompt;
  }
  virtual void SetProgressRange(int max) { (void)max; }
  virtual void SetProgressPos(int pos) { (void)pos; }
  // Shows the box (empty caption: "Relvan"); `closed` must be called once the user
  // has closed it, at once or later (a modal or a non-modal box both work).
  virtual void ShowMessage(const MessageBox& box, std::function<void()> closed) {
    (void)box;
    closed();
  }
  // Asks for the device password; `answered` gets the text, or nothing when the
  // dialog was closed by its close box.
  virtual void AskPassword(std::function<void(std::optional<QString>)> answered) { answered(std::nullopt); }
  // The port opened or closed: the read (32773) and write (32774) commands are
  // grayed while it is open.
  virtual void PortOpenChanged(bool open) { (void)open; }
  // The actions a procedure emits for the window (machine information, image changed).
  virtual void Other(const Action& action) { (void)action; }
};

struct LinkSettings {
  std::string lang = "0";  // language code
  bool logEnabled = false;
  QString logRoot;         // the log's root folder; DefaultLogRoot() when empty
};

class LinkDriver : public QObject {
  Q_OBJECT
 public:
  // `clock` nullptr: the wall clock.
  LinkDriver(LinkUi& ui, LinkSettings settings, const Clock* clock = nullptr, QObject* parent = nullptr);
  ~LinkDriver() override;

  // Opens the port `portName` and starts `procedure` on it (the procedure must
  // outlive the run). False when a run is going on, or no port is chosen or it
  // does not open (the user has been told).
  bool Start(Procedure& procedure, const QString& portName);
  bool running() const { return running_; }
  // Runs a nested event loop until the procedure has finished; its outcome.
  Outcome Wait();
  Outcome lastOutcome() const { return outcome_; }

  void setSettings(LinkSettings settings) { settings_ = std::move(settings); }
  const LinkSettings& settings() const { return settings_; }
  SerialPort& port() { return port_; }
  // The exchange of the current or last run (nullptr before the first).
  Exchange* exchange() { return exchange_.get(); }

 signals:
  void finished(relvan::Outcome outcome);

 private:
  bool OpenPort(const QString& portName);
  void ClosePort();
  void Pump();
  void Execute(Action& action);
  void Schedule();
  void Tell(const std::string& text);

  LinkUi& ui_;
  LinkSettings settings_;
  std::unique_ptr<Clock> ownClock_;
  const Clock& clock_;
  SerialPort port_;
  QTimer wake_;
  std::unique_ptr<DiagLog> log_;
  std::unique_ptr<Exchange> exchange_;
  bool running_ = false;
  uint64_t run_ = 0;  // callbacks of an earlier run must not reach a later one
  Outcome outcome_ = Outcome::Running;
};

}  // namespace relvan
