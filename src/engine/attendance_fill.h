#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/x_date.h"
#include "foundation/x_string.h"
#include "log/log_sink.h"

class AttendanceCache;

//! Records the attendance days read from the SIS into the attendance cache on a thread of
//! its own, so that the cache's statements run while the next rows are read and the next
//! window's query runs. Days are recorded one after another in the order they are handed
//! over, exactly as if the reading thread recorded them itself: a day's codes go in by
//! time frame, an empty code only clears a row the cache holds.
//!
//! While a fill is alive nothing else may use the cache. The cache's log entries (written
//! only when a statement fails) are held and passed on by Finish, in the reading thread,
//! in their order. A fill that cannot start its thread records each day as it is handed over.
class AttendanceFill {
 public:
  //! One student's attendance of one day: the code of each time frame (only the first
  //! `frames` are used), empty where the frame has none.
  struct Day {
    XString student;
    XDate date;
    std::array<XString, 10> codes;
  };

  //! Starts the fill of the cache table `table` ("DAILY_ATT" or "PERIOD_ATT") under the file
  //! column `header`; frames is 1 (daily: time frame "DAY") or 10 (period: "0" to "9").
  AttendanceFill(AttendanceCache& cache, const char* table, const XString& header, int frames);
  //! Stops the thread; days not recorded by then are dropped. Never throws.
  ~AttendanceFill();
  AttendanceFill(const AttendanceFill&) = delete;
  AttendanceFill& operator=(const AttendanceFill&) = delete;

  //! Hands over one day. Returns false once a day could not be recorded: from then on
  //! nothing more is taken, and Finish reports why.
  bool Add(Day&& day);
  //! Hands the days held back so far to the thread at once (days travel in batches): the
  //! reading calls it before it sends the next window's query, so that they are recorded
  //! while the query runs.
  void Flush();
  //! Waits until every day handed over is recorded (or the first failure), gives the cache
  //! its log back and writes the held entries to it. Returns false when a day could not be
  //! recorded. Call it once.
  bool Finish();

 private:
  // A cache entry held until Finish.
  struct Entry {
    int level;
    XString message;
    XString method;
  };
  class HeldLog : public LogSink {
   public:
    void Log(int level, const XString& message, const XString& method) override;
    std::vector<Entry> entries;
  };
  using Batch = std::vector<Day>;

  // Records one day; false when a statement failed.
  bool Record(const Day& day);
  void Run();
  void Hand(Batch&& batch);

  AttendanceCache& cache_;
  const XString table_;
  const XString header_;
  const int frames_;
  HeldLog held_;
  // The cache's own log, given back by Finish.
  LogSink* log_ = nullptr;

  Batch pending_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::atomic<bool> failed_{false};
  bool finished_ = false;
  std::thread thread_;
};
