#pragma once
// The median wall time of repeated runs of one piece of work, in milliseconds.
#include <algorithm>
#include <chrono>
#include <vector>

namespace relvan::bench {

template <typename F>
double MedianMs(F&& fn, int runs) {
  std::vector<double> t;
  t.reserve(size_t(runs));
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace relvan::bench
