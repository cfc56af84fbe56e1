#pragma once
// The toolbar's pictures, drawn as vector shapes on a 16 x 16 grid and scaled to
// whatever size and pixel density is asked for. Nothing is read from files, so making
// the icons costs next to nothing at start-up; a picture is drawn when first shown.
#include <QIcon>
#include <QIconEngine>

namespace relvan {

enum class ToolbarGlyph { kOpen, kSave, kPort, kRead, kWrite, kAbout };

class ToolbarIconEngine : public QIconEngine {
 public:
  explicit ToolbarIconEngine(ToolbarGlyph glyph) : glyph_(glyph) {}

  // Draws the picture into the largest square centred in `rect`; QIcon::Disabled
  // draws it in greys.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override { return new ToolbarIconEngine(glyph_); }
  QString key() const override { return QStringLiteral("relvan-toolbar"); }
  bool isNull() override { return false; }

 private:
  ToolbarGlyph glyph_;
};

QIcon ToolbarIcon(ToolbarGlyph glyph);

}  // namespace relvan
