#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

//! An 8-bit byte string. Bytes pass through unchanged (UTF-8 on this platform); the
//! operations that look at letters (case, white space) only ever touch ASCII bytes so
//! that multi-byte sequences survive them. A null C text always reads as the empty string.
class XString {
 public:
  //! Returned by Find when the pattern does not occur.
  static constexpr int32_t npos = -1;

  //! The empty string.
  XString() = default;
  //! Copies a NUL-terminated text; nullptr gives the empty string.
  XString(const char* text);  // NOLINT(google-explicit-constructor): C text converts freely
  //! Copies len bytes (embedded NULs kept); nullptr or len <= 0 gives the empty string.
  XString(const char* bytes, int32_t len);
  //! A one-byte string.
  explicit XString(char c);
  //! Decimal text, with a minus sign for negatives.
  explicit XString(int32_t value);
  //! Decimal text, with a minus sign for negatives.
  explicit XString(int64_t value);
  //! Fixed-point text with exactly `decimals` digits after the point (always ".", whatever the locale).
  XString(double value, int decimals);

  //! UTF-8 bytes of a QString.
  static XString FromQString(const QString& text);
  //! The bytes read as UTF-8.
  QString ToQString() const;
  //! Copies the bytes of a std::string_view.
  static XString FromStd(std::string_view text);
  //! The bytes as a std::string.
  std::string ToStd() const { return data_; }
  //! The bytes as a std::string_view (valid while this string is unchanged).
  std::string_view View() const { return data_; }
  //! UTF-16 text of the UTF-8 bytes (invalid sequences become U+FFFD).
  std::u16string ToWide() const;
  //! UTF-8 bytes of UTF-16 text of `len` units, or up to the terminator when len < 0; nullptr gives empty.
  static XString FromWide(const char16_t* text, int32_t len = -1);
  //! printf-style formatting, always with the C locale's number format.
  static XString Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
  //! printf-style formatting into at most size - 1 bytes; longer output is cut there.
  void Format(int32_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

  //! Replaces the content by a NUL-terminated text; nullptr gives the empty string.
  XString& operator=(const char* text);
  //! Replaces the content by len bytes; nullptr or len <= 0 gives the empty string.
  void Assign(const char* bytes, int32_t len);

  //! Number of bytes.
  int32_t Length() const { return static_cast<int32_t>(data_.size()); }
  //! True for the empty string.
  bool IsEmpty() const { return data_.empty(); }
  //! NUL-terminated bytes, valid while this string is unchanged; never nullptr.
  const char* CStr() const { return data_.c_str(); }
  //! The byte at index; 0 for an index outside the string.
  char operator[](int32_t index) const;

  //! Appends a NUL-terminated text; nullptr appends nothing.
  XString& Append(const char* text);
  //! Appends len bytes.
  XString& Append(const char* bytes, int32_t len);
  XString& operator+=(const XString& other);
  XString& operator+=(const char* text);
  XString& operator+=(char c);
  //! This text between two double-quote characters.
  XString Quoted() const;

  //! Byte comparison.
  bool operator==(const XString& other) const { return data_ == other.data_; }
  //! Byte comparison; nullptr compares as the empty string.
  bool operator==(const char* text) const;
  bool operator!=(const XString& other) const { return !(*this == other); }
  bool operator!=(const char* text) const { return !(*this == text); }
  //! Byte-wise (unsigned) ordering.
  bool operator<(const XString& other) const { return Compare(other) < 0; }
  //! Byte-wise (unsigned) ordering: negative, zero or positive.
  int Compare(const XString& other) const;
  //! Ordering after upper-casing each ASCII letter.
  int CompareNoCase(const XString& other) const;
  //! Compare of two XString pointers, for sorted vectors.
  static int CompareFn(const void* a, const void* b);

  //! Copy of the first n bytes (whole string when n >= length, empty when n <= 0).
  XString Left(int32_t n) const;
  //! Copy from index to the end; index >= length gives the empty string.
  XString From(int32_t index) const;
  //! Bytes from start up to, not including, end (an index); end is clamped to the length.
  XString Mid(int32_t start, int32_t end) const;
  //! Cuts to n bytes when n < length.
  void Truncate(int32_t n);
  //! Inserts text before the byte at pos (pos clamped to 0..length); nullptr inserts nothing.
  void Insert(const char* text, int32_t pos);
  //! Index of the first c, or Length() when absent.
  int32_t FindChar(char c) const;
  //! Position of the first occurrence at or after `from`, or npos; nullptr is never found.
  int32_t Find(const char* pattern, int32_t from = 0) const;
  //! Replaces every a by b, in place.
  void ReplaceChar(char a, char b);
  //! Removes every byte that occurs in set, in place.
  void RemoveChars(const char* set);
  //! Removes every byte b with a <= b <= last (unsigned), in place.
  void RemoveRange(char a, char last);
  //! Removes every occurrence of pattern, in place; nullptr or empty removes nothing.
  void RemoveText(const char* pattern);
  //! Removes trailing bytes that occur in set.
  void TrimRight(const char* set);
  //! Removes leading and trailing space, tab, CR, LF, VT and FF.
  void Trim();
  //! Upper-cases ASCII letters in place.
  void ToUpper();
  //! A copy with ASCII letters lower-cased.
  XString ToLower() const;
  //! True when every byte is 0-9 (true for the empty string).
  bool IsAllDigits() const;
  //! Digits with at most one "." (true for the empty string).
  bool IsDecimalNumber() const;
  //! The leading decimal number (after white space, optional sign); 0 when none, clamped to 32 bits.
  int32_t ToInt() const;
  //! The leading decimal number, read with "." whatever the locale; 0 when none.
  float ToFloat() const;
  //! The leading decimal number, read with "." whatever the locale; 0 when none.
  double ToDouble() const;

 private:
  std::string data_;
};

//! Concatenation.
XString operator+(const XString& a, const XString& b);
XString operator+(const XString& a, const char* b);
XString operator+(const char* a, const XString& b);

//! Writes the bytes unchanged (for logs and test output).
inline std::ostream& operator<<(std::ostream& out, const XString& s) { return out << s.View(); }

template <>
struct std::hash<XString> {
  size_t operator()(const XString& s) const noexcept { return std::hash<std::string_view>()(s.View()); }
};
