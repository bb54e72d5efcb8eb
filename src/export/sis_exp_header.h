#pragma once

#include <cstdint>

#include "foundation/x_string.h"
#include "foundation/x_vector.h"

class XTextFile;

//! One column name of a table header.
class SISExpHeaderField {
 public:
  //! Keeps the name as given.
  explicit SISExpHeaderField(const XString& name) : m_Name(name) {}
  virtual ~SISExpHeaderField() = default;
  //! The column name.
  const XString& Name() const { return m_Name; }

 private:
  XString m_Name;
};

//! The column list of one table file as the import index names it, and the
//! writer of its header lines and index entry.
class SISExpHeader {
 public:
  //! displayName: title in the comment line; fileName: table file without folder;
  //! safeInclude non-zero makes the index use "#safeinclude".
  SISExpHeader(const XString& displayName, const XString& fileName, int32_t safeInclude);
  virtual ~SISExpHeader();
  SISExpHeader(const SISExpHeader&) = delete;
  SISExpHeader& operator=(const SISExpHeader&) = delete;

  //! Appends one column name (empty allowed).
  void AddColumn(const XString& name);
  //! Removes every column name.
  void ClearColumns();
  //! Number of columns.
  int32_t ColumnCount() const;
  //! Column name at index (0-based); throws XException when out of range.
  const XString& Column(int32_t index) const;

  //! The display name written in the comment line.
  const XString& Name() const { return m_Name; }
  //! The table file's name without folder.
  const XString& FileName() const { return m_FileName; }
  //! Non-zero when the index refers to the file with "#safeinclude".
  int32_t SafeInclude() const { return m_SafeInclude; }
  //! Sets the display name, file name and include flag of a header made empty.
  void Set(const XString& displayName, const XString& fileName, int32_t safeInclude);

  //! Writes "// " + name, CR LF, then the column names joined by tabs and CR LF.
  //! Throws XException on file errors.
  void WriteHeaderLines(XTextFile& file) const;
  //! Writes the header lines, the include line and the end marker; nothing when
  //! the header has no columns. Throws XException on file errors.
  void WriteIndexEntry(XTextFile& file) const;
  //! Writes "*", CR LF and an empty line. Throws XException on file errors.
  static void WriteEndMarker(XTextFile& file);

 private:
  XVector<SISExpHeaderField> m_Columns;
  XString m_Name;
  XString m_FileName;
  int32_t m_SafeInclude = 0;
};
