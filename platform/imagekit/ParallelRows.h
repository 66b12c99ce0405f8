#pragma once
// Splits the rows of an image into slices done on several threads: the resampler and the
// per-pixel effects share it.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <thread>
#include <vector>

namespace imagekit {

// The threads asked for: 0 takes every core.
inline int threadsFor(int asked) {
  return asked > 0 ? asked : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs body(begin, end) over [0, n) in slices on up to `threads` threads (0: every core),
// each slice at least `fewest` rows (a thread must have work worth its start); false when
// a slice ran out of memory (its rows are then not all done).
template <class F>
bool parallelRows(int n, int threads, F&& body, int fewest = 16) {
  std::atomic<bool> ok{true};
  auto slice = [&](int a, int b) {
    try {
      body(a, b);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  };
  threads = std::max(1, std::min(threadsFor(threads), n / std::max(1, fewest)));
  if (threads == 1) {
    slice(0, n);
    return ok;
  }
  std::vector<std::thread> pool;
  try {
    pool.reserve(threads - 1);
    for (int i = 1; i < threads; ++i)
      pool.emplace_back([&, i] {
        slice(static_cast<int>(int64_t(n) * i / threads), static_cast<int>(int64_t(n) * (i + 1) / threads));
      });
  } catch (const std::exception&) {
    // No more threads: this one does the slices that have none.
    for (int i = static_cast<int>(pool.size()) + 1; i < threads; ++i)
      slice(static_cast<int>(int64_t(n) * i / threads), static_cast<int>(int64_t(n) * (i + 1) / threads));
  }
  slice(0, static_cast<int>(int64_t(n) / threads));
  for (std::thread& t : pool) t.join();
  return ok;
}

}  // namespace imagekit
