#pragma once

#include "foundation/x_string.h"

//! Formats phone numbers the way the importer shows them.
class PhoneFormatter {
 public:
  //! Removes "(", ")", spaces and "-", splits off an extension after the first of
  //! "ext", "Ext", "x" (case-sensitive), and lays out 7 to 14 digits in the national
  //! or international form (5551234 -> "555-1234", 8005551234 -> "800 555-1234",
  //! 18005551234 -> "+1-800-555-1234"), followed by " x" + extension. Anything else
  //! gives the input text unchanged and sets complaint (when not null) to the text to
  //! log; complaint is emptied otherwise. The empty text gives the empty text.
  static XString FormatPhone(const XString& text, XString* complaint);
};
