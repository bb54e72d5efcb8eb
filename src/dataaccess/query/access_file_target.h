#pragma once

#include <optional>

#include "foundation/x_string.h"

//! The parts of an Access file connection string as ConnectionStringBuilder writes it:
//! "Driver={<driver>};Dbq=<file>;SystemDB=<workgroup file>[;Uid=<user>];Pwd=<password>;".
//! The password is the rest of the string up to its closing ";", so it may itself hold ";".
struct AccessFileTarget {
  XString driver;         //!< the driver name between the braces
  XString file;           //!< the database file (Dbq)
  XString workgroupFile;  //!< the workgroup security file (SystemDB)
  XString user;           //!< Uid, empty when not given
  XString password;       //!< Pwd, may be empty

  //! The parts of text, or nothing when text is not in that form.
  static std::optional<AccessFileTarget> Parse(const XString& text);
};
