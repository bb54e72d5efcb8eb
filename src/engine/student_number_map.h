#pragma once

#include "engine/sorted_pair_list.h"

//! Student numbers and the student keys they belong to, as (number, key) pairs sorted by
//! number. Filled by the student demographics step; tables that name students by number
//! (PID mode) find their students here.
class StudentNumberMap : public SortedPairList {
 public:
  //! True when number is in the map (exact, byte for byte).
  bool Contains(const XString& number) const { return Find(number) != nullptr; }
  //! The key of number, or the empty text when the number is not in the map.
  XString KeyOf(const XString& number) const {
    const XString* key = Find(number);
    return key ? *key : XString();
  }
};
