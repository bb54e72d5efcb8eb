#pragma once

#include <cstdint>

#include "foundation/x_string.h"

// Shared by the date and time formatters and readers; not part of the foundation's API.

//! A run of one letter in a format pattern, in either case: "yyYY" is a Y run of four.
struct PatternRun {
  char letter;    //!< the upper-cased letter, or the byte itself when it is not a letter
  int32_t count;  //!< bytes in the run (1 for a non-letter)
};

//! True for ASCII letters and for bytes of multi-byte UTF-8 sequences, which belong to
//! letters of month and weekday names in other locales.
inline bool IsLetterByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80;
}

inline bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

inline bool IsWordByte(char c) { return IsLetterByte(c) || IsDigitByte(c); }

inline char UpperByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

//! The run starting at p (p points at a non-NUL byte).
inline PatternRun NextRun(const char* p) {
  const char letter = UpperByte(*p);
  int32_t count = 1;
  if (letter >= 'A' && letter <= 'Z') {
    while (UpperByte(p[count]) == letter) ++count;
  }
  return {letter, count};
}

//! The first n characters of UTF-8 text, never splitting a multi-byte character.
inline XString LeadingCharacters(const XString& text, int32_t n) {
  int32_t seen = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == n) return text.Left(i);
  }
  return text;
}
