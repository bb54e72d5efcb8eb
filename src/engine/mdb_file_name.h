#pragma once

#include "foundation/x_string.h"

//! Names of the Access school files in the master folder: "SCH" + two-digit school
//! year + three-digit school number + ".mdb" (for example SCH24001.mdb).
class MdbFileName {
 public:
  //! The file-name pattern for school and year, either may be empty: "SCH*.mdb" without a
  //! school, "SCH??" + school (3 digits) + ".mdb" without a year, else the full name.
  //! Numbers are padded on the left with "0"; longer texts are not cut.
  static XString Filter(const XString& school, const XString& year);
  //! True unless name (in upper case) is "SCH.MDB" or "SCHMODEL.MDB", which are never
  //! school files.
  static bool IsSchoolFile(const XString& name);
  //! Characters 6 to 8 (counted from 1) of name: the school number; shorter names give
  //! what is there.
  static XString SchoolNumber(const XString& name);
  //! Characters 4 and 5 (counted from 1) of name: the school year.
  static XString Year(const XString& name);

 private:
  static XString PadLeft(const XString& text, int width);
  static XString Slice(const XString& text, int start, int count);
};
