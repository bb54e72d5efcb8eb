#pragma once

#include "engine/sorted_pair_list.h"

//! The descriptions of one kind of SIS code (home languages, relationships, fee codes ...),
//! as (code, description) pairs sorted by code. A code that occurs twice keeps both
//! pairs; a look-up finds one of them.
class CodeList : public SortedPairList {
 public:
  //! The description of code (exact match), or notFound when the code is not listed.
  XString Describe(const XString& code, const XString& notFound = XString()) const {
    const XString* description = Find(code);
    return description ? *description : notFound;
  }
};
