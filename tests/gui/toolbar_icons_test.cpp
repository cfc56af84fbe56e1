// The toolbar's drawn pictures: each command shows its own, none is blank, disabled
// ones are grey, and painting, pixmaps, copies and pixel densities agree.
#include <QAction>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QToolBar>
#include <memory>

#include "app/main_frame.h"
#include "app/toolbar_icons.h"
#include "tests/gui/gui_fixture.h"
#include "view/ids.h"

namespace relvan::test {
namespace {

constexpr ToolbarGlyph kAllGlyphs[] = {ToolbarGlyph::kOpen, ToolbarGlyph::kSave,  ToolbarGlyph::kPort,
                                       ToolbarGlyph::kRead, ToolbarGlyph::kWrite, ToolbarGlyph::kAbout};

QImage Image(const QPixmap& pm) { return pm.toImage().convertToFormat(QImage::Format_ARGB32); }

QImage Painted(QIconEngine& engine, QSize canvas, const QRect& rect, QIcon::Mode mode) {
  QImage img(canvas, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  engine.paint(&p, rect, mode, QIcon::Off);
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}

int OpaquePixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
  return n;
}

// Compares pixels (gtest would print a QImage as raw bytes).
bool Same(const QImage& a, const QImage& b) { return a == b; }

bool Grey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); }

class ToolbarIconsTest : public GuiTest {};

TEST_F(ToolbarIconsTest, EachToolbarCommandShowsItsOwnVisiblePicture) {
  CMainFrame frame;
  const struct {
    int command;
    ToolbarGlyph glyph;
  } expected[] = {{id::kFileOpen, ToolbarGlyph::kOpen}, {id::kFileSave, ToolbarGlyph::kSave},
                  {id::kPort, ToolbarGlyph::kPort},     {id::kRead, ToolbarGlyph::kRead},
                  {id::kWrite, ToolbarGlyph::kWrite},   {id::kAppAbout, ToolbarGlyph::kAbout}};
  QList<QAction*> buttons;
  for (QAction* a : frame.toolBar()->actions())
    if (!a->isSeparator()) buttons << a;
  ASSERT_EQ(buttons.size(), 6);
  EXPECT_EQ(frame.toolBar()->iconSize(), QSize(16, 16));
  std::vector<QImage> seen;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const QIcon icon = buttons[i]->icon();
    EXPECT_EQ(buttons[i]->objectName(), QString::number(expected[i].command));
    ASSERT_FALSE(icon.isNull());
    const QImage img = Image(icon.pixmap(16, 16));
    ASSERT_EQ(img.size(), QSize(16, 16));
    EXPECT_TRUE(Same(img, Image(ToolbarIcon(expected[i].glyph).pixmap(16, 16))));
    // A picture, not a blank or a single blot: a good part of the square is covered,
    // with an outline and at least one fill.
    EXPECT_GE(OpaquePixels(img), 64);
    QSet<QRgb> colours;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (qAlpha(img.pixel(x, y)) == 255) colours << img.pixel(x, y);
    EXPECT_GE(colours.size(), 2);
    for (const QImage& other : seen) EXPECT_FALSE(Same(img, other));
    seen.push_back(img);
  }
}

TEST_F(ToolbarIconsTest, DisabledPicturesAreGreyCopiesOfTheSameShapes) {
  for (ToolbarGlyph glyph : kAllGlyphs) {
    SCOPED_TRACE(int(glyph));
    const QIcon icon = ToolbarIcon(glyph);
    const QImage normal = Image(icon.pixmap(16, QIcon::Normal));
    const QImage disabled = Image(icon.pixmap(16, QIcon::Disabled));
    ASSERT_EQ(disabled.size(), QSize(16, 16));
    EXPECT_FALSE(Same(normal, disabled));
    int alphaChanged = 0, colouredWhenDisabled = 0, colouredWhenNormal = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QRgb n = normal.pixel(x, y), d = disabled.pixel(x, y);
        alphaChanged += qAlpha(n) != qAlpha(d);
        colouredWhenDisabled += qAlpha(d) > 0 && !Grey(d);
        colouredWhenNormal += qAlpha(n) == 255 && !Grey(n);
      }
    EXPECT_EQ(alphaChanged, 0);
    EXPECT_EQ(colouredWhenDisabled, 0);
    EXPECT_GT(colouredWhenNormal, 0);
  }
}

TEST_F(ToolbarIconsTest, PaintPixmapCopyAndPixelDensityAgree) {
  for (ToolbarGlyph glyph : kAllGlyphs) {
    SCOPED_TRACE(int(glyph));
    const QIcon icon = ToolbarIcon(glyph);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      // paint() into a wider rectangle draws the same square, centred, and nothing beside it.
      ToolbarIconEngine engine(glyph);
      const QImage wide = Painted(engine, QSize(24, 16), QRect(0, 0, 24, 16), mode);
      EXPECT_TRUE(Same(wide.copy(4, 0, 16, 16), Image(icon.pixmap(16, mode))));
      EXPECT_EQ(OpaquePixels(wide.copy(0, 0, 4, 16)) + OpaquePixels(wide.copy(20, 0, 4, 16)), 0);
      // A copy draws the same picture.
      std::unique_ptr<QIconEngine> copy(engine.clone());
      EXPECT_TRUE(Same(Painted(*copy, QSize(16, 16), QRect(0, 0, 16, 16), mode), Image(icon.pixmap(16, mode))));
    }
    // On a screen of twice the density the picture is drawn at 32 pixels, not enlarged.
    const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    const QImage big = Image(icon.pixmap(32, 32));
    EXPECT_TRUE(Same(Image(sharp), big));
    EXPECT_FALSE(Same(big, Image(icon.pixmap(16, 16)).scaled(32, 32)));
    EXPECT_GE(OpaquePixels(big), 4 * 64);
  }
}

}  // namespace
}  // namespace relvan::test
