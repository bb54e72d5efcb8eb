/*
 * Checks XString through table-driven tests: each row has an id, builds a value, and compares the
 * result with expected text or flags, and SCOPED_TRACE tags any failure with the row id. The
 * tables cover building from C strings, byte runs, numbers and wide or Qt strings, slicing and
 * editing, trimming, case mapping, printf-style formatting, number parsing, digit predicates,
 * search, ordering and hashing. One test switches LC_NUMERIC to a comma-decimal locale to show
 * that number text keeps a point whatever the process locale is.
 */
#include "foundation/x_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <unordered_set>

namespace {

// run builds the value only when called, so each row starts from fresh state, and expected is the
// whole text that ToStd() must return.
struct StringCase {
  const char* id;
  std::function<XString()> run;
  const char* expected;
};

// The ranges clamp instead of failing: Mid takes a start and an exclusive end, so Mid(1, 3) of
// "abcdef" is "bc", an end past the length stops at the length, and a reversed range gives "".
// Left with a negative count, a null or negative-length source, and Truncate or Insert beyond the
// end all shrink to what exists or append.
TEST(XString, OperationsTable) {
  // The number rows fix the rounding: precision 0 turns 2.5 into "2", and "%.1f" of 2.25 gives
  // "2.2". Format(4, ...) keeps three characters of "abcdef". ToUpper maps only ASCII letters, so
  // the UTF-8 bytes in "abc\xc3\xa9z" pass through unchanged.
  const StringCase cases[] = {
      {"ctor.null", [] { return XString(static_cast<const char*>(nullptr)); }, ""},
      {"ctor.bytes.embedded", [] { return XString("ab\0cd", 5).Mid(3, 5); }, "cd"},
      {"ctor.bytes.negative", [] { return XString("abc", -1); }, ""},
      {"ctor.char", [] { return XString('x'); }, "x"},
      {"ctor.int.negative", [] { return XString(int32_t{-42}); }, "-42"},
      {"ctor.int64.large", [] { return XString(int64_t{9000000000}); }, "9000000000"},
      {"ctor.double.2", [] { return XString(3.14159, 2); }, "3.14"},
      {"ctor.double.0", [] { return XString(2.5, 0); }, "2"},
      {"ctor.double.negative", [] { return XString(-0.125, 3); }, "-0.125"},
      {"append.null", [] { return XString("a").Append(nullptr); }, "a"},
      {"concat.c.left", [] { return "x" + XString("y"); }, "xy"},
      {"concat.c.right", [] { return XString("x") + "y"; }, "xy"},
      {"quoted", [] { return XString("a b").Quoted(); }, "\"a b\""},
      {"left.over", [] { return XString("abc").Left(10); }, "abc"},
      {"left.negative", [] { return XString("abc").Left(-1); }, ""},
      {"from.middle", [] { return XString("abcdef").From(4); }, "ef"},
      {"from.past", [] { return XString("abc").From(3); }, ""},
      {"mid.index", [] { return XString("abcdef").Mid(1, 3); }, "bc"},
      {"mid.past.end", [] { return XString("abcdef").Mid(4, 99); }, "ef"},
      {"mid.reversed", [] { return XString("abcdef").Mid(4, 2); }, ""},
      {"truncate.shorter", [] { XString s("abcdef"); s.Truncate(2); return s; }, "ab"},
      {"truncate.longer", [] { XString s("ab"); s.Truncate(5); return s; }, "ab"},
      {"insert.middle", [] { XString s("ad"); s.Insert("bc", 1); return s; }, "abcd"},
      {"insert.past", [] { XString s("ab"); s.Insert("c", 9); return s; }, "abc"},
      {"replace.char", [] { XString s("a/b/c"); s.ReplaceChar('/', '-'); return s; }, "a-b-c"},
      {"remove.chars", [] { XString s("(555) 123-4567"); s.RemoveChars("()- "); return s; }, "5551234567"},
      {"remove.range", [] { XString s("a1b2c3"); s.RemoveRange('0', '9'); return s; }, "abc"},
      {"remove.range.high", [] { XString s("a\x80\xff" "b"); s.RemoveRange('\x80', '\xff'); return s; }, "ab"},
      {"remove.text", [] { XString s("xxaxxbxx"); s.RemoveText("xx"); return s; }, "ab"},
      {"remove.text.empty", [] { XString s("ab"); s.RemoveText(""); return s; }, "ab"},
      {"remove.text.null", [] { XString s("ab"); s.RemoveText(nullptr); return s; }, "ab"},
      {"trim.right.set", [] { XString s("12.500"); s.TrimRight("0"); return s; }, "12.5"},
      {"trim.white", [] { XString s(" \t\r\n\v\fab c \r\n"); s.Trim(); return s; }, "ab c"},
      {"trim.all.white", [] { XString s(" \t "); s.Trim(); return s; }, ""},
      {"upper.ascii.only", [] { XString s("abc\xc3\xa9z"); s.ToUpper(); return s; }, "ABC\xc3\xa9Z"},
      {"lower.copy", [] { return XString("AbC").ToLower(); }, "abc"},
      {"printf", [] { return XString::Printf("%s-%03d-%.1f", "x", 7, 2.25); }, "x-007-2.2"},
      {"printf.long", [] { return XString::Printf("%300d", 1).Mid(298, 300); }, " 1"},
      {"format.cut", [] { XString s; s.Format(4, "%s", "abcdef"); return s; }, "abc"},
      {"wide.round.trip", [] { return XString::FromWide(XString("K\xc3\xb6ln").ToWide().c_str()); }, "K\xc3\xb6ln"},
      {"wide.length", [] { return XString::FromWide(u"abcdef", 3); }, "abc"},
      {"wide.null", [] { return XString::FromWide(nullptr); }, ""},
      {"qstring.utf8", [] { return XString::FromQString(QString::fromUtf8("\xc3\xa9t\xc3\xa9")); }, "\xc3\xa9t\xc3\xa9"},
  };
  // A failing EXPECT does not stop the loop, so every row runs and each failure carries its own
  // id.
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.run().ToStd(), std::string(c.expected));
  }
}

