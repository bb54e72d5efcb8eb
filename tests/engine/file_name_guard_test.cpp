/*
 * Runs FileNameGuard over one table of names. IsPlainName accepts ordinary text, UTF-8, single
 * dots, spaces and punctuation. It rejects empty text, any slash or backslash, any "..", wildcards
 * and control bytes. Printable returns the text unchanged except that each control byte is written
 * as \xHH.
 */
#include "engine/file_name_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  const char* name;
  // A std::string, so the nul case keeps its embedded zero byte and its length of three.
  std::string text;
  bool plain;
  const char* shown;  // Printable(text)
};

TEST(FileNameGuard, OnlyPlainNamesPass) {
  const NameCase cases[] = {
      {"digits", "100001", true, "100001"},
      {"letters.and.digits", "P10008", true, "P10008"},
      {"utf8", "Zo\xC3\xAB", true, "Zo\xC3\xAB"},
      {"one.dot", "a.b", true, "a.b"},
      {"apostrophe.space", "O'Brien 2", true, "O'Brien 2"},
      {"colon.brackets.percent", "png:[0]%d", true, "png:[0]%d"},
      {"leading.dot", ".hidden", true, ".hidden"},
      {"empty", "", false, ""},
      {"slash", "a/b", false, "a/b"},
      {"absolute", "/etc/passwd", false, "/etc/passwd"},
      {"backslash", "a\\b", false, "a\\b"},
      {"dot.dot", "..", false, ".."},
      {"dot.dot.inside", "a..b", false, "a..b"},
      {"dot.dot.up", "../x", false, "../x"},
      {"star", "*", false, "*"},
      {"question", "1?", false, "1?"},
      {"tab", "a\tb", false, "a\\x09b"},
      {"line.break", "a\r\nb", false, "a\\x0D\\x0Ab"},
      {"bell", "a\x07", false, "a\\x07"},
      {"delete", "a\x7F", false, "a\\x7F"},
      {"nul", std::string("a\0b", 3), false, "a\\x00b"},
  };
  for (const NameCase& c : cases) {
    // Names the failing row in every expectation's message.
    SCOPED_TRACE(c.name);
    const XString text = XString::FromStd(c.text);
    EXPECT_EQ(FileNameGuard::IsPlainName(text), c.plain);
    EXPECT_EQ(FileNameGuard::Printable(text), XString(c.shown));
  }
}

}  // namespace
