/*
 * Binary searches over the byte-ordered vector; Add uses upper_bound so that equal texts keep the
 * order they were added in.
 */
#include "engine/sorted_text_list.h"

#include <algorithm>

#include "engine/byte_order.h"

void SortedTextList::Add(const XString& text) {
  auto at = std::upper_bound(m_Items.begin(), m_Items.end(), text, ByteOrder::Less);
  m_Items.insert(at, text);
}

bool SortedTextList::Contains(const XString& text) const {
  return std::binary_search(m_Items.begin(), m_Items.end(), text, ByteOrder::Less);
}
