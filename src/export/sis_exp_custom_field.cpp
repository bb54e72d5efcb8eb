#include "export/sis_exp_custom_field.h"

#include "foundation/x_text_file.h"

namespace {
// The declaration quotes each text; a quote inside one would end it early for the importer.
XString WithoutQuotes(const XString& text) {
  XString copy(text);
  copy.RemoveChars("\"");
  return copy;
}
}  // namespace

SISExpCustomField::SISExpCustomField(const XString& key, const XString& label, const XString& kind,
                                     const XString& format, int32_t commented)
    : m_Key(key), m_Label(label), m_Kind(kind), m_Format(format), m_Commented(commented) {}

void SISExpCustomField::WriteDeclaration(XTextFile& file, bool commented) const {
  XString line(commented ? "//" : "");
  line += WithoutQuotes(m_Kind);
  line += ' ';
  line += WithoutQuotes(m_Key).Quoted();
  line += ' ';
  line += WithoutQuotes(m_Label).Quoted();
  line += ' ';
  line += WithoutQuotes(m_Format).Quoted();
  line += "\r\n";
  file.Write(line);
}
