// Phone numbers and school-year keys of any text: the formatters answer, give the text
// back unchanged whenever they complain, and never invent text from nothing.
#include <cstddef>
#include <cstdint>

#include "dataaccess/formatters/phone_formatter.h"
#include "dataaccess/formatters/school_year_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const XString text(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  XString complaint("stale");
  const XString phone = PhoneFormatter::FormatPhone(text, &complaint);
  if (text.IsEmpty()) ILVANE_FUZZ_CHECK(phone.IsEmpty());
  if (!complaint.IsEmpty()) {
    ILVANE_FUZZ_CHECK(phone == text);
    ILVANE_FUZZ_CHECK(complaint.Find(text.CStr()) != XString::npos || text.FindChar('\0') < text.Length());
  }
  const XString year = SchoolYearText(text);
  // Either the key was understood (two years joined by "-") or it comes back as it was.
  if (year != text) {
    const int32_t dash = year.FindChar('-');
    ILVANE_FUZZ_CHECK(dash > 0 && dash < year.Length() - 1);
    ILVANE_FUZZ_CHECK(year.Left(dash).IsAllDigits() && year.From(dash + 1).IsAllDigits());
  }
  return 0;
}
