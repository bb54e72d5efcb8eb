#pragma once

#include <cstdint>

#include "foundation/x_file_spec.h"
#include "foundation/x_string.h"
#include "foundation/x_text_file.h"

//! A minimal line-oriented XML writer and reader for the bridge's own small files: one
//! element per line, attributes in double quotes. Attribute values are written with &, <, >,
//! ", CR, LF and tab as references and read back unescaped, so any text (a school name with a
//! quote in it) survives a round trip without breaking the file.
class XXmlFile {
 public:
  //! Open options.
  static constexpr int32_t kDeclaration = 1;     //!< an XML declaration line and an empty line first
  static constexpr int32_t kNamespace = 2;       //!< xmlns="namespace" on the root
  static constexpr int32_t kSchemaLocation = 4;  //!< xmlns:xsi and xsi:schemaLocation on the root

  XXmlFile();

  //! Creates or truncates spec and writes the root start tag and CR LF. Throws XException.
  void Open(const XFileSpec& spec, const XString& root, int32_t options = 0, const XString& nameSpace = {},
            const XString& schemaLocation = {});
  //! Writes "<" + name.
  void StartElement(const XString& name);
  //! Writes ' name="value"', the value escaped.
  void Attribute(const XString& name, const XString& value);
  //! Writes "/>" (empty element) or ">", then CR LF.
  void EndStartTag(bool emptyElement);
  //! Writes "</name>" and CR LF.
  void EndElement(const XString& name);
  //! Writes the root end tag and closes the file; with sync the file is first written through
  //! to the disk (XFile::Sync).
  void Close(const XString& root, bool sync = false);

  //! Opens spec for reading. With an empty expectedRoot it accepts the file at once;
  //! otherwise it reads the first element and accepts the file when its name equals
  //! expectedRoot exactly. Throws XException when the file cannot be opened.
  bool OpenAndCheckRoot(const XFileSpec& spec, const XString& expectedRoot);
  //! The name of the next start tag, skipping end tags, declarations and blank lines;
  //! false at the end of the file.
  bool NextElement(XString& name);
  //! The next attribute of the current start tag, value unquoted and unescaped; false when
  //! the tag has no more.
  bool Attribute(XString& name, XString& value);
  //! Skips the rest of the current line and the line breaks after it.
  void SkipLine();
  //! Closes the file after reading.
  void CloseReading() { file_.Close(); }

  //! value with &, <, >, ", CR, LF and tab replaced by references.
  static XString Escape(const XString& value);
  //! Replaces the references Escape writes (and &apos;) by their characters; other "&" text stays.
  static XString Unescape(const XString& value);

 private:
  XTextFile file_;
};
