// Column values of every kind with values from the input: every reading answers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dataaccess/formatters/value_translator.h"
#include "dataaccess/recordset/odbc_value.h"
#include "fuzz_support.h"

namespace {
// Case 0 picks one of these nine kinds and pairs it with any int64, so narrow and unsigned kinds
// receive values far outside their range.
const OdbcValue::Kind kIntegerKinds[] = {OdbcValue::VT_I2,  OdbcValue::VT_I4,  OdbcValue::VT_I1,
                                         OdbcValue::VT_UI1, OdbcValue::VT_UI2, OdbcValue::VT_UI4,
                                         OdbcValue::VT_I8,  OdbcValue::VT_UI8, OdbcValue::VT_INT};
}  // namespace

using ilvane::fuzz::QuietSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  OdbcValue value;
  // Nine cases: 0 to 7 as listed, and 8 falls to the default, a text value.
  switch (input.ConsumeIntegralInRange<int>(0, 8)) {
    case 0:
      value = OdbcValue::Integer(input.PickValueInArray(kIntegerKinds), input.ConsumeIntegral<int64_t>());
      break;
    case 1:
      // Either kind gets the full double range, so VT_R4 can receive a magnitude beyond any float.
      value = OdbcValue::Real(input.ConsumeBool() ? OdbcValue::VT_R4 : OdbcValue::VT_R8,
                              input.ConsumeFloatingPoint<double>());
      break;
    case 2:
      // Any double becomes a date, including values far outside a usable calendar.
      value = OdbcValue::Date(input.ConsumeFloatingPoint<double>());
      break;
    case 3:
      // Up to 48 arbitrary bytes, so the decimal text need not be a number at all.
      value = OdbcValue::Decimal(XString::FromStd(input.ConsumeRandomLengthString(48)));
      break;
    case 4:
      value = OdbcValue::Currency(input.ConsumeIntegral<int64_t>());
      break;
    case 5:
      value = OdbcValue::Bool(input.ConsumeBool());
      break;
    case 6:
      value = OdbcValue::Null();
      break;
    case 7:
      // A default-constructed value, kept as a separate case from Null.
      value = OdbcValue();
      break;
    default:
      value = OdbcValue::Text(XString::FromStd(input.ConsumeRandomLengthString(256)));
      break;
  }
  QuietSink sink;
  // Each of the five type codes applies every reading to the same value; the results are
  // discarded, and Format forces each date and time to be rendered as text.
  for (int32_t type : {5, 7, 9, 10, 11}) {
    const ValueTranslator translator(type, &sink);
    translator.ToText(value);
    translator.ToInt(value);
    translator.ToDouble(value);
    translator.ToFloat(value);
    translator.ToBool(value);
    translator.ToDate(value).Format("mm/dd/yyyy");
    translator.ToDateTime(value).Format("mm/dd/yyyy HH:NN:SS AA");
    translator.ToTime(value).Format("HH:NN:SS AA");
  }
  const double real = input.ConsumeFloatingPoint<double>();
  const XString trimmed = ValueTranslator::TrimmedReal(real);
  // Any double, including 0 when the input is used up, must render as non-empty text.
  ILVANE_FUZZ_CHECK(!trimmed.IsEmpty());
  return 0;
}
