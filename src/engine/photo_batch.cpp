/*
 * Splits the pictures into groups by key and hands out whole groups to threads that pull the next
 * group index from a shared atomic counter. A group is therefore never split across threads. The
 * calling thread works too, and Run returns only after every helper is joined.
 */
#include "engine/photo_batch.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>

int32_t PhotoBatch::WorkerCount(int32_t requested, int32_t keys) {
  int32_t workers = requested;
  // hardware_concurrency may answer 0. A key count of 0 also gives 0. The outer max with 1 still
  // yields one worker in both cases.
  if (workers <= 0) workers = static_cast<int32_t>(std::thread::hardware_concurrency());
  return std::max(1, std::min({workers, kMaxWorkers, keys}));
}

std::vector<std::vector<size_t>> PhotoBatch::GroupByKey() const {
  std::vector<std::vector<size_t>> groups;
  std::unordered_map<XString, size_t> groupOfKey;
  for (size_t i = 0; i < m_Pictures.size(); ++i) {
    // try_emplace keeps the index of a key's first picture, so later pictures of that key join the
    // same group in the order they were added.
    const auto [at, added] = groupOfKey.try_emplace(m_Pictures[i].key, groups.size());
    if (added) groups.emplace_back();
    groups[at->second].push_back(i);
  }
  return groups;
}

void PhotoBatch::Run(int32_t workers, const Convert& convert) const {
  const std::vector<std::vector<size_t>> groups = GroupByKey();
  std::atomic<size_t> next{0};
  auto work = [&] {
    // next++ is atomic, so each group index goes to exactly one thread. An index at or past the
    // end stops that thread.
    for (size_t group = next++; group < groups.size(); group = next++) {
      for (size_t picture : groups[group]) {
        try {
          convert(m_Pictures[picture].source, m_Pictures[picture].key);
        } catch (...) {
          // Nothing may leave a worker thread; the picture is simply not converted.
        }
      }
    }
  };
  std::vector<std::thread> helpers;
  const int32_t count = WorkerCount(workers, static_cast<int32_t>(groups.size()));
  // Starts at 1 because the calling thread is itself the last worker. With a count of 1, no thread
  // is started.
  for (int32_t i = 1; i < count; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (...) {
      break;  // no more threads to be had: the ones running finish the batch
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}
