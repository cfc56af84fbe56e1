#pragma once
// Progress and messages of the device commands on standard error. On a terminal one
// line is redrawn in place: a bar and the status text for one port, the percentages
// of all ports for several. Otherwise plain lines: one whenever a port's progress
// passes a tenth of its range or a new range begins, so a log stays short.
// Messages always get a line of their own, "PORT: text".
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace relvan::cli {

class Progress {
 public:
  Progress(std::ostream& err, bool terminal, std::vector<std::string> ports);

  void Status(size_t port, const std::string& text);
  void Range(size_t port, int max);
  void Pos(size_t port, int pos);
  void Message(size_t port, const std::string& text);
  // Clears the bar (on a terminal) before the program prints its results.
  void Finish();

 private:
  struct State {
    std::string name;
    std::string status;
    int max = 0;
    int pos = 0;
    int printedTenth = -1;  // plain lines: the tenth of the range last printed
  };
  int Percent(const State& s) const;
  void Redraw();
  void ClearLine();
  void PlainLine(State& s);

  std::ostream& err_;
  bool terminal_;
  std::vector<State> ports_;
  bool drawn_ = false;
  std::string drawnLine_;
};

// The first `columns` display columns of a UTF-8 text (wide characters count two).
std::string FitColumns(const std::string& utf8, int columns);

}  // namespace relvan::cli
