#pragma once
// The text of the help bar and where its formats go. Positions count characters,
// each line break as one.
#include <QString>

namespace relvan {

struct HelpText {
  QString text;
  int titleLength = 0;       // the title: [0, titleLength), bold red
  int separatorStart = -1;   // the line of 138 "-": green, -1 when absent
  int line3Start = -1;       // line 3: [line3Start, line3End), bold black, -1 when absent
  int line3End = -1;
};

inline constexpr int kHelpSeparatorLength = 138;

// Trims every argument; an empty argument ends the text there. The prompt and the
// lines 4 and 5 are indented by four spaces; a separator line stands between the
// title and the prompt.
HelpText BuildHelpText(const QString& title, const QString& prompt, const QString& line3, const QString& line4,
                       const QString& line5);

}  // namespace relvan
