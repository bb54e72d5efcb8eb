#include "engine/photo_folder.h"

#include <gtest/gtest.h>

#include "foundation/temp_folder.h"

namespace {

using PhotoFolderTest = TempFolder;

TEST_F(PhotoFolderTest, FindsTheFirstFileOfTheNumberInListingOrder) {
  for (const char* name : {"1234.gif", "1234.bmp", "12345.png", "ABC.PNG", "777", "x1234.png", "999.png/a",
                           "P7.tar.gz", "1234.d/inner.png"}) {
    WriteBytes(name, "picture");
  }
  const PhotoFolder folder(SpecOf(""));
  EXPECT_EQ(folder.Count(), 7) << "subfolders are not listed";
  const struct {
    const char* number;
    const char* found;  // empty: none
  } cases[] = {
      {"1234", "1234.bmp"},  // two files for one number: the first of the listing
      {"12345", "12345.png"},
      {"123", ""},         // a longer number is another number
      {"abc", "ABC.PNG"},  // letter case ignored, as the folder search does
      {"777", ""},         // a file without an extension does not match "777.*"
      {"999", ""},         // a folder named like a picture is no picture
      {"P7", "P7.tar.gz"},
      {"1234.d", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const XFileSpec found = folder.Find(c.number);
    EXPECT_EQ(found.IsEmpty() ? XString() : found.Path(), *c.found ? PathOf(c.found) : XString());
  }
}

TEST_F(PhotoFolderTest, MissingFolderListsNothing) {
  const PhotoFolder folder(SpecOf("none/"));
  EXPECT_EQ(folder.Count(), 0);
  EXPECT_TRUE(folder.Find("1234").IsEmpty());
}

}  // namespace
