#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"

//! The pictures a photo step found, in person order, converted on a bounded pool of
//! threads. Pictures stored under different keys write different files, so they may be
//! converted at the same time; the pictures of one key (two people sharing a key) are
//! converted one after another in person order on one thread, so the first that
//! succeeds is the one kept, exactly as in a run on one thread.
class PhotoBatch {
 public:
  //! Converts source into the file of key; must not throw, and must not log or signal,
  //! since it runs on worker threads.
  using Convert = std::function<void(const XFileSpec& source, const XString& key)>;

  //! At most this many threads convert at once: each holds one decoded picture, and a
  //! camera picture decodes to about 100 MB.
  static constexpr int32_t kMaxWorkers = 8;

  //! Adds the picture of the next person.
  void Add(const XString& key, const XFileSpec& source) { m_Pictures.push_back({key, source}); }
  //! Number of pictures added.
  int32_t Count() const { return static_cast<int32_t>(m_Pictures.size()); }

  //! The threads Run uses: requested, or one per core when requested is 0 or less,
  //! never more than kMaxWorkers nor more than keys (at least 1).
  static int32_t WorkerCount(int32_t requested, int32_t keys);
  //! Calls convert for every picture on WorkerCount(workers, number of keys) threads
  //! (the calling thread is one of them; with one, nothing else is started) and returns
  //! when all are done. An exception escaping convert ends that picture only.
  void Run(int32_t workers, const Convert& convert) const;

 private:
  struct Picture {
    XString key;
    XFileSpec source;
  };
  //! Indexes of the pictures per key, keys in order of their first picture.
  std::vector<std::vector<size_t>> GroupByKey() const;

  std::vector<Picture> m_Pictures;
};
