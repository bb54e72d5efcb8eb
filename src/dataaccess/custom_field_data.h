#pragma once

#include "foundation/x_string.h"

//! A custom field declared together with an export column: its key, label, kind and
//! format as the custom-field configuration file lists them.
struct CustomFieldData {
  XString key;
  XString label;
  XString kind;
  XString format;
};
