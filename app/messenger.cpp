/*
 * Every message box, question and file dialog goes through the messenger that Msg() returns: the
 * one set with SetMessenger, or a program-wide QtMessenger when none is set. QtMessenger builds a
 * fresh modal QMessageBox or QFileDialog on each call and turns the button pressed into the
 * result. RecordingMessenger installs itself when constructed and puts back the messenger it
 * replaced when destroyed, so nested recorders must end in the reverse order of their creation. It
 * appends each call to `boxes` and answers from its queues, front first.
 */
#include "app/messenger.h"

#include <QFileDialog>
#include <QMessageBox>

namespace relvan {

namespace {

// Made on first use and kept until exit, so Msg() works before any SetMessenger call.
QtMessenger& DefaultMessenger() {
  static QtMessenger m;
  return m;
}

// Not owned; null selects DefaultMessenger.
Messenger* g_messenger = nullptr;

// MsgIcon::Error shows Qt's Critical icon; None shows no icon.
QMessageBox::Icon BoxIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Qt's file dialogs expect filters separated by ";;".
QString FilterString(const QStringList& filters) { return filters.join(QStringLiteral(";;")); }

// Puts exactly one slash between folder and name: "/data" and "ADData.bin" give
// "/data/ADData.bin". An empty folder leaves only the name.
QString StartPath(const FileDialogRequest& req) {
  QString folder = req.folder;
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  return folder + req.fileName;
}

}  // namespace

Messenger& Msg() { return g_messenger ? *g_messenger : DefaultMessenger(); }

void SetMessenger(Messenger* m) { g_messenger = m; }

void ShowMessage(QWidget* owner, const QString& text) {
  Msg().Message(owner, text, QString::fromUtf8(kAppTitle), MsgIcon::None);
}

void QtMessenger::Message(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) {
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, owner);
  box.exec();
}

bool QtMessenger::AskYesNo(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) {
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, owner);
  return box.exec() == QMessageBox::Yes;
}

MsgAnswer QtMessenger::AskYesNoCancel(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) {
  // Escape and closing the box both end as Cancel; the default case turns any other result into
  // Cancel too.
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
  }
}

bool QtMessenger::AskYesNoDefaultNo(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) {
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, owner);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QString QtMessenger::ChooseSaveFile(QWidget* owner, const FileDialogRequest& req) {
  // Starting at folder plus name fills the proposed name into the name field.
  QFileDialog dlg(owner, QString(), StartPath(req), FilterString(req.filters));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setDefaultSuffix(req.defaultSuffix);
  // Cancel, or an accept with nothing selected, returns an empty string, which callers read as
  // Cancel.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

QString QtMessenger::ChooseOpenFile(QWidget* owner, const FileDialogRequest& req) {
  QFileDialog dlg(owner, QString(), req.folder, FilterString(req.filters));
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setDefaultSuffix(req.defaultSuffix);
  // A pattern such as "*.bin" is not preselected as a file name; only a plain name is.
  if (!req.fileName.isEmpty() && !req.fileName.contains('*')) dlg.selectFile(req.fileName);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

// Keeps the messenger in use before, even a null one, so the destructor restores exactly that.
RecordingMessenger::RecordingMessenger() : previous_(g_messenger) { SetMessenger(this); }

RecordingMessenger::~RecordingMessenger() { SetMessenger(previous_); }

void RecordingMessenger::Message(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) {
  boxes.push_back({Box::Message, text, caption, icon, owner, {}});
}

bool RecordingMessenger::AskYesNo(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) {
  boxes.push_back({Box::Question, text, caption, icon, owner, {}});
  // An empty queue answers No.
  if (answers.empty()) return false;
  const bool a = answers.front();
  answers.pop_front();
  return a;
}

MsgAnswer RecordingMessenger::AskYesNoCancel(QWidget* owner, const QString& text, const QString& caption,
                                            MsgIcon icon) {
  boxes.push_back({Box::Question3, text, caption, icon, owner, {}});
  // An empty queue answers No, not Cancel.
  if (choices.empty()) return MsgAnswer::No;
  const MsgAnswer a = choices.front();
  choices.pop_front();
  return a;
}

// File dialogs are recorded with their request but with no text, caption or icon. An empty queue
// returns an empty path, read as Cancel.
QString RecordingMessenger::Dialog(Box::Kind kind, QWidget* owner, const FileDialogRequest& req) {
  boxes.push_back({kind, {}, {}, MsgIcon::None, owner, req});
  if (paths.empty()) return {};
  QString p = paths.front();
  paths.pop_front();
  return p;
}

QString RecordingMessenger::ChooseSaveFile(QWidget* owner, const FileDialogRequest& req) {
  return Dialog(Box::SaveDialog, owner, req);
}

QString RecordingMessenger::ChooseOpenFile(QWidget* owner, const FileDialogRequest& req) {
  return Dialog(Box::OpenDialog, owner, req);
}

// Only message and question entries are listed, because dialog entries carry no text.
QStringList RecordingMessenger::texts() const {
  QStringList out;
  for (const Box& b : boxes)
    if (b.kind == Box::Message || b.kind == Box::Question || b.kind == Box::Question3) out << b.text;
  return out;
}

}  // namespace relvan
