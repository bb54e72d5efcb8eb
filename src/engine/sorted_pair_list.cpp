/*
 * Binary searches keep the pairs ordered by first text in byte order: Insert goes after equal
 * first texts, and Find answers the earliest of them.
 */
#include "engine/sorted_pair_list.h"

#include <algorithm>

#include "engine/byte_order.h"

namespace {
bool FirstLess(const std::pair<XString, XString>& pair, const XString& text) { return ByteOrder::Less(pair.first, text); }
bool TextLess(const XString& text, const std::pair<XString, XString>& pair) { return ByteOrder::Less(text, pair.first); }
}  // namespace

void SortedPairList::Insert(const XString& first, const XString& second) {
  m_Pairs.insert(std::upper_bound(m_Pairs.begin(), m_Pairs.end(), first, TextLess), {first, second});
}

const XString* SortedPairList::Find(const XString& first) const {
  auto at = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), first, FirstLess);
  // lower_bound stops at the first pair not less than first; only an exact byte match there
  // counts.
  if (at == m_Pairs.end() || ByteOrder::View(at->first) != ByteOrder::View(first)) return nullptr;
  return &at->second;
}
