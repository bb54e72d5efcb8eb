// Date and time parsing by pattern, and the format-token writer, with patterns, texts and
// values from the input: every call answers, and a parsed date formats back to a date.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/x_date.h"
#include "foundation/x_date_time.h"
#include "foundation/x_time.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string pattern = input.ConsumeRandomLengthString(64);
  const std::string text = input.ConsumeRandomLengthString(64);
  const XString value = XString::FromStd(text);

  XDate date;
  // Days past the end of a month roll over, so December 99 of 9999 lies in a five-digit
  // year, which the four-digit ISO form cannot hold; every other parsed date must.
  if (date.Parse(pattern.c_str(), value) && date.Year() <= 9999) {
    // A date read from any text is a real date: written out and read again it is the same.
    XDate back;
    ILVANE_FUZZ_CHECK(back.ParseIso(date.FormatIso()) && back == date);
  }
  XTime time;
  time.Parse(pattern.c_str(), value);
  XDateTime dateTime;
  dateTime.Parse(pattern.c_str(), value);
  XDateTime::ParseTimestamp(value);

  const XDate day(input.ConsumeIntegralInRange<int32_t>(-5, 1200000));
  const XTime clock(input.ConsumeIntegralInRange<int32_t>(-5, XTime::kMillisecondsPerDay + 5));
  day.Format(pattern.c_str());
  clock.Format(pattern.c_str());
  clock.FormatOver(value);
  XDateTime(day, clock).Format(pattern.c_str());
  const double automation = input.ConsumeFloatingPoint<double>();
  XDate::FromAutomation(automation).Format("YYYY-MM-DD");
  XTime::FromAutomation(automation).Format("HH:NN:SS");
  XDateTime::FromAutomation(automation).Format("mm/dd/yyyy HH:NN:SS AA");
  XDateTime shifted(day, clock);
  shifted.Add(input.ConsumeIntegralInRange<int32_t>(-100000, 100000), input.ConsumeIntegral<int8_t>(),
              input.ConsumeIntegral<int8_t>(), input.ConsumeIntegral<int8_t>(),
              input.ConsumeIntegral<int16_t>());
  return 0;
}
