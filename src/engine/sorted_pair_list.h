#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/x_string.h"

//! Pairs of texts kept sorted by their first text in byte order, duplicates kept,
//! looked up by exact match of the first text. The code lists and the student number
//! map are built on it.
class SortedPairList {
 public:
  //! Inserts the pair after any pair with an equal first text; empty texts are kept.
  void Insert(const XString& first, const XString& second);
  //! The second text of a pair whose first text equals first (byte for byte), or null.
  const XString* Find(const XString& first) const;
  //! Number of pairs.
  int32_t Count() const { return static_cast<int32_t>(m_Pairs.size()); }
  //! Pair at index in sorted order; index must be below Count().
  const std::pair<XString, XString>& At(int32_t index) const { return m_Pairs.at(static_cast<size_t>(index)); }
  //! Removes every pair.
  void Clear() { m_Pairs.clear(); }

 private:
  std::vector<std::pair<XString, XString>> m_Pairs;
};
