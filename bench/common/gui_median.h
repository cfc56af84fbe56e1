#pragma once
// The median of window work: a run includes the events it leaves behind (layout, paint).
#include <QApplication>
#include <functional>

#include "bench/common/median.h"

namespace relvan::bench {

inline double MedianMsWithEvents(const std::function<void()>& fn, int runs = 31) {
  return MedianMs(
      [&] {
        fn();
        QApplication::processEvents();
      },
      runs);
}

}  // namespace relvan::bench
