/*
 * Moves a tall page's content in 3-pixel units in response to its scroll bar and the wheel.
 * ApplyScrollStep and DragScrollThumb update a ScrollState and return the pixels to move.
 * PageScroller owns that state, moves the content by the result and puts the bar back at the
 * state's position after each step.
 */
#include "pages/page_scroll.h"

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace relvan {

int ApplyScrollStep(ScrollState& s, ScrollStep step) {
  constexpr int kPage = 5;  // a page step is 5 units whatever the page size
  switch (step) {
    case ScrollStep::LineUp:
      if (s.pos - 1 < s.min) return 0;
      s.pos -= 1;
      return kScrollUnitPixels;
    case ScrollStep::LineDown:
      if (s.pos + s.page + 1 > s.max) return 0;
      s.pos += 1;
      return -kScrollUnitPixels;
    case ScrollStep::PageUp:
      // Page steps test with <= and >=, so they refuse unless all 5 units fit strictly inside;
      // with page 30 and max 220, page down stops at 185 and only line steps reach 190.
      if (s.pos - kPage <= s.min) return 0;
      s.pos -= kPage;
      return kPage * kScrollUnitPixels;
    case ScrollStep::PageDown:
      if (s.pos + s.page + kPage >= s.max) return 0;
      s.pos += kPage;
      return -kPage * kScrollUnitPixels;
  }
  return 0;
}

int DragScrollThumb(ScrollState& s, int newPos) {
  // From pos 10 to 4 this gives 3 * 6 = 18 pixels down.
  const int pixels = kScrollUnitPixels * (s.pos - newPos);
  s.pos = newPos;
  return pixels;
}

ScrollSettings ScanListScroll() {
  using S = ScrollStep;
  // One notch moves 4 * 5 + 1 = 21 units (63 pixels) when every step applies.
  return {30, 220, {{S::PageDown, S::PageDown, S::PageDown, S::PageDown, S::LineDown}}};
}
ScrollSettings ZoneScroll() {
  using S = ScrollStep;
  return {130, 1420, {{S::PageDown, S::PageDown, S::PageDown, S::PageDown}}};
}
ScrollSettings ReceiveGroupScroll() {
  using S = ScrollStep;
  return {10, 90, {{S::LineDown, S::PageDown, S::PageDown}}};
}

PageScroller::PageScroller(QWidget* page, QWidget* content, QScrollBar* bar, const ScrollSettings& settings)
    : QObject(page), page_(page), content_(content), bar_(bar), wheel_(settings.wheel) {
  // The minimum is kept as the bar reports it; page size and maximum are set.
  state_.min = bar_->minimum();
  state_.pos = state_.min;
  state_.page = settings.page;
  state_.max = settings.max;
  bar_->setSingleStep(1);
  bar_->setPageStep(state_.page);
  // The last thumb position is max - page + 1, e.g. 220 - 30 + 1 = 191, but never below min.
  bar_->setRange(state_.min, std::max(state_.min, state_.max - state_.page + 1));
  SyncBar();
  connect(bar_, &QAbstractSlider::actionTriggered, this, &PageScroller::OnAction);
  page_->installEventFilter(this);
  page_->setProperty(kScrollingPageProperty, true);
  bar_->installEventFilter(this);
}

void PageScroller::Move(int pixels) {
  if (pixels != 0) content_->move(content_->x(), content_->y() + pixels);
}

void PageScroller::SyncBar() {
  // Signals are blocked so this programmatic move reaches no listener of the bar.
  const QSignalBlocker block(bar_);
  bar_->setSliderPosition(state_.pos);
  bar_->setValue(state_.pos);
}

void PageScroller::Step(ScrollStep step) {
  Move(ApplyScrollStep(state_, step));
  SyncBar();
}

void PageScroller::DragTo(int pos) {
  Move(DragScrollThumb(state_, pos));
  SyncBar();
}

void PageScroller::WheelNotch(int delta) {
  if (delta != 120 && delta != -120) return;
  for (ScrollStep step : wheel_.down) {
    if (delta > 0) {
      // For a notch up every LineDown becomes LineUp and every other step PageUp; each step is
      // applied on its own, so near an end some of them move nothing.
      step = step == ScrollStep::LineDown ? ScrollStep::LineUp : ScrollStep::PageUp;
    }
    Step(step);
  }
}

void PageScroller::OnAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: Step(ScrollStep::LineDown); break;
    case QAbstractSlider::SliderSingleStepSub: Step(ScrollStep::LineUp); break;
    case QAbstractSlider::SliderPageStepAdd: Step(ScrollStep::PageDown); break;
    case QAbstractSlider::SliderPageStepSub: Step(ScrollStep::PageUp); break;
    case QAbstractSlider::SliderMove: DragTo(bar_->sliderPosition()); break;
    default: break;  // released, top, bottom: nothing changes
  }
  // The slider applies the action after this signal; keep it at our position.
  bar_->setSliderPosition(state_.pos);
}

bool PageScroller::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Wheel) {
    WheelNotch(static_cast<QWheelEvent*>(e)->angleDelta().y());
    // Every wheel event the filter sees, on the page or on the bar, is consumed here.
    return true;
  }
  return QObject::eventFilter(watched, e);
}

}  // namespace relvan
