/*
 * Builds and takes apart the school-file names of the master folder by fixed character positions.
 * Filter makes the pattern a folder search uses, and SchoolNumber and Year read the parts back out
 * of a found name.
 */
#include "engine/mdb_file_name.h"

// Prepends "0" until width is reached, so "7" at width 3 gives "007"; text at or over width gets
// none, and "1234" stays "1234".
XString MdbFileName::PadLeft(const XString& text, int width) {
  XString padded;
  for (int i = text.Length(); i < width; ++i) padded += '0';
  padded += text;
  return padded;
}

XString MdbFileName::Slice(const XString& text, int start, int count) {
  const std::string bytes = text.ToStd();
  // A start at or past the end gives the empty text. Otherwise substr caps count at the bytes
  // left, so "SCH2" sliced at 3 for 2 gives "2". Positions count bytes, not characters.
  if (start >= static_cast<int>(bytes.size())) return XString();
  return XString::FromStd(std::string_view(bytes).substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

XString MdbFileName::Filter(const XString& school, const XString& year) {
  if (school.IsEmpty()) return XString("SCH*.mdb");
  if (year.IsEmpty()) return XString("SCH??") + PadLeft(school, 3) + ".mdb";
  return XString("SCH") + PadLeft(year, 2) + PadLeft(school, 3) + ".mdb";
}

bool MdbFileName::IsSchoolFile(const XString& name) {
  XString upper = name;
  upper.ToUpper();
  return upper != "SCH.MDB" && upper != "SCHMODEL.MDB";
}

XString MdbFileName::SchoolNumber(const XString& name) { return Slice(name, 5, 3); }

XString MdbFileName::Year(const XString& name) { return Slice(name, 3, 2); }
