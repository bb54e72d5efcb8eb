/*
 * Keeps a table's display name, file name and include flag together with its column names. It
 * writes the block the import index reads for that table: a comment line, the tab-joined columns,
 * the include line and the end marker.
 */
#include "export/sis_exp_header.h"

#include "foundation/x_exception.h"
#include "foundation/x_text_file.h"

SISExpHeader::SISExpHeader(const XString& displayName, const XString& fileName, int32_t safeInclude)
    : m_Name(displayName), m_FileName(fileName), m_SafeInclude(safeInclude) {}

SISExpHeader::~SISExpHeader() { m_Columns.DeleteAll(); }

void SISExpHeader::AddColumn(const XString& name) { m_Columns.Append(new SISExpHeaderField(name)); }

void SISExpHeader::ClearColumns() { m_Columns.DeleteAll(); }

int32_t SISExpHeader::ColumnCount() const { return m_Columns.Count(); }

const XString& SISExpHeader::Column(int32_t index) const {
  if (index < 0 || index >= m_Columns.Count()) {
    // The bounds are checked here, so a bad index raises XException carrying its value.
    throw XException(XString::Printf("Header column %d out of range", static_cast<int>(index)));
  }
  return m_Columns.At(index)->Name();
}

// Only the three values change; existing columns stay, which is why the header should be emptied
// first.
void SISExpHeader::Set(const XString& displayName, const XString& fileName, int32_t safeInclude) {
  m_Name = displayName;
  m_FileName = fileName;
  m_SafeInclude = safeInclude;
}

void SISExpHeader::WriteHeaderLines(XTextFile& file) const {
  XString lines("// ");
  lines += m_Name;
  lines += "\r\n";
  for (int32_t i = 0; i < m_Columns.Count(); ++i) {
    if (i > 0) {
      lines += '\t';
    }
    lines += m_Columns.At(i)->Name();
  }
  lines += "\r\n";
  file.Write(lines);
}

void SISExpHeader::WriteIndexEntry(XTextFile& file) const {
  // A header without columns produces no entry at all rather than an empty column line.
  if (m_Columns.Count() == 0) {
    return;
  }
  WriteHeaderLines(file);
  XString include(m_SafeInclude ? "#safeinclude " : "#include ");
  include += m_FileName.Quoted();
  include += "\r\n";
  file.Write(include);
  WriteEndMarker(file);
}

void SISExpHeader::WriteEndMarker(XTextFile& file) { file.Write(XString("*\r\n\r\n")); }
