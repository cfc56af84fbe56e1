/*
 * Prints a link's status and help texts as lines on a stream, skipping empty text and a text equal
 * to the last one printed; message boxes are recorded, printed as "caption: text" and closed at
 * once, and the password is the one given when constructed.
 */
#include "io/console_ui.h"

namespace relvan {

void ConsoleLinkUi::Line(const QString& text) {
  // The status bar and the help bar usually get the same text.
  if (text.isEmpty() || text == last_) return;
  last_ = text;
  if (out_) {
    std::fprintf(out_, "%s\n", text.toUtf8().constData());
    std::fflush(out_);
  }
}

void ConsoleLinkUi::ShowStatus(const QString& text) { Line(text); }

void ConsoleLinkUi::ShowHelp(const QString& title, const QString& prompt) {
  Line(title);
  Line(prompt);
}

void ConsoleLinkUi::ShowMessage(const MessageBox& box, std::function<void()> closed) {
  const QString text = QString::fromStdString(box.text);
  messages_ << text;
  const QString caption = box.caption.empty() ? QStringLiteral("Relvan") : QString::fromStdString(box.caption);
  // Forgetting the last line makes a message print even when its text repeats the line before it.
  last_.clear();
  Line(caption + QStringLiteral(": ") + text);
  closed();
}

void ConsoleLinkUi::AskPassword(std::function<void(std::optional<QString>)> answered) {
  answered(password_);
}

}  // namespace relvan
