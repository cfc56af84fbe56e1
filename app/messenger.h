#pragma once
// Every message box, question and file dialog of the window goes through one
// messenger: QMessageBox / QFileDialog in the program, a recording fake in tests
// (no test ever waits on a real modal dialog).
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

namespace relvan {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Yes, No, Cancel };

// The application title, the caption of most message boxes.
inline const char* const kAppTitle = "Relvan";

struct FileDialogRequest {
  QStringList filters;   // e.g. {"bin文件(*.bin)", "所有文件(*.*)"}
  QString folder;        // initial folder
  QString fileName;      // proposed name ("ADData.bin", or "*.bin" when opening)
  QString defaultSuffix; // "bin"
};

class Messenger {
 public:
  virtual ~Messenger() = default;
  // A message box with an OK button.
  virtual void Message(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) = 0;
  // A question with Yes and No buttons; true on Yes.
  virtual bool AskYesNo(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) = 0;
  // A question with Yes, No and Cancel buttons; closing the box is Cancel.
  virtual MsgAnswer AskYesNoCancel(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) = 0;
  // The same question with No as the default button (Enter answers No): for an action
  // the user should not take by reflex.
  virtual bool AskYesNoDefaultNo(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) {
    return AskYesNo(owner, text, caption, icon);
  }
  // File dialogs; an empty result means Cancel. The save dialog asks before
  // overwriting an existing file.
  virtual QString ChooseSaveFile(QWidget* owner, const FileDialogRequest& req) = 0;
  virtual QString ChooseOpenFile(QWidget* owner, const FileDialogRequest& req) = 0;
};

// The messenger in use (the QMessageBox one unless replaced).
Messenger& Msg();
// Replaces the messenger; nullptr restores the QMessageBox one. Not owned.
void SetMessenger(Messenger* m);

// Shorthands: OK box with the caption "Relvan" and no icon, the page default.
void ShowMessage(QWidget* owner, const QString& text);

class QtMessenger : public Messenger {
 public:
  void Message(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) override;
  bool AskYesNo(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) override;
  MsgAnswer AskYesNoCancel(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) override;
  bool AskYesNoDefaultNo(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) override;
  QString ChooseSaveFile(QWidget* owner, const FileDialogRequest& req) override;
  QString ChooseOpenFile(QWidget* owner, const FileDialogRequest& req) override;
};

// Records every box and dialog; answers questions and file dialogs from queues
// (a question with nothing queued answers No, a dialog answers Cancel).
// Yes / No / Cancel questions take their answers from `choices` (nothing queued: No).
class RecordingMessenger : public Messenger {
 public:
  struct Box {
    enum Kind { Message, Question, SaveDialog, OpenDialog, Question3 } kind;
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    QWidget* owner = nullptr;
    FileDialogRequest dialog;
  };

  // Installs itself as the messenger for its lifetime.
  RecordingMessenger();
  ~RecordingMessenger() override;

  void Message(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) override;
  bool AskYesNo(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) override;
  MsgAnswer AskYesNoCancel(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon) override;
  QString ChooseSaveFile(QWidget* owner, const FileDialogRequest& req) override;
  QString ChooseOpenFile(QWidget* owner, const FileDialogRequest& req) override;

  std::vector<Box> boxes;
  std::deque<bool> answers;     // for AskYesNo
  std::deque<MsgAnswer> choices;  // for AskYesNoCancel
  std::deque<QString> paths;    // for the file dialogs

  // Texts of the message boxes and questions, in order.
  QStringList texts() const;
  void clear() { boxes.clear(); }

 private:
  QString Dialog(Box::Kind kind, QWidget* owner, const FileDialogRequest& req);
  Messenger* previous_;
};

}  // namespace relvan
