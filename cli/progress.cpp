/*
 * Keeps each port's status text, range and position, and reports them on the given stream. On a
 * terminal, Redraw rebuilds the whole line and rewrites it in place, but only when the text has
 * changed. Otherwise PlainLine prints a line each time a port's percentage reaches a new tenth.
 * Message clears the in-place line first so its own line stays readable, then redraws. Port
 * indices refer to the order of names given to the constructor.
 */
#include "cli/progress.h"

namespace relvan::cli {
namespace {

constexpr int kBarWidth = 24;
constexpr int kStatusColumns = 44;

}  // namespace

std::string FitColumns(const std::string& s, int columns) {
  int used = 0;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // Continuation bytes and stray bytes count as one byte. A three-byte character such as 中 takes
    // two columns.
    const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const int w = n >= 3 ? 2 : 1;  // CJK and other three- and four-byte characters are wide
    // The scan stops before a character that would overflow. With 3 columns, "a中中" keeps "a中".
    if (used + w > columns) break;
    used += w;
    i += n;
  }
  return s.substr(0, i);
}

Progress::Progress(std::ostream& err, bool terminal, std::vector<std::string> ports)
    : err_(err), terminal_(terminal) {
  for (std::string& p : ports) {
    ports_.emplace_back();
    ports_.back().name = std::move(p);
  }
}

int Progress::Percent(const State& s) const {
  if (s.max <= 0) return 0;
  // The position is clamped to the range. The product is taken in 64 bits so that pos*100 cannot
  // overflow. For example, pos 150 of max 200 gives 75.
  const int pos = s.pos < 0 ? 0 : s.pos > s.max ? s.max : s.pos;
  return int(int64_t(pos) * 100 / s.max);
}

void Progress::ClearLine() {
  // "\r" goes back to column 0 and ESC[K erases the rest of the line. This is done only when a
  // line was drawn.
  if (drawn_) err_ << "\r\x1b[K";
  drawn_ = false;
}

void Progress::Redraw() {
  std::string line;
  if (ports_.size() == 1) {
    const State& s = ports_[0];
    const int filled = Percent(s) * kBarWidth / 100;
    line = "[" + std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '.') + "] " +
           std::to_string(Percent(s)) + "% " + FitColumns(s.status, kStatusColumns);
  } else {
    for (const State& s : ports_) {
      if (!line.empty()) line += "  ";
      line += s.name + " " + std::to_string(Percent(s)) + "%";
    }
  }
  // An unchanged line is not rewritten, which keeps the terminal output down.
  if (drawn_ && line == drawnLine_) return;
  ClearLine();
  err_ << line << std::flush;
  drawn_ = true;
  drawnLine_ = line;
}

void Progress::PlainLine(State& s) {
  const int tenth = Percent(s) / 10;
  if (tenth == s.printedTenth) return;
  s.printedTenth = tenth;
  err_ << s.name << ": " << Percent(s) << "% " << s.status << "\n" << std::flush;
}

void Progress::Status(size_t port, const std::string& text) {
  // An empty status keeps the previous text.
  if (text.empty()) return;
  ports_[port].status = text;
  if (terminal_) Redraw();
}

void Progress::Range(size_t port, int max) {
  State& s = ports_[port];
  s.max = max;
  s.pos = 0;
  // Resetting to -1 makes the first position of the new range print, even at 0%.
  s.printedTenth = -1;
  if (terminal_) Redraw();
}

void Progress::Pos(size_t port, int pos) {
  State& s = ports_[port];
  s.pos = pos;
  if (terminal_)
    Redraw();
  else
    PlainLine(s);
}

void Progress::Message(size_t port, const std::string& text) {
  ClearLine();
  err_ << ports_[port].name << ": " << text << "\n" << std::flush;
  if (terminal_) Redraw();
}

void Progress::Finish() {
  if (terminal_) ClearLine();
  err_ << std::flush;
}

}  // namespace relvan::cli
