/*
 * Joins a SerialPort, an Exchange engine and a LinkUi. Start opens the port, makes a fresh
 * Exchange (with a DiagLog when logging is on), bumps run_ and pumps. Arriving bytes are fed to
 * the exchange, and a single-shot precise timer calls Advance when the engine's next deadline
 * comes. Pump takes and executes actions until the engine has none, then rearms the timer. A
 * Finished action ends the run and emits finished, which Wait's nested loop waits for; callbacks
 * from boxes and the password dialog check run_, so a later run ignores them.
 */
#include "io/link_driver.h"

#include <QEventLoop>
#include <QPointer>

#include "io/link_paths.h"
#include "io/wall_clock.h"
#include "link/link_texts.h"

namespace relvan {
namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

LinkDriver::LinkDriver(LinkUi& ui, LinkSettings settings, const Clock* clock, QObject* parent)
    : QObject(parent),
      ui_(ui),
      settings_(std::move(settings)),
      ownClock_(clock ? nullptr : std::make_unique<WallClock>()),
      clock_(clock ? *clock : *ownClock_) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  // The advance may queue actions, so Pump follows it.
  connect(&wake_, &QTimer::timeout, this, [this] {
    if (!exchange_) return;
    exchange_->Advance();
    Pump();
  });
  connect(&port_, &SerialPort::bytesArrived, this, [this](const QByteArray& bytes) {
    // Bytes that arrive outside a run are dropped.
    if (running_ && exchange_) {
      exchange_->Feed(ByteView(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
      Schedule();
    }
  });
  connect(&port_, &SerialPort::lost, this, [this](const QString& reason) {
    ui_.PortOpenChanged(false);
    // During a run the engine is told of the loss and pumped, so it can report and finish;
    // otherwise only the closed status is shown.
    if (running_ && exchange_) {
      exchange_->PortLost(reason.toStdString());
      Pump();
    } else {
      ui_.ShowStatus(Q(linktext::PortClosed(settings_.lang)));
    }
  });
}

LinkDriver::~LinkDriver() {
  wake_.stop();
  port_.Close();
}

void LinkDriver::Tell(const std::string& text) { ui_.ShowMessage(MessageBox{text, "", Icon::None}, [] {}); }

bool LinkDriver::OpenPort(const QString& portName) {
  if (portName.isEmpty()) {
    Tell(linktext::PortNotChosen(settings_.lang));
    return false;
  }
  // Every open is preceded by a close.
  ClosePort();
  QString error;
  if (!port_.Open(portName, &error)) {
    const QString path = SerialPort::DevicePath(portName);
    if (port_.openDenied()) {
      QString group = SerialPort::DeviceGroup(path);
      // When no group owns the device, the message names "dialout".
      if (group.isEmpty()) group = QStringLiteral("dialout");
      Tell(linktext::OpenDenied(settings_.lang, path.toStdString(), group.toStdString(),
                                SerialPort::UserName().toStdString()));
    } else {
      Tell(linktext::OpenFailed(settings_.lang, path.toStdString()));
    }
    return false;
  }
  ui_.ShowStatus(Q(linktext::PortOpened(settings_.lang)));
  ui_.PortOpenChanged(true);
  return true;
}

void LinkDriver::ClosePort() {
  port_.Close();
  ui_.PortOpenChanged(false);
  ui_.ShowStatus(Q(linktext::PortClosed(settings_.lang)));
}

bool LinkDriver::Start(Procedure& procedure, const QString& portName) {
  if (running_) return false;
  if (!OpenPort(portName)) return false;
  // The last run's log is dropped; a new one is made only when logging is on.
  log_.reset();
  if (settings_.logEnabled)
    log_ = std::make_unique<DiagLog>((settings_.logRoot.isEmpty() ? DefaultLogRoot() : settings_.logRoot).toStdString(),
                                     clock_);
  exchange_ = std::make_unique<Exchange>(clock_, ExchangeSettings{settings_.lang, log_.get()});
  running_ = true;
  outcome_ = Outcome::Running;
  // Tags this run, so callbacks of earlier runs can tell they are stale.
  ++run_;
  exchange_->Start(procedure);
  Pump();
  return true;
}

Outcome LinkDriver::Wait() {
  // Outside a run the last outcome is returned without entering a loop.
  if (running_) {
    QEventLoop loop;
    connect(this, &LinkDriver::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return outcome_;
}

void LinkDriver::Pump() {
  // One action at a time: a modal box shown by one action may run the event loop,
  // and actions that come meanwhile are carried out from there.
  while (exchange_) {
    std::optional<Action> a = exchange_->TakeAction();
    if (!a) break;
    Execute(*a);
  }
  Schedule();
}

void LinkDriver::Schedule() {
  const std::optional<int64_t> due = (running_ && exchange_) ? exchange_->NextDueMs() : std::nullopt;
  if (!due) {
    wake_.stop();
    return;
  }
  // A deadline at 1500 ms with the clock at 1200 waits 300 ms; an overdue one waits 0; the wait is
  // capped at one day so it fits QTimer's int.
  const int64_t wait = std::max<int64_t>(0, *due - clock_.MonotonicMs());
  wake_.start(int(std::min<int64_t>(wait, 24 * 3600 * 1000)));
}

void LinkDriver::Execute(Action& action) {
  const uint64_t run = run_;
  QPointer<LinkDriver> self(this);
  // A callback from a box or dialog of an earlier run, or after the driver is gone, is dropped.
  auto current = [self, run] { return self && self->run_ == run && self->exchange_; };

  if (auto* a = std::get_if<act::Send>(&action)) {
    port_.Write(a->bytes);
  } else if (auto* a = std::get_if<act::Status>(&action)) {
    ui_.ShowStatus(Q(a->text));
  } else if (auto* a = std::get_if<act::Help>(&action)) {
    ui_.ShowHelp(Q(a->title), Q(a->prompt));
  } else if (auto* a = std::get_if<act::ProgressRange>(&action)) {
    ui_.SetProgressRange(a->max);
  } else if (auto* a = std::get_if<act::ProgressPos>(&action)) {
    ui_.SetProgressPos(a->pos);
  } else if (auto* a = std::get_if<act::Message>(&action)) {
    const uint64_t token = a->token;
    Schedule();  // the engine's timers keep running while the box is open
    ui_.ShowMessage(a->box, [this, current, token] {
      // Goes on only if the driver still exists, it is the same run and an exchange is present.
      if (!current()) return;
      exchange_->MessageClosed(token);
      Pump();
    });
  } else if (auto* a = std::get_if<act::Password>(&action)) {
    const uint64_t token = a->token;
    Schedule();
    ui_.AskPassword([this, current, token](std::optional<QString> pw) {
      if (!current()) return;
      // A closed dialog passes on as nothing; the engine tells it apart from a text.
      exchange_->PasswordAnswered(token, pw ? std::optional<std::string>(pw->toStdString()) : std::nullopt);
      Pump();
    });
  } else if (std::holds_alternative<act::ClosePort>(action)) {
    port_.Close();
    ui_.PortOpenChanged(false);
  } else if (auto* a = std::get_if<act::Finished>(&action)) {
    // running_ is false before the signal, so slots already see the run as over.
    running_ = false;
    outcome_ = a->outcome;
    wake_.stop();
    emit finished(outcome_);
  } else {
    ui_.Other(action);
  }
}

}  // namespace relvan