// asDouble also gives the float expectation, after a cast to float.
struct NumberCase {
  const char* id;
  const char* text;
  int32_t asInt;
  double asDouble;
};

// Parsing reads a leading number after spaces and stops at the first byte that cannot continue it:
// "  -17abc" gives -17, "12.75" gives 12 as an int, and "1,5" gives 1 because a comma is not a
// decimal point. No digits, empty text and a lone sign all give 0. Integers saturate, so
// 99999999999 becomes 2147483647 and its negative becomes INT32_MIN, while the double keeps the
// full value.
TEST(XString, ConversionsTable) {
  const NumberCase cases[] = {
      {"plain", "42", 42, 42.0},
      {"leading.space", "  -17abc", -17, -17.0},
      {"decimal", "12.75", 12, 12.75},
      {"no.number", "abc", 0, 0.0},
      {"empty", "", 0, 0.0},
      {"sign.only", "-", 0, 0.0},
      {"overflow", "99999999999", 2147483647, 99999999999.0},
      {"underflow", "-99999999999", -2147483647 - 1, -99999999999.0},
      {"comma.is.not.point", "1,5", 1, 1.0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(XString(c.text).ToInt(), c.asInt);
    EXPECT_DOUBLE_EQ(XString(c.text).ToDouble(), c.asDouble);
    EXPECT_FLOAT_EQ(XString(c.text).ToFloat(), static_cast<float>(c.asDouble));
  }
}

TEST(XString, NumbersIgnoreTheProcessLocale) {
  // A user locale with "," as decimal point must not change file or SQL text.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // setlocale returns null when the locale cannot be set, so the test skips rather than passing
  // without a comma locale in force.
  if (previous == nullptr) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  EXPECT_EQ(XString(1.5, 2), "1.50");
  EXPECT_DOUBLE_EQ(XString("2.25").ToDouble(), 2.25);
  EXPECT_EQ(XString::Printf("%.1f", 0.5), "0.5");
  // Resetting to "C" is still reached after a failed EXPECT, because EXPECT does not return from
  // the test.
  std::setlocale(LC_NUMERIC, "C");
}

struct PredicateCase {
  const char* id;
  const char* text;
  bool allDigits;
  bool decimal;
};

// Empty text passes both predicates. A decimal number allows at most one point, even on its own as
// in ".", but a sign, a space, a letter or a second point fails both.
TEST(XString, DigitPredicatesTable) {
  const PredicateCase cases[] = {
      {"empty", "", true, true},          {"digits", "0123", true, true},   {"one.point", "12.5", false, true},
      {"two.points", "1.2.3", false, false}, {"sign", "-12", false, false}, {"space", "1 2", false, false},
      {"point.only", ".", false, true},   {"letters", "12a", false, false},
  };
  for (const PredicateCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(XString(c.text).IsAllDigits(), c.allDigits);
    EXPECT_EQ(XString(c.text).IsDecimalNumber(), c.decimal);
  }
}

struct FindCase {
  const char* id;
  const char* text;
  const char* pattern;
  int32_t found;
};

// Find gives the index of the first match, and npos for an absent, null or longer pattern or an
// empty text.
TEST(XString, FindTable) {
  const FindCase cases[] = {
      {"first", "abcabc", "bc", 1},   {"absent", "abc", "x", XString::npos}, {"null", "abc", nullptr, XString::npos},
      {"whole", "abc", "abc", 0},     {"longer", "ab", "abc", XString::npos}, {"empty.text", "", "a", XString::npos},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(XString(c.text).Find(c.pattern), c.found);
  }
  EXPECT_EQ(XString("abc").FindChar('c'), 2);
  // Unlike Find, FindChar reports a missing character as the string length, so a caller must
  // compare its result with the length and not with npos.
  EXPECT_EQ(XString("abc").FindChar('z'), 3) << "absent gives the length";
}

struct CompareCase {
  const char* id;
  const char* a;
  const char* b;
  int compare;
  int compareNoCase;
};

// Each row is also checked in reverse, so Compare must give opposite signs both ways, and
// CompareFn on pointers must agree with Compare. Bytes order as unsigned, so 0xC3 sorts after 'z'
// (0x7A). The case-blind order compares '_' (0x5F) against 'A' (0x41), while the case-sensitive
// order compares it against 'a' (0x61).
TEST(XString, CompareTable) {
  const CompareCase cases[] = {
      {"equal", "abc", "abc", 0, 0},
      {"case", "abc", "ABC", 1, 0},
      {"prefix", "ab", "abc", -1, -1},
      {"high.byte.after.ascii", "\xc3\xa9", "z", 1, 1},
      {"underscore.vs.letter", "_", "a", -1, 1},  // "_" sorts after upper-cased letters
      {"empty", "", "a", -1, -1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.id);
    const XString a(c.a), b(c.b);
    EXPECT_EQ(a.Compare(b), c.compare);
    EXPECT_EQ(b.Compare(a), -c.compare);
    EXPECT_EQ(a.CompareNoCase(b), c.compareNoCase);
    EXPECT_EQ(XString::CompareFn(&a, &b), c.compare);
  }
  // A default XString equals both a null pointer and "", and a non-empty one differs from null.
  EXPECT_TRUE(XString() == static_cast<const char*>(nullptr));
  EXPECT_TRUE(XString("a") != static_cast<const char*>(nullptr));
  EXPECT_EQ(XString(), "");
}

TEST(XString, HashesByContent) {
  // Building this set needs a std::hash specialisation for XString, and count finds "a" through a
  // separate object with the same content.
  std::unordered_set<XString> set{XString("a"), XString("b")};
  EXPECT_EQ(set.count(XString("a")), 1u);
  EXPECT_EQ(set.count(XString("c")), 0u);
  EXPECT_EQ(XString("\xc3\xa9").ToQString(), QString::fromUtf8("\xc3\xa9"));
}

}  // namespace
