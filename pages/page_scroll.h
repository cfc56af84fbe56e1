#pragma once
// Vertical scrolling of the tall pages (scan lists, zones, receive groups). The
// scroll bar works in units of 3 pixels; a page step is always 5 units and never
// stops part-way at either end; the wheel reacts only to a notch of exactly ±120.
#include <QObject>
#include <vector>

class QScrollBar;
class QWidget;

namespace relvan {

enum class ScrollStep { LineUp, LineDown, PageUp, PageDown };

struct ScrollState {
  int pos = 0;
  int min = 0;
  int max = 0;   // the content's last unit (not the last thumb position)
  int page = 0;  // units shown at once
};

inline constexpr int kScrollUnitPixels = 3;

// Set on a page that a PageScroller scrolls: its option lists pass the wheel to it.
inline constexpr char kScrollingPageProperty[] = "relvanScrollingPage";

// Applies one step; returns the pixels the content moves (positive: down), 0 when
// the step does not apply.
int ApplyScrollStep(ScrollState& s, ScrollStep step);
// Moves the thumb to `newPos`; returns the pixels the content moves.
int DragScrollThumb(ScrollState& s, int newPos);

// The steps one wheel notch runs, in order (for a notch down; a notch up runs the
// matching up steps).
struct WheelRule {
  std::vector<ScrollStep> down;
};
// The three tall pages' settings.
struct ScrollSettings {
  int page;
  int max;
  WheelRule wheel;
};
ScrollSettings ScanListScroll();      // 30, 220, 4 page steps then 1 line step
ScrollSettings ZoneScroll();          // 130, 1420, 4 page steps
ScrollSettings ReceiveGroupScroll();  // 10, 90, 1 line step then 2 page steps

// Runs the rules on a page: `content` is moved by the pixels of every step, the
// scroll bar shows the position. Wheel events on `page` and its children go
// through WheelNotch.
class PageScroller : public QObject {
  Q_OBJECT
 public:
  PageScroller(QWidget* page, QWidget* content, QScrollBar* bar, const ScrollSettings& settings);

  const ScrollState& state() const { return state_; }
  void Step(ScrollStep step);
  void DragTo(int pos);
  // A wheel delta: +120 runs the up steps, -120 the down steps, anything else nothing.
  void WheelNotch(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Move(int pixels);
  void SyncBar();
  void OnAction(int action);

  QWidget* page_;
  QWidget* content_;
  QScrollBar* bar_;
  ScrollState state_;
  WheelRule wheel_;
};

}  // namespace relvan
