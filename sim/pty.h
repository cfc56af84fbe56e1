#pragma once
// The radio's end of the line: the master side of a pseudo-terminal.
#include <optional>
#include <string>

namespace relvan::sim {

class Pty {
 public:
  // Opens a new pseudo-terminal in raw mode (no echo, no line editing), non-blocking.
  static std::optional<Pty> Open(std::string* error);

  Pty(Pty&& o) noexcept;
  Pty& operator=(Pty&& o) noexcept;
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  ~Pty();

  int master() const { return master_; }
  const std::string& path() const { return path_; }  // the device path the tool opens

  // Makes `link` a symbolic link to the terminal. An existing symbolic link is
  // replaced; any other file at that path is left alone and refused.
  bool MakeLink(const std::string& link, std::string* error);

  // Throws away what the radio sent and nobody has read yet: a real line keeps no
  // bytes for a port that was closed when they came.
  void DiscardUnread();
  // How many bytes the radio sent that the tool has not read yet.
  int Unread() const;

  // Closes the terminal (the tool's side then sees it hang up) and removes the link.
  void Close();

 private:
  Pty() = default;
  int master_ = -1;
  // The radio keeps the terminal's own side open, so that the master does not hang
  // up, and report it again and again to poll(), whenever the tool closes its port.
  int slave_ = -1;
  std::string path_;
  std::string link_;
};

}  // namespace relvan::sim
