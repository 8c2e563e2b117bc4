/*
 * Measures callables on the steady clock and reduces repeated measures to a median.
 */
#pragma once
// Wall-clock timing shared by the benchmark programs.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

inline double Seconds(const std::function<void()>& Work) {
  const auto Start = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

inline double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  // Takes the upper middle for even sizes: {1,2,3,4} gives 3.
  return V[V.size() / 2];
}
