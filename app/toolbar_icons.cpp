#include "app/toolbar_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPolygonF>
#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace relvan {

namespace {

// One outline colour and a few fills shared by every picture.
struct Inks {
  QColor line{47, 59, 72};
  QColor paper{255, 255, 255};
  QColor metal{196, 204, 212};
  QColor folderBack{226, 168, 46};
  QColor folderFront{248, 212, 110};
  QColor blue{61, 116, 184};
  QColor green{58, 154, 74};
  QColor orange{222, 112, 40};
};

// A disabled picture keeps its shapes but loses its colour: each ink becomes a light
// grey of its own brightness, so the outline still stands out from the fills.
QColor Greyed(const QColor& c) {
  const int v = 112 + qGray(c.rgb()) * 135 / 255;
  return QColor(v, v, v, c.alpha());
}

Inks InksFor(QIcon::Mode mode) {
  Inks ink;
  if (mode != QIcon::Disabled) return ink;
  for (QColor* c : {&ink.line, &ink.paper, &ink.metal, &ink.folderBack, &ink.folderFront, &ink.blue, &ink.green,
                    &ink.orange})
    *c = Greyed(*c);
  return ink;
}

// The shapes lie on a 16 x 16 grid; outlines one unit wide run along half units so
// they fill whole pixels at 16 px and at every multiple of it.
void Shape(QPainter& p, std::initializer_list<QPointF> corners, const QColor& fill) {
  p.setBrush(fill);
  p.drawPolygon(QPolygonF(QList<QPointF>(corners)));
}

void Box(QPainter& p, const QRectF& r, const QColor& fill) {
  p.setBrush(fill);
  p.drawRect(r);
}

void Spot(QPainter& p, const QRectF& r, const QColor& fill) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(r);
  p.restore();
}

// An open folder: the back with its tab, the front flap tipped forward.
void PaintOpen(QPainter& p, const Inks& ink) {
  Shape(p, {{1.5, 13.5}, {1.5, 2.5}, {5.5, 2.5}, {6.5, 3.5}, {12.5, 3.5}, {12.5, 13.5}}, ink.folderBack);
  Shape(p, {{1.5, 13.5}, {4.5, 6.5}, {15.0, 6.5}, {12.5, 13.5}}, ink.folderFront);
}

// A floppy disk: the body with a cut corner, the metal shutter and the label.
void PaintSave(QPainter& p, const Inks& ink) {
  Shape(p, {{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}, ink.blue);
  Box(p, QRectF(4.5, 1.5, 7, 5), ink.metal);
  p.fillRect(QRectF(8, 3, 2, 2), ink.line);
  Box(p, QRectF(3.5, 8.5, 9, 6), ink.paper);
  p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
  p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
}

// A serial plug seen from the front: the flange with its two screws, the D-shaped
// shell with two rows of pins, and the cable leaving below.
void PaintPort(QPainter& p, const Inks& ink) {
  Box(p, QRectF(6.5, 10.5, 4, 2.5), ink.blue);
  p.drawLine(QPointF(8.5, 13), QPointF(8.5, 16));
  Box(p, QRectF(1.5, 3.5, 14, 4), ink.blue);
  for (int x : {2, 14}) p.fillRect(QRectF(x, 5, 1, 1), ink.paper);
  Shape(p, {{3.5, 2.5}, {13.5, 2.5}, {11.5, 10.5}, {5.5, 10.5}}, ink.metal);
  for (int x : {5, 7, 9, 11}) p.fillRect(QRectF(x, 5, 1, 1), ink.line);
  for (int x : {6, 8, 10}) p.fillRect(QRectF(x, 8, 1, 1), ink.line);
}

// An open tray, for the arrows of reading and writing to go into and out of.
void PaintTray(QPainter& p, const Inks& ink) {
  p.save();
  p.setPen(Qt::NoPen);
  Box(p, QRectF(1.5, 9.5, 13, 5), ink.metal);
  p.restore();
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF(QList<QPointF>{{1.5, 9.0}, {1.5, 14.5}, {14.5, 14.5}, {14.5, 9.0}}));
}

// Reading: an arrow down into the tray.
void PaintRead(QPainter& p, const Inks& ink) {
  PaintTray(p, ink);
  Shape(p, {{6.5, 1.5}, {9.5, 1.5}, {9.5, 6.5}, {12.5, 6.5}, {8, 11}, {3.5, 6.5}, {6.5, 6.5}}, ink.green);
}

// Writing: an arrow up out of the tray.
void PaintWrite(QPainter& p, const Inks& ink) {
  PaintTray(p, ink);
  Shape(p, {{8, 1}, {12.5, 5.5}, {9.5, 5.5}, {9.5, 12.5}, {6.5, 12.5}, {6.5, 5.5}, {3.5, 5.5}}, ink.orange);
}

// About: a round "i".
void PaintAbout(QPainter& p, const Inks& ink) {
  p.setBrush(ink.blue);
  p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
  Spot(p, QRectF(6.8, 3.3, 2.4, 2.4), ink.paper);
  p.fillRect(QRectF(7, 7, 2, 5), ink.paper);
}

using GlyphPainter = void (*)(QPainter&, const Inks&);
// In the order of ToolbarGlyph.
constexpr GlyphPainter kGlyphs[] = {PaintOpen, PaintSave, PaintPort, PaintRead, PaintWrite, PaintAbout};
static_assert(std::size(kGlyphs) == size_t(ToolbarGlyph::kAbout) + 1);

}  // namespace

void ToolbarIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
  const int side = std::min(rect.width(), rect.height());
  if (side <= 0) return;
  QPainter& p = *painter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
  p.scale(side / 16.0, side / 16.0);
  const Inks ink = InksFor(mode);
  p.setPen(QPen(ink.line, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  kGlyphs[int(glyph_)](p, ink);
  p.restore();
}

QPixmap ToolbarIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  if (size.isEmpty()) return QPixmap();
  // The toolbar asks again at every repaint; a picture is drawn once per size and mode.
  const QString cacheKey = QStringLiteral("relvan-toolbar-%1-%2x%3-%4")
                               .arg(int(glyph_))
                               .arg(size.width())
                               .arg(size.height())
                               .arg(int(mode));
  QPixmap pm;
  if (QPixmapCache::find(cacheKey, &pm)) return pm;
  pm = QPixmap(size);
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
  }
  QPixmapCache::insert(cacheKey, pm);
  return pm;
}

QIcon ToolbarIcon(ToolbarGlyph glyph) { return QIcon(new ToolbarIconEngine(glyph)); }

}  // namespace relvan
