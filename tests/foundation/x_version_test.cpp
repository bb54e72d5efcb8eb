/*
 * Checks XVersion, which reads up to four dot-separated parts into one packed number and formats a
 * chosen count of parts back. In these rows a part too big for its field reads as 0 (32 for major
 * or minor, 64 for revision, 65536 for build). Missing or non-numeric parts are 0, a fifth part is
 * dropped, and the part count for Format is clamped to 1 to 4.
 */
#include "foundation/x_version.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
  const char* id;
  const char* text;
  int parts;
  const char* expected;
};

TEST(XVersion, ParseAndFormatTable) {
  const VersionCase cases[] = {
      {"four.parts", "7.5.3.1200", 4, "7.5.3.1200"},
      {"three.parts", "7.5.3.1200", 3, "7.5.3"},
      {"one.part", "7.5.3.1200", 1, "7"},
      {"missing.parts", "7", 4, "7.0.0.0"},
      {"largest", "31.31.63.65535", 4, "31.31.63.65535"},
      {"major.overflows", "32.1.0.0", 4, "0.1.0.0"},
      {"minor.overflows", "1.32.0.0", 4, "1.0.0.0"},
      {"revision.masked", "1.2.64.0", 4, "1.2.0.0"},
      {"build.masked", "1.2.3.65536", 4, "1.2.3.0"},
      {"fifth.part.ignored", "1.2.3.4.5", 4, "1.2.3.4"},
      {"empty", "", 4, "0.0.0.0"},
      {"letters", "a.b", 2, "0.0"},
      {"parts.clamped.low", "1.2.3.4", 0, "1"},
      {"parts.clamped.high", "1.2.3.4", 9, "1.2.3.4"},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(XVersion(XString(c.text)).Format(c.parts), c.expected);
  }
}

TEST(XVersion, PacksIntoItsBitFields) {
  const XVersion v(XString("7.5.3.1200"));
  // The packing gives 5 bits each to major and minor, 6 to revision and 16 to build, and building
  // from Packed() round-trips to an equal version.
  EXPECT_EQ(v.Packed(), (7u << 27) | (5u << 22) | (3u << 16) | 1200u);
  EXPECT_EQ(XVersion(v.Packed()), v);
  EXPECT_TRUE(XVersion(XString("7.4.9.9")) < v);
}

}  // namespace
