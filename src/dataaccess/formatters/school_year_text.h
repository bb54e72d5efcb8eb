#pragma once

#include "foundation/x_string.h"

//! Turns a school-year key ("24", "2024", "24-25", "2024/2025" ...) into "YYYY-YYYY".
//! Two-digit years below (this calendar year + 1) mod 100 are in the 2000s, the
//! others in the 1900s; "today" comes from XClock. Texts of any other shape are
//! returned unchanged.
XString SchoolYearText(const XString& text);
