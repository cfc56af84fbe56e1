#pragma once
// LinkUi for a command-line program: status and help texts become lines on a
// stream (a text repeated at once is printed once), message boxes become
// "caption: text" lines; the device password comes from the program's options.
#include <QStringList>
#include <cstdio>
#include <optional>

#include "io/link_driver.h"

namespace relvan {

class ConsoleLinkUi : public LinkUi {
 public:
  // `out` nullptr: print nothing (the texts are still collected).
  explicit ConsoleLinkUi(std::FILE* out = stderr, std::optional<QString> password = std::nullopt)
      : out_(out), password_(std::move(password)) {}

  void ShowStatus(const QString& text) override;
  void ShowHelp(const QString& title, const QString& prompt) override;
  void ShowMessage(const MessageBox& box, std::function<void()> closed) override;
  void AskPassword(std::function<void(std::optional<QString>)> answered) override;

  // The message boxes shown, in order.
  const QStringList& messages() const { return messages_; }

 private:
  void Line(const QString& text);

  std::FILE* out_;
  std::optional<QString> password_;
  QString last_;
  QStringList messages_;
};

}  // namespace relvan
