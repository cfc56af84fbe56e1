#include "view/help_text.h"

namespace relvan {

HelpText BuildHelpText(const QString& title0, const QString& prompt0, const QString& line30,
                       const QString& line40, const QString& line50) {
  const QString title = title0.trimmed(), prompt = prompt0.trimmed(), line3 = line30.trimmed(),
                line4 = line40.trimmed(), line5 = line50.trimmed();
  HelpText h;
  h.text = title;
  h.titleLength = int(title.size());
  if (title.isEmpty() || prompt.isEmpty()) return h;
  // The +1 skips the '\n' added next: a title "Zone" of 4 characters gives separatorStart 5.
  h.separatorStart = int(h.text.size()) + 1;
  h.text += '\n' + QString(kHelpSeparatorLength, '-') + '\n' + QStringLiteral("    ") + prompt;
  if (line3.isEmpty()) return h;
  h.line3Start = int(h.text.size()) + 1;
  h.text += '\n' + line3;
  h.line3End = int(h.text.size());
  if (line4.isEmpty()) return h;
  h.text += QStringLiteral("\n    ") + line4;
  if (line5.isEmpty()) return h;
  h.text += QStringLiteral("\n    ") + line5;
  return h;
}

}  // namespace relvan
