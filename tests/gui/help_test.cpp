// The help bar: text, the separator line and the formats.
#include <QTextCursor>
#include <QTextEdit>

#include "tests/gui/gui_fixture.h"
#include "view/help_text.h"

namespace relvan::test {
namespace {

const QString kSep(138, '-');

TEST(HelpText, AnEmptyArgumentEndsTheText) {
  struct Case {
    QString title, prompt, l3, l4, l5;
    QString text;
    bool separator;
  };
  const Case cases[] = {
      {"用户设置", "", "", "", "", "用户设置", false},
      {" 用户设置 ", "  ", "x", "y", "z", "用户设置", false},  // empty prompt: title only, no separator
      {"", "prompt", "", "", "", "", false},
      {"T", "P", "", "", "", "T\n" + kSep + "\n    P", true},
      {"T", " P ", "L3", "", "L5", "T\n" + kSep + "\n    P\nL3", true},
      {"T", "P", "L3", "L4", "L5", "T\n" + kSep + "\n    P\nL3\n    L4\n    L5", true},
  };
  for (const Case& c : cases) {
    const HelpText h = BuildHelpText(c.title, c.prompt, c.l3, c.l4, c.l5);
    EXPECT_EQ(h.text, c.text) << c.title.toStdString() << "/" << c.prompt.toStdString();
    EXPECT_EQ(h.separatorStart >= 0, c.separator);
  }
  // With "Title" the separator starts at 6: five title characters plus the newline before it.
  const HelpText h = BuildHelpText("Title", "P", "Line3", "", "");
  EXPECT_EQ(h.titleLength, 5);
  EXPECT_EQ(h.separatorStart, 6);
  EXPECT_EQ(h.text.mid(h.separatorStart, 138), kSep);
  EXPECT_EQ(h.text.mid(h.line3Start, h.line3End - h.line3Start), "Line3");
}

class HelpBarTest : public GuiTest {};

// Returns the format of the character at text offset pos, so callers pass plain offsets into
// HelpText.text.
QTextCharFormat FormatAt(QTextEdit* edit, int pos) {
  QTextCursor c(edit->document());
  c.setPosition(pos + 1);  // the format of the character before the cursor
  return c.charFormat();
}

TEST_F(HelpBarTest, TitleBoldRedSeparatorGreenLine3BoldBlack) {
  CMainDlg view;
  auto* edit = view.findChild<QTextEdit*>("1385");
  view.ShowHelp("频段", "请选择频段", "第三行");
  const HelpText h = BuildHelpText("频段", "请选择频段", "第三行", "", "");
  EXPECT_EQ(edit->toPlainText(), h.text);
  const QTextCharFormat title = FormatAt(edit, 0), sep = FormatAt(edit, h.separatorStart + 10),
                        prompt = FormatAt(edit, h.separatorStart + 140), line3 = FormatAt(edit, h.line3Start + 1);
  EXPECT_EQ(title.fontWeight(), QFont::Bold);
  EXPECT_EQ(title.foreground().color(), QColor(255, 0, 0));
  EXPECT_NE(sep.fontWeight(), QFont::Bold);
  EXPECT_EQ(sep.foreground().color(), QColor(0, 255, 0));
  EXPECT_NE(prompt.fontWeight(), QFont::Bold);
  EXPECT_EQ(line3.fontWeight(), QFont::Bold);
  EXPECT_EQ(line3.foreground().color(), QColor(0, 0, 0));
  EXPECT_FALSE(title.fontItalic() || title.fontUnderline() || line3.fontItalic());
  EXPECT_FALSE(edit->textCursor().hasSelection());
  // The next text replaces the old one entirely.
  view.ShowHelp("用户设置");
  EXPECT_EQ(edit->toPlainText(), "用户设置");
  // A title shown alone keeps the title's red, checked here on its second character.
  EXPECT_EQ(FormatAt(edit, 1).foreground().color(), QColor(255, 0, 0));
}

}  // namespace
}  // namespace relvan::test
