/*
 * Writes and reads a small XML form with one element per line through a single XTextFile. Writing
 * goes Open (root start tag), then StartElement, Attribute calls, EndStartTag and EndElement for
 * each element, and Close adds the root end tag. Reading goes OpenAndCheckRoot, then NextElement
 * and Attribute in turn, with SkipLine to pass the rest of a tag. Attribute values go through
 * Escape on writing and Unescape on reading, and both use the shared kEntities table.
 */
#include "foundation/x_xml_file.h"

namespace {

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

struct Entity {
  char c;
  const char* text;
  bool written;  // false: only understood on reading
};

// CR, LF and tab are written as references too: a raw line end would cut the line-based
// reader short, and tabs would not survive another XML reader's attribute normalisation.
constexpr Entity kEntities[] = {{'&', "&amp;", true},  {'<', "&lt;", true},    {'>', "&gt;", true},
                                {'"', "&quot;", true}, {'\r', "&#13;", true},  {'\n', "&#10;", true},
                                {'\t', "&#9;", true},  {'\'', "&apos;", false}};

}  // namespace

// The nonzero separator stops ReadToken from learning one. The double quote as the only quote pair
// keeps spaces, "/" and ">" inside quoted values in the token.
XXmlFile::XXmlFile() : file_(' ', "\"", "\"", "", 0) {}

XString XXmlFile::Escape(const XString& value) {
  XString out;
  for (int32_t i = 0; i < value.Length(); ++i) {
    const char c = value[i];
    const Entity* match = nullptr;
    // &apos; is marked not written, so a single quote is copied as it is.
    for (const Entity& e : kEntities) {
      if (e.c == c && e.written) match = &e;
    }
    if (match != nullptr)
      out += match->text;
    else
      out += c;
  }
  return out;
}

XString XXmlFile::Unescape(const XString& value) {
  XString out;
  for (int32_t i = 0; i < value.Length();) {
    bool replaced = false;
    if (value[i] == '&') {
      for (const Entity& e : kEntities) {
        const XString text(e.text);
        // Each reference is tried against the bytes from i, and i then moves past the whole match.
        // So "&amp;lt;" gives "&lt;", not "<"; an "&" that matches no reference is copied as a
        // plain byte.
        if (value.Mid(i, i + text.Length()) == text) {
          out += e.c;
          i += text.Length();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += value[i++];
  }
  return out;
}

void XXmlFile::Open(const XFileSpec& spec, const XString& root, int32_t options, const XString& nameSpace,
                    const XString& schemaLocation) {
  file_.Open(spec, XFile::kModeWrite);
  if ((options & kDeclaration) != 0) file_.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n");
  file_.Write("<" + root);
  if ((options & kNamespace) != 0) Attribute("xmlns", nameSpace);
  if ((options & kSchemaLocation) != 0) {
    Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    // The schemaLocation value pairs the namespace and the location, with a space between them,
    // when a namespace is given.
    Attribute("xsi:schemaLocation", nameSpace.IsEmpty() ? schemaLocation : nameSpace + " " + schemaLocation);
  }
  file_.Write(">\r\n");
}

void XXmlFile::StartElement(const XString& name) {
  file_.Write("<" + name);
}

void XXmlFile::Attribute(const XString& name, const XString& value) {
  file_.Write(" " + name + "=\"" + Escape(value) + "\"");
}

void XXmlFile::EndStartTag(bool emptyElement) {
  file_.Write(emptyElement ? "/>\r\n" : ">\r\n");
}

void XXmlFile::EndElement(const XString& name) {
  file_.Write("</" + name + ">\r\n");
}

void XXmlFile::Close(const XString& root, bool sync) {
  EndElement(root);
  if (sync) file_.Sync();
  file_.Close();
}

bool XXmlFile::OpenAndCheckRoot(const XFileSpec& spec, const XString& expectedRoot) {
  file_.OpenForReading(spec);
  if (expectedRoot.IsEmpty()) return true;
  XString name;
  if (!NextElement(name)) return false;
  // The rest of the root line, with its attributes, is skipped, so the next NextElement starts on
  // the following line.
  SkipLine();
  return name == expectedRoot;
}

bool XXmlFile::NextElement(XString& name) {
  XString skipped;
  char end;
  while (true) {
    // A false result with a line end in end means an empty line, which is skipped; any other false
    // result is the end of the file.
    if (!file_.ReadToken("<", skipped, end)) {
      if (!IsLineEnd(end)) return false;
      file_.SkipLineBreaks();
      continue;
    }
    if (end != '<') {
      // Text without a tag on this line.
      if (!IsLineEnd(end)) return false;
      file_.SkipLineBreaks();
      continue;
    }
    char next;
    if (!file_.PeekChar(next)) return false;
    // End tags and declarations are passed over as whole lines.
    if (next == '/' || next == '?') {
      SkipLine();
      continue;
    }
    // "/" ends the name too, so an empty element without attributes ("<Item/>") reads as "Item".
    if (file_.ReadToken(" />", name, end) && !name.IsEmpty()) return true;
  }
}

bool XXmlFile::Attribute(XString& name, XString& value) {
  char next;
  if (!file_.PeekChar(next) || next == '/' || next == '>' || IsLineEnd(next)) return false;
  char end;
  // The name is read up to '=', and spaces before it are skipped. The value is read up to a space,
  // "/" or ">" with its quotes removed; a line end straight after '=' leaves it empty.
  if (!file_.ReadToken("=", name, end) || end != '=') return false;
  if (!file_.ReadToken(" />", value, end)) value = XString();
  value = Unescape(value);
  return true;
}

void XXmlFile::SkipLine() {
  file_.SkipToEndOfLine();
  file_.SkipLineBreaks();
}
