#pragma once

#include <cstdint>

#include "foundation/x_string.h"

class XTextFile;

//! One user-defined field the importer shows: its key, title, place and value format.
class SISExpCustomField {
 public:
  //! kind is a directive such as "#customcomfield"; format may be empty.
  SISExpCustomField(const XString& key, const XString& label, const XString& kind, const XString& format,
                    int32_t commented);
  virtual ~SISExpCustomField() = default;

  //! The field's identity within its list.
  const XString& Key() const { return m_Key; }
  //! The title the importer shows.
  const XString& Label() const { return m_Label; }
  //! The directive saying where the importer shows the field; empty keeps it out of files.
  const XString& Kind() const { return m_Kind; }
  //! The value format name ("noformat", "phone", "email" or empty).
  const XString& Format() const { return m_Format; }
  //! Non-zero when configuration files write the declaration behind "//".
  int32_t Commented() const { return m_Commented; }

  //! Writes kind "key" "label" "format" and CR LF, each text without double quotes,
  //! preceded by "//" when commented. Throws XException on file errors.
  void WriteDeclaration(XTextFile& file, bool commented) const;

 private:
  XString m_Key;
  XString m_Label;
  XString m_Kind;
  XString m_Format;
  int32_t m_Commented = 0;
};
