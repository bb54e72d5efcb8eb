/*
 * Checks XTextFile on files in a temporary folder: writing separated fields with CRLF line ends,
 * and reading them back token by token. ReadToken returns a success flag, the token text and the
 * character it stopped on. The tests chain calls to show how quotes, delimiters, control bytes,
 * blanks and line breaks move the read position and the line count.
 */
#include "foundation/x_text_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

using XTextFileTest = TempFolder;

// WriteField puts the separator only between fields, so an empty last field leaves a trailing tab
// before the CRLF. Quotes and UTF-8 bytes are written as given, with no escaping.
TEST_F(XTextFileTest, FieldsAreTabSeparatedUnchangedAndLinesEndInCrLf) {
  XTextFile file('\t');
  file.Open(SpecOf("table.pef"), XFile::kModeWrite);
  file.WriteField("a");
  file.WriteField("b");
  file.WriteField("");
  file.EndLine();
  EXPECT_TRUE(file.AtLineStart());
  file.WriteField("\"quoted\" text");
  file.WriteField("caf\xc3\xa9");
  file.EndLine();
  file.Close();
  EXPECT_EQ(ReadBytes("table.pef"), QByteArray("a\tb\t\r\n\"quoted\" text\tcaf\xc3\xa9\r\n"));
}

struct TokenCase {
  const char* id;
  QByteArray content;
  const char* delimiters;
  // Expected tokens: result, text and end character of each ReadToken call in turn.
  std::vector<std::tuple<bool, std::string, char>> tokens;
};

// Rows show the reading rules. A token that ends at a line break returns true, and the next call
// returns false at that same break. The last token in the file reports its own final character as
// end. Doubled quotes vanish instead of becoming one quote. Control bytes and 0xFF are dropped
// while tab and UTF-8 bytes stay. Leading spaces are skipped unless space is a delimiter, and an
// unclosed quote runs only to the line end.
TEST_F(XTextFileTest, ReadTokenTable) {
  const TokenCase cases[] = {
      {"comma.fields", "a,b\r\n", ",", {{true, "a", ','}, {true, "b", '\r'}, {false, "", '\r'}}},
      {"empty.field", ",x", ",", {{true, "", ','}, {true, "x", 'x'}, {false, "", '\0'}}},
      {"quoted.delimiter", "\"x,y\",z", ",", {{true, "x,y", ','}, {true, "z", 'z'}}},
      {"doubled.quote.dropped", "\"a\"\"b\"", ",", {{true, "ab", '"'}}},
      {"quote.inside.token", "ab\"c d\" e", " ", {{true, "abc d", ' '}, {true, "e", 'e'}}},
      {"leading.spaces.skipped", "   v;w", ";", {{true, "v", ';'}, {true, "w", 'w'}}},
      {"space.delimiter.keeps.spaces", " v", " ", {{true, "", ' '}, {true, "v", 'v'}}},
      {"control.bytes.dropped", "a\x01\x02" "b\xff" "c,", ",", {{true, "abc", ','}}},
      {"tab.and.high.bytes.kept", "a\tb\xc3\xa9,", ",", {{true, "a\tb\xc3\xa9", ','}}},
      {"line.end.first", "\nabc", ",", {{false, "", '\n'}, {false, "", '\n'}}},
      {"only.spaces", "   ", ",", {{false, "", '\0'}}},
      {"empty.file", "", ",", {{false, "", '\0'}}},
      {"quote.runs.to.line.end", "\"open\r\nnext", ",", {{true, "open", '\r'}, {false, "", '\r'}}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.id);
    WriteBytes("tokens.txt", c.content);
    // ',' is the separator and '"' opens and closes quotes, but the delimiter set given to each
    // ReadToken call decides where a token ends.
    XTextFile file(',', "\"", "\"");
    file.OpenForReading(SpecOf("tokens.txt"));
    for (const auto& [result, text, end] : c.tokens) {
      XString got;
      char gotEnd = '?';
      EXPECT_EQ(file.ReadToken(c.delimiters, got, gotEnd), result);
      EXPECT_EQ(got.ToStd(), text);
      EXPECT_EQ(gotEnd, end);
    }
  }
}

// Each CRLF counts as one break, so the two after "one two" bring the line number to 2, while the
// LF then CR after "three" count as two and bring it to 4.
TEST_F(XTextFileTest, LineBreaksAreCountedOncePerBreak) {
  WriteBytes("lines.txt", "one two\r\n\r\nthree\n\rfour");
  XTextFile file(0, "\"", "\"");
  file.OpenForReading(SpecOf("lines.txt"));
  XString token;
  char end;
  ASSERT_TRUE(file.ReadToken(" ", token, end));
  EXPECT_EQ(file.Separator(), ' ') << "an unset separator is learnt from the first token";
  file.SkipToEndOfLine();
  file.SkipLineBreaks();
  EXPECT_EQ(file.LineNumber(), 2);
  ASSERT_TRUE(file.ReadToken(" ", token, end));
  EXPECT_EQ(token, "three");
  file.SkipLineBreaks();
  EXPECT_EQ(file.LineNumber(), 4) << "LF then CR are two breaks";
  ASSERT_TRUE(file.ReadToken(" ", token, end));
  EXPECT_EQ(token, "four");
}

TEST_F(XTextFileTest, NeverQuoteCharactersStayInTheText) {
  WriteBytes("inches.txt", "12\" pipe,\"x\"");
  // With '"' also given as the last argument, quotes no longer group text: both the inch mark and
  // the quotes around x stay in the tokens, and the comma still ends the first one.
  XTextFile file(',', "\"", "\"", "\"");
  file.OpenForReading(SpecOf("inches.txt"));
  XString token;
  char end;
  ASSERT_TRUE(file.ReadToken(",", token, end));
  EXPECT_EQ(token, "12\" pipe");
  ASSERT_TRUE(file.ReadToken(",", token, end));
  EXPECT_EQ(token, "\"x\"");
}

}  // namespace
