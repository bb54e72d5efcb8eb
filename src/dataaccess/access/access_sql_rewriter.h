#pragma once

#include <string>

//! Rewrites the Access SQL the bridge writes for database type 9 into SQLite SQL for the
//! copy of an Access file. Only the forms that differ change; names, spacing and the
//! order of the text stay as they are:
//! - date literals #05-Mar-2024#, #03/05/2024#, #2024-03-05#, with or without a time
//!   (#03/05/2024 14:30:00#, #2:30 PM#), become full time stamps '2024-03-05 00:00:00'
//!   (the form the copy stores dates in); a literal that is not a valid date is left
//!   alone and the statement then fails;
//! - text in double quotes ("O'Brien") becomes a quoted SQL text ('O''Brien');
//! - True and False become -1 and 0, Mod becomes %; the calls Left(, Right( and IsNull(
//!   become jet_left(, jet_right( and jet_isnull( (SQLite keeps those names for itself);
//! - a & b (text concatenation, where a NULL side counts as the empty text and two NULL
//!   sides give NULL) becomes jet_concat(a, b), with & binding weaker than arithmetic and
//!   stronger than comparisons;
//! - SELECT [DISTINCT] TOP n ... becomes SELECT [DISTINCT] ... LIMIT n.
//! Text inside quotes, brackets and comments is never changed.
class AccessSqlRewriter {
 public:
  //! The SQLite text of accessSql.
  static std::string ToSQLite(const std::string& accessSql);
  //! The time stamp 'YYYY-MM-DD HH:MM:SS' (without quotes) of the inside of an Access
  //! date literal; the empty text when it is not a valid date or time.
  static std::string DateLiteral(const std::string& inside);
};
