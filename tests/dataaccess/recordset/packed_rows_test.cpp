/*
 * Tests that PackedRows gives back, through Unpack by index, exactly the rows handed to Append,
 * and that Count tracks how many were appended. ExpectSame checks the kind and each accessor of a
 * value, and EveryKind builds a row covering each kind, with a few values tied to the row number.
 * RowsReadBackExactly packs thousands of such rows and reads a handful back out of order.
 * EmptyUntilAppended covers no rows, an empty row and a NULL-only row.
 */
#include "dataaccess/recordset/packed_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every field OdbcValue holds, so that a value that read back differently shows.
void ExpectSame(const OdbcValue& got, const OdbcValue& want, const std::string& where) {
  EXPECT_EQ(got.GetKind(), want.GetKind()) << where;
  EXPECT_EQ(got.IntegerValue(), want.IntegerValue()) << where;
  EXPECT_EQ(got.RealValue(), want.RealValue()) << where;
  EXPECT_EQ(got.TextValue(), want.TextValue()) << where;
}

// n changes the I2 value, the Bool, the R8 and the long text, so neighbouring rows differ: row 0
// has I2 -7 and true, row 1 has -8 and false.
std::vector<OdbcValue> EveryKind(int n) {
  return {
      OdbcValue(),
      OdbcValue::Null(),
      OdbcValue::Integer(OdbcValue::VT_I2, -7 - n),
      OdbcValue::Integer(OdbcValue::VT_I4, 2147483647),
      OdbcValue::Integer(OdbcValue::VT_I8, -9223372036854775807LL - 1),
      OdbcValue::Integer(OdbcValue::VT_UI1, 255),
      OdbcValue::Bool(n % 2 == 0),
      OdbcValue::Real(OdbcValue::VT_R4, 2.5f),
      OdbcValue::Real(OdbcValue::VT_R8, -0.1 * n),
      OdbcValue::Date(46531.75),
      OdbcValue::Currency(1234500),
      OdbcValue::Decimal("-12.50"),
      OdbcValue::Text(""),
      OdbcValue::Text(XString("a\0b", 3)),
      OdbcValue::Text("Siobh\xc3\xa1n O'Brien, a text longer than the short-string buffer " + XString(n))};
}

// Rows read back value for value, in any order, whatever their kinds and lengths, including
// rows longer than one block and the empty text beside NULL.
TEST(PackedRows, RowsReadBackExactly) {
  PackedRows rows;
  std::vector<std::vector<OdbcValue>> appended;
  for (int n = 0; n < 3000; ++n) {
    appended.push_back(EveryKind(n));
    // Only row 1500 gets an extra 300000-character column, so reading rows 1499 and 1501 shows
    // whether that oversized row spills into its neighbours.
    if (n == 1500) appended.back().push_back(OdbcValue::Text(XString(std::string(300000, 'x').c_str())));
    rows.Append(appended.back());
  }
  ASSERT_EQ(rows.Count(), 3000);
  // The target starts with three stale values, so Unpack must resize and overwrite it rather than
  // add to it.
  std::vector<OdbcValue> row{OdbcValue::Text("left over"), OdbcValue(), OdbcValue()};
  // Reads out of append order: the last row, the first, the oversized row, its two neighbours and
  // one early row.
  for (int n : {2999, 0, 1500, 1501, 1499, 17}) {
    rows.Unpack(n, &row);
    ASSERT_EQ(row.size(), appended[n].size()) << n;
    for (size_t c = 0; c < row.size(); ++c) {
      ExpectSame(row[c], appended[n][c], "row " + std::to_string(n) + " column " + std::to_string(c));
    }
  }
}

TEST(PackedRows, EmptyUntilAppended) {
  PackedRows rows;
  EXPECT_EQ(rows.Count(), 0);
  // An empty row still counts as a row, and unpacking it must clear the vector that held "x".
  rows.Append({});
  rows.Append({OdbcValue::Null()});
  ASSERT_EQ(rows.Count(), 2);
  std::vector<OdbcValue> row{OdbcValue::Text("x")};
  rows.Unpack(0, &row);
  EXPECT_TRUE(row.empty());
  rows.Unpack(1, &row);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_TRUE(row[0].IsNull());
}

}  // namespace
