/*
 * Checks XXmlFile, which writes and reads simple XML with one element per line. Open writes an
 * optional declaration and the root start tag, StartElement, Attribute and EndStartTag write one
 * element, and Close writes the root end tag. On reading, OpenAndCheckRoot checks the root name,
 * NextElement gives the next element name, Attribute returns name and value pairs in order, and
 * SkipLine moves past the rest of the line.
 */
#include "foundation/x_xml_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

using XXmlFileTest = TempFolder;

// EndStartTag(true) ends the element as an empty "/>" tag, so no EndElement call is needed.
void WriteSchool(const XFileSpec& spec, const XString& name, int32_t options = 0) {
  XXmlFile xml;
  xml.Open(spec, "Config", options);
  xml.StartElement("School");
  xml.Attribute("Name", name);
  xml.Attribute("Code", "7");
  xml.EndStartTag(true);
  xml.Close("Config");
}

// Every line ends in CRLF, a declaration is followed by a blank line, and kNamespace puts the
// given URI in an xmlns attribute on the root.
TEST_F(XXmlFileTest, WritesOneElementPerLine) {
  WriteSchool(SpecOf("conf/SchoolConfig.xml"), "North High");
  EXPECT_EQ(ReadBytes("conf/SchoolConfig.xml"),
            QByteArray("<Config>\r\n<School Name=\"North High\" Code=\"7\"/>\r\n</Config>\r\n"));
  XXmlFile xml;
  xml.Open(SpecOf("ns.xml"), "Root", XXmlFile::kDeclaration | XXmlFile::kNamespace, "urn:x");
  xml.StartElement("Open");
  xml.EndStartTag(false);
  xml.EndElement("Open");
  xml.Close("Root");
  EXPECT_EQ(ReadBytes("ns.xml"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Root xmlns=\"urn:x\">\r\n<Open>\r\n"
                       "</Open>\r\n</Root>\r\n"));
}

TEST_F(XXmlFileTest, ReadsBackNamesAndUnquotedValues) {
  WriteSchool(SpecOf("c.xml"), "North High", XXmlFile::kDeclaration);
  XXmlFile xml;
  ASSERT_TRUE(xml.OpenAndCheckRoot(SpecOf("c.xml"), "Config"));
  XString element, name, value;
  ASSERT_TRUE(xml.NextElement(element));
  EXPECT_EQ(element, "School");
  ASSERT_TRUE(xml.Attribute(name, value));
  EXPECT_EQ(name, "Name");
  EXPECT_EQ(value, "North High");
  ASSERT_TRUE(xml.Attribute(name, value));
  EXPECT_EQ(name, "Code");
  EXPECT_EQ(value, "7");
  // Attribute returns false once the element's attributes are used up.
  EXPECT_FALSE(xml.Attribute(name, value));
  xml.SkipLine();
  EXPECT_FALSE(xml.NextElement(element)) << "the root end tag is skipped, then the file ends";
}

// Quotes, angle brackets, ampersands, CRLF, tab, UTF-8 and a literal "&amp;" all come back
// unchanged, so the writer escapes what the reader unescapes, and an escaped value never hides the
// Code attribute after it.
TEST_F(XXmlFileTest, AnyValueSurvivesTheRoundTrip) {
  const char* values[] = {"", "a b/c>d", "say \"hi\"", "x<y & z", "line1\r\nline2", "tab\there", "caf\xc3\xa9",
                          "&amp; literally"};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    WriteSchool(SpecOf("v.xml"), v);
    XXmlFile xml;
    ASSERT_TRUE(xml.OpenAndCheckRoot(SpecOf("v.xml"), "Config"));
    XString element, name, value;
    ASSERT_TRUE(xml.NextElement(element));
    ASSERT_TRUE(xml.Attribute(name, value));
    EXPECT_EQ(value.ToStd(), std::string(v));
    ASSERT_TRUE(xml.Attribute(name, value));
    EXPECT_EQ(value, "7") << "the next attribute is still found";
  }
}

struct RootCase {
  const char* id;
  QByteArray content;
  const char* expected;
  bool accepted;
};

// The root name is compared case-sensitively, and a declaration with its blank line is passed
// over. An empty expected name accepts any content, even text that is not XML.
TEST_F(XXmlFileTest, RootCheckTable) {
  const RootCase cases[] = {
      {"match", "<Config>\r\n</Config>\r\n", "Config", true},
      {"other.root", "<Settings>\r\n</Settings>\r\n", "Config", false},
      {"case.differs", "<config>\r\n</config>\r\n", "Config", false},
      {"declaration.first", "<?xml version=\"1.0\"?>\r\n\r\n<Config>\r\n", "Config", true},
      {"empty.file", "", "Config", false},
      {"text.only", "not xml at all\r\n", "Config", false},
      {"anything.without.expectation", "garbage", "", true},
  };
  for (const RootCase& c : cases) {
    SCOPED_TRACE(c.id);
    WriteBytes("root.xml", c.content);
    XXmlFile xml;
    EXPECT_EQ(xml.OpenAndCheckRoot(SpecOf("root.xml"), c.expected), c.accepted);
  }
}

// The reader tolerates indentation, blank lines ending in LF or CRLF, extra spaces between
// attributes, a space before "/>", and no line break after the root end tag.
TEST_F(XXmlFileTest, ToleratesIndentationBlankLinesAndBareElements) {
  WriteBytes("loose.xml", "<Config>\r\n\r\n  <First/>\r\n\n   <Second a=\"1\"  b=\"2\" />\r\n</Config>");
  XXmlFile xml;
  ASSERT_TRUE(xml.OpenAndCheckRoot(SpecOf("loose.xml"), "Config"));
  XString element, name, value;
  ASSERT_TRUE(xml.NextElement(element));
  EXPECT_EQ(element, "First");
  EXPECT_FALSE(xml.Attribute(name, value));
  xml.SkipLine();
  ASSERT_TRUE(xml.NextElement(element));
  EXPECT_EQ(element, "Second");
  ASSERT_TRUE(xml.Attribute(name, value));
  EXPECT_EQ(value, "1");
  ASSERT_TRUE(xml.Attribute(name, value));
  EXPECT_EQ(name, "b");
  EXPECT_EQ(value, "2");
  EXPECT_FALSE(xml.Attribute(name, value));
  xml.SkipLine();
  EXPECT_FALSE(xml.NextElement(element));
}

}  // namespace
