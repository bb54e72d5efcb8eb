#pragma once

#include "foundation/x_string.h"

//! value as one quoted field of a table file that encloses its values in double quotes:
//! the value between two double quotes, every double quote inside it doubled, and every
//! tab, CR and LF made a space, so the value can neither end its field early nor split
//! its line. The empty text gives two double quotes.
XString QuotedField(const XString& value);
