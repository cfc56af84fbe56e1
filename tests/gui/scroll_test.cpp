// Scrolling of the tall pages: steps, ends, thumb drag and wheel notches.
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include "pages/page_scroll.h"
#include "tests/gui/gui_fixture.h"

namespace relvan::test {
namespace {

TEST(PageScroll, StepsMoveByUnitsAndNeverPastTheEnds) {
  using S = ScrollStep;
  struct Case {
    ScrollState before;
    S step;
    int pos;
    int pixels;
  };
  const Case cases[] = {
      {{0, 0, 1420, 130}, S::LineUp, 0, 0},          // at the top
      {{1, 0, 1420, 130}, S::LineUp, 0, 3},
      {{0, 0, 1420, 130}, S::LineDown, 1, -3},
      {{1290, 0, 1420, 130}, S::LineDown, 1290, 0},  // pos + page + 1 > max
      {{1289, 0, 1420, 130}, S::LineDown, 1290, -3},
      {{5, 0, 1420, 130}, S::PageUp, 5, 0},          // a page step needs pos - 5 > min
      {{6, 0, 1420, 130}, S::PageUp, 1, 15},
      {{1287, 0, 1420, 130}, S::PageDown, 1287, 0},  // 3 below the last position: no page step...
      {{1287, 0, 1420, 130}, S::LineDown, 1288, -3}, // ...but a line step
      {{1284, 0, 1420, 130}, S::PageDown, 1289, -15},
      {{1285, 0, 1420, 130}, S::PageDown, 1285, 0},
  };
  for (const Case& c : cases) {
    ScrollState s = c.before;
    EXPECT_EQ(ApplyScrollStep(s, c.step), c.pixels) << c.before.pos << " step " << int(c.step);
    EXPECT_EQ(s.pos, c.pos);
  }
  ScrollState s{10, 0, 220, 30};
  EXPECT_EQ(DragScrollThumb(s, 40), -90);
  EXPECT_EQ(s.pos, 40);
}

class ScrollerTest : public GuiTest {};

TEST_F(ScrollerTest, WheelRunsThePagesStepsOnlyForExactNotches) {
  struct Case {
    ScrollSettings settings;
    int startPos;
    int delta;
    int pos;
  };
  const Case cases[] = {
      {ScanListScroll(), 0, -120, 21},     // 4 page steps and a line step
      {ScanListScroll(), 21, 120, 0},
      {ZoneScroll(), 0, -120, 20},         // 4 page steps
      {ReceiveGroupScroll(), 0, -120, 11}, // a line step, then 2 page steps
      {ZoneScroll(), 0, -240, 0},          // two notches in one event: nothing
      {ZoneScroll(), 0, -60, 0},           // half a notch: nothing
      {ZoneScroll(), 0, 120, 0},           // already at the top
  };
  for (const Case& c : cases) {
    QWidget page;
    page.resize(400, 300);
    auto* content = new QWidget(&page);
    content->setGeometry(0, 0, 380, 5000);
    auto* bar = new QScrollBar(Qt::Vertical, &page);
    PageScroller scroller(&page, content, bar, c.settings);
    if (c.startPos) scroller.DragTo(c.startPos);
    const int y0 = content->y();
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&page, &wheel);
    EXPECT_EQ(scroller.state().pos, c.pos) << c.startPos << " " << c.delta;
    EXPECT_EQ(content->y() - y0, 3 * (c.startPos - c.pos));
    EXPECT_EQ(bar->value(), c.pos);
  }
}

TEST_F(ScrollerTest, ScrollBarRequestsFollowTheRules) {
  QWidget page;
  auto* content = new QWidget(&page);
  auto* bar = new QScrollBar(Qt::Vertical, &page);
  PageScroller scroller(&page, content, bar, ZoneScroll());
  EXPECT_EQ(bar->pageStep(), 130);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(scroller.state().pos, 5);
  EXPECT_EQ(bar->value(), 5);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(scroller.state().pos, 4);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);  // "bottom" changes nothing
  EXPECT_EQ(scroller.state().pos, 4);
  EXPECT_EQ(bar->value(), 4);
  EXPECT_EQ(content->y(), -12);
}

}  // namespace
}  // namespace relvan::test
