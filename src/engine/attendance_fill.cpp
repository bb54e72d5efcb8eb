#include "engine/attendance_fill.h"

#include <system_error>

#include "sqlitewrapper/attendance_cache.h"

namespace {
// Days travel in batches, so that the threads meet once per batch, not once per day. Up to
// about a week's reading of a large school may wait (16,384 days, some 6 MB): enough for the
// cache to work through one window while the next window's query runs, and a bound on the
// memory whatever the size of the school.
constexpr size_t kBatchDays = 256;
constexpr size_t kBatchesInFlight = 64;
}  // namespace

void AttendanceFill::HeldLog::Log(int level, const XString& message, const XString& method) {
  entries.push_back({level, message, method});
}

AttendanceFill::AttendanceFill(AttendanceCache& cache, const char* table, const XString& header, int frames)
    : cache_(cache), table_(table), header_(header), frames_(frames) {
  log_ = &cache_.RedirectLog(held_);
  pending_.reserve(kBatchDays);
  try {
    thread_ = std::thread(&AttendanceFill::Run, this);
  } catch (const std::system_error&) {
    // No thread to be had: Add records each day itself.
  }
}

AttendanceFill::~AttendanceFill() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  if (finished_) return;
  // Left early (the reading failed): what the cache logged still belongs in the log.
  cache_.RedirectLog(*log_);
  try {
    for (const Entry& entry : held_.entries) log_->Log(entry.level, entry.message, entry.method);
  } catch (...) {
    // A log that cannot be written is reported by the failure that is unwinding already.
  }
}

bool AttendanceFill::Add(Day&& day) {
  if (failed_.load(std::memory_order_relaxed)) return false;
  if (!thread_.joinable()) {
    if (!Record(day)) failed_ = true;
    return !failed_;
  }
  pending_.push_back(std::move(day));
  if (pending_.size() >= kBatchDays) {
    Hand(std::move(pending_));
    pending_ = Batch();
    pending_.reserve(kBatchDays);
  }
  return !failed_.load(std::memory_order_relaxed);
}

void AttendanceFill::Flush() {
  if (!thread_.joinable() || pending_.empty() || failed_) return;
  Hand(std::move(pending_));
  pending_ = Batch();
  pending_.reserve(kBatchDays);
}

void AttendanceFill::Hand(Batch&& batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < kBatchesInFlight || failed_; });
  if (failed_) return;
  queue_.push_back(std::move(batch));
  lock.unlock();
  changed_.notify_all();
}

bool AttendanceFill::Finish() {
  if (thread_.joinable()) {
    if (!pending_.empty() && !failed_) Hand(std::move(pending_));
    pending_ = Batch();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return (queue_.empty() && !busy_) || failed_; });
    stopping_ = true;
    lock.unlock();
    changed_.notify_all();
    thread_.join();
  }
  finished_ = true;
  cache_.RedirectLog(*log_);
  for (const Entry& entry : held_.entries) log_->Log(entry.level, entry.message, entry.method);
  held_.entries.clear();
  return !failed_;
}

void AttendanceFill::Run() {
  for (;;) {
    Batch batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
      if (queue_.empty() || stopping_) return;
      batch = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
    }
    changed_.notify_all();
    bool ok = true;
    try {
      for (const Day& day : batch) {
        if (!Record(day)) {
          ok = false;
          break;
        }
      }
    } catch (...) {
      // Nothing may leave the thread; the reading reports the fill as failed.
      ok = false;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
      if (!ok) {
        failed_ = true;
        queue_.clear();
      }
    }
    changed_.notify_all();
    if (!ok) return;
  }
}

bool AttendanceFill::Record(const Day& day) {
  static const XString kFrames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const XString kDayFrame("DAY");
  static const XString kNone;
  // An empty code only clears a row the cache holds, and a code is inserted where the
  // cache holds none. One look-up tells whether it holds any row of the student's day;
  // when it holds none, a period row's empty time frames need no statement and its codes
  // go straight in, without an update that would find nothing first.
  const bool mayHold = frames_ == 1 || cache_.MayHoldDay(table_, day.student, day.date, header_);
  for (int frame = 0; frame < frames_; ++frame) {
    const XString& code = day.codes[static_cast<size_t>(frame)];
    if (!mayHold && code.IsEmpty()) continue;
    const XString& timeFrame = frames_ == 1 ? kDayFrame : kFrames[frame];
    const int32_t recorded = mayHold
                                 ? cache_.UpdateRow(table_, day.student, day.date, timeFrame, header_, kNone,
                                                    code, kNone, kNone, kNone, kNone, kNone, kNone)
                                 : cache_.InsertRow(table_, day.student, day.date, timeFrame, header_, kNone,
                                                    code, kNone, kNone, kNone, kNone, kNone, kNone);
    if (recorded < 0) return false;
  }
  return true;
}
