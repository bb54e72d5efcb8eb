/*
 * Tests XFolderIterator: its static wildcard match on names, then listing a real folder through
 * First and Next. Folders are listed only when kFolders is set.
 */
#include "foundation/x_folder_iterator.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

struct MatchCase {
  const char* id;
  const char* pattern;
  const char* name;
  bool matches;
};

// Matching ignores case. * matches any run, even an empty one, and ? matches exactly one byte. An
// empty pattern matches anything, and *.* matches a name with no dot.
TEST(XFolderIterator, WildcardTable) {
  const MatchCase cases[] = {
      {"case.ignored", "*.pdu", "Update 1.PDU", true},
      {"other.extension", "*.pdu", "a.pde", false},
      {"star.dot.star.no.extension", "*.*", "noext", true},
      {"empty.pattern", "", "x", true},
      {"question.mark", "a?c", "ABC", true},
      {"question.needs.a.byte", "a?c", "ac", false},
      {"star.matches.empty", "*", "", true},
      {"prefix.and.star", "Update *.PDU", "update 20240101.pdu", true},
      {"suffix.must.end", "*.jpg", "a.jpg.bak", false},
      {"double.star", "**a", "a", true},
      {"stars.backtrack", "a*b*c", "aXbYc", true},
      {"stars.missing.tail", "a*b*c", "aXbY", false},
      {"exact", "StudentCustomConfig.txt", "studentcustomconfig.TXT", true},
      {"exact.differs", "Attendance.db", "Attendance.db-journal", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(XFolderIterator::Matches(c.pattern, c.name), c.matches);
  }
}

using XFolderIteratorDisk = TempFolder;

// Tags each entry's last component F: or D:, reusing one spec that First and Next overwrite.
std::vector<std::string> List(const XFileSpec& folder, const char* pattern, int32_t filter) {
  std::vector<std::string> out;
  XFolderIterator it(folder, pattern, filter);
  XFileSpec entry;
  for (bool more = it.First(entry); more; more = it.Next(entry)) {
    out.push_back((entry.IsFolder() ? "D:" : "F:") + entry.LastComponent().ToStd());
  }
  return out;
}

// Files come in name order with folders after them. .svn is never listed and Sub is not entered. A
// folder given without its slash works, and a missing folder lists nothing.
TEST_F(XFolderIteratorDisk, ListsFilesAlwaysAndFoldersOnRequest) {
  for (const char* name : {"photos/b.JPG", "photos/a.jpg", "photos/c.png", "photos/Sub/x.jpg", "photos/.svn/y"}) {
    WriteBytes(name, "x");
  }
  const XFileSpec folder = SpecOf("photos/");
  EXPECT_EQ(List(folder, "*.*", 0), (std::vector<std::string>{"F:a.jpg", "F:b.JPG", "F:c.png"}));
  EXPECT_EQ(List(folder, "*.*", XFolderIterator::kFolders),
            (std::vector<std::string>{"F:a.jpg", "F:b.JPG", "F:c.png", "D:Sub"}));
  EXPECT_EQ(List(folder, "*.jpg", 0), (std::vector<std::string>{"F:a.jpg", "F:b.JPG"}));
  EXPECT_EQ(List(SpecOf("photos"), "c.*", 0), std::vector<std::string>{"F:c.png"}) << "a folder given without /";
  EXPECT_TRUE(List(SpecOf("missing/"), "*.*", XFolderIterator::kFolders).empty());

  XFolderIterator it(folder, "*", XFolderIterator::kFolders);
  XFileSpec entry;
  ASSERT_TRUE(it.First(entry));
  EXPECT_EQ(entry.Path(), PathOf("photos/a.jpg"));
  while (it.Next(entry)) {
  }
  EXPECT_EQ(entry.Path(), PathOf("photos/Sub/")) << "folders come back as folder specs";
  // Once the entries are exhausted, Next keeps returning false.
  EXPECT_FALSE(it.Next(entry));
}

}  // namespace
