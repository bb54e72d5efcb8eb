#pragma once

#include "foundation/x_string.h"

//! a when b is empty, b when a is empty, otherwise a + separator + b.
XString JoinNonEmpty(const XString& a, const XString& b, const char* separator);
