#pragma once

#include <cstdint>
#include <vector>

#include "foundation/x_string.h"

//! A list of texts kept in byte order, duplicates kept, looked up by exact match.
//! The run keeps the keys of its students and its school days this way so that every
//! record filter answers with a binary search.
class SortedTextList {
 public:
  //! Inserts text at its sorted place (after equal texts); the empty text is kept too.
  void Add(const XString& text);
  //! True when an equal text (byte for byte) is in the list.
  bool Contains(const XString& text) const;
  //! Number of texts, duplicates counted.
  int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }
  //! Text at index (0-based, in byte order); index must be below Count().
  const XString& At(int32_t index) const { return m_Items.at(static_cast<size_t>(index)); }
  //! Every text, in byte order.
  const std::vector<XString>& Items() const { return m_Items; }
  //! Removes every text.
  void Clear() { m_Items.clear(); }

 private:
  std::vector<XString> m_Items;
};
