#pragma once

#include <sqlite3.h>

#include <string_view>

//! What the SQLite copy of an Access file needs to answer Access SQL as Access does: the
//! collations of its text and exact-number columns, and the Access functions the SQL may
//! use.
class AccessSqlFunctions {
 public:
  //! Collation of Text and Memo columns: without regard to letter case (any script).
  static constexpr const char* kTextCollation = "ACCESSTEXT";
  //! Collation of Currency and Decimal columns, kept as exact decimal text: by value.
  static constexpr const char* kNumberCollation = "ACCESSNUMBER";

  //! Registers on db the two collations and the functions jet_concat(a, b) (the &
  //! operator: a NULL side is the empty text, two NULL sides give NULL), UCase, LCase,
  //! Len, jet_left and jet_right (Left and Right, names SQLite keeps for joins), Mid, Nz,
  //! jet_isnull (IsNull: -1 or 0), CStr, CLng, CInt (rounding halves to even), CDbl and
  //! InStr(start, text, part). Text functions count characters, not bytes.
  static void Register(sqlite3* db);

  //! The ACCESSTEXT order of two UTF-8 texts: negative, 0 or positive. Letters compare
  //! case-folded ("Smith" equals "SMITH", "é" equals "É"); otherwise by code point.
  static int CompareText(std::string_view a, std::string_view b);
  //! The ACCESSNUMBER order: two decimal texts by their exact value ("12.5" equals
  //! "12.5000", "-0" equals "0"); other numbers by their double value; a text that is no
  //! number after every number, and such texts by their bytes.
  static int CompareNumber(std::string_view a, std::string_view b);
};
