#pragma once

#include <cstdint>
#include <set>

#include "export/sis_exp_custom_field.h"
#include "export/sis_exp_header.h"
#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"
#include "foundation/x_vector.h"

class XTextFile;

//! The custom fields declared for one group of columns, in declaration order, with
//! the header of the table that carries them and the name of the user-editable
//! configuration file that lists them.
class SISExpCustomFieldList : public XVector<SISExpCustomField> {
 public:
  //! configFileName may be empty (no file); commented is given to every field declared
  //! through AddHeaderColumn.
  SISExpCustomFieldList(const XString& configFileName, const XString& headerName, const XString& headerFileName,
                        int32_t commented);
  ~SISExpCustomFieldList() override;

  //! Appends a field unless its key was declared before (the first declaration wins).
  void AddCustomField(const XString& key, const XString& label, const XString& kind, const XString& format,
                      int32_t commented);
  //! Appends a column name to the list's header.
  void AddHeaderColumn(const XString& name);
  //! Appends the column and declares the field with the list's commented flag.
  void AddHeaderColumn(const XString& columnName, const XString& key, const XString& label, const XString& kind,
                       const XString& format);
  //! Forgets every field, key and header column.
  void Clear();

  //! Writes the declaration line of every field without "//". Throws XException on file errors.
  void WriteDeclarations(XTextFile& file) const;
  //! Writes the "// name" and "#include" lines of the configuration file; nothing when
  //! the list is empty. Throws XException on file errors.
  void WriteIncludeEntry(XTextFile& file) const;
  //! Writes the configuration file into importFolder unless it exists already (a school's
  //! edits must survive), or when the layout has nothing to show. Throws XException on file errors.
  void WriteConfigFile(const XFileSpec& importFolder) const;

  //! The table header of the list's columns.
  const SISExpHeader& Header() const { return m_Header; }
  //! The configuration file's name inside the import folder (empty: none).
  const XString& ConfigFileName() const { return m_ConfigFileName; }
  //! The flag given to fields declared through AddHeaderColumn.
  int32_t Commented() const { return m_Commented; }

 private:
  void WriteDeclarationsWithKind(XTextFile& file) const;

  std::set<XString> m_Keys;
  SISExpHeader m_Header;
  XString m_ConfigFileName;
  int32_t m_Commented = 0;
};
