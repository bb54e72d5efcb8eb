#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

//! Turns the stored bytes of Jet (Access) column values into the texts the SQLite copy
//! of an Access file keeps. Decoding is done here rather than by libmdb's own printing,
//! which loses dates outside 1899-12-30 .. 2700, shortens doubles and cannot tell NULL
//! from the empty text.
class JetValue {
 public:
  //! UTF-8 of Jet 4 text: UCS-2 little-endian, or the compressed form that starts with
  //! FF FE (one byte per character; a 00 byte switches to two-byte characters and
  //! back). A lone surrogate becomes U+FFFD.
  static std::string Text(const uint8_t* data, size_t size);
  //! "YYYY-MM-DD HH:MM:SS" of a date value: days since 1899-12-30, the fraction being the
  //! time of day, which counts forward in time also for days before 1899-12-30 (-1.25
  //! is 1899-12-29 06:00). Rounded to the second. Nothing for values outside the years
  //! 100 to 9999 or that are not numbers.
  static std::optional<std::string> DateTime(double value);
  //! The exact decimal text of a currency value (the amount times 10000), with four
  //! decimals: -123456 gives "-12.3456".
  static std::string Money(int64_t scaled);
  //! The exact decimal text of a 17-byte scaled decimal (a sign byte, 0x80 for negative,
  //! then a 128-bit magnitude as four 32-bit little-endian words, most significant word
  //! first) with scale decimals.
  static std::string Numeric(const uint8_t* data, int scale);
  //! "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of a 16-byte replication id.
  static std::string Guid(const uint8_t* data);
};
