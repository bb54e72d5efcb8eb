#include "foundation/x_string.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
// c != '\0' is needed because strchr also finds the set's own terminator, which would make every
// embedded NUL byte count as a member.
bool InSet(const char* set, char c) {
  return set != nullptr && c != '\0' && std::strchr(set, c) != nullptr;
}

// Qt sets the process locale from the environment; printf and strtod would then write and
// read "," as the decimal point under some user locales. Files and SQL text must not change
// with the user's locale, so number text always goes through the C locale.
locale_t CLocale() {
  // The locale is made once, on first use, and is never freed; a function-local static makes that
  // first call thread-safe.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

class CLocaleScope {
 public:
  // uselocale changes only the calling thread's locale and returns the one it replaced, which the
  // destructor puts back, so the C locale does not outlive the scope.
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

std::string VFormat(const char* format, va_list args) {
  if (format == nullptr) return {};
  CLocaleScope scope;
  va_list copy;
  // A vsnprintf pass consumes its va_list, so the first pass works on a copy and the second can
  // still read args.
  va_copy(copy, args);
  char small[256];
  // The count excludes the NUL. For example, a 300-byte result does not fit the 256-byte buffer,
  // so the second pass gets 301 bytes and the string is cut back to 300.
  const int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  // A negative count means the formatting failed; the result is then empty.
  if (needed < 0) return {};
  if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
  std::string out(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(needed));
  return out;
}

// The leading number text after white space, for the C-library style conversions.
std::string_view NumberStart(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsWhite(s[i])) ++i;
  return s.substr(i);
}

}  // namespace

XString::XString(const char* text) : data_(text != nullptr ? text : "") {}

XString::XString(const char* bytes, int32_t len) {
  Assign(bytes, len);
}

XString::XString(char c) : data_(1, c) {}

XString::XString(int32_t value) : data_(std::to_string(value)) {}

XString::XString(int64_t value) : data_(std::to_string(value)) {}

XString::XString(double value, int decimals) {
  // 400 bytes hold the widest case: about 309 integer digits of the largest double, a sign, the
  // point and 60 decimals. to_chars ignores the locale, so no CLocaleScope is needed. On failure
  // the string stays empty.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                    std::clamp(decimals, 0, 60));
  if (result.ec == std::errc()) data_.assign(buffer, result.ptr);
}

XString XString::FromQString(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return XString(bytes.constData(), static_cast<int32_t>(bytes.size()));
}

QString XString::ToQString() const {
  return QString::fromUtf8(data_.data(), static_cast<qsizetype>(data_.size()));
}

XString XString::FromStd(std::string_view text) {
  XString s;
  s.data_.assign(text);
  return s;
}

std::u16string XString::ToWide() const {
  return ToQString().toStdU16String();
}

XString XString::FromWide(const char16_t* text, int32_t len) {
  if (text == nullptr) return {};
  const QString q = len < 0 ? QString::fromUtf16(text) : QString::fromUtf16(text, len);
  return FromQString(q);
}

XString XString::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  XString s;
  s.data_ = VFormat(format, args);
  va_end(args);
  return s;
}

void XString::Format(int32_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  data_ = VFormat(format, args);
  va_end(args);
  // size counts a terminator as a C buffer would, so size 10 keeps 9 bytes and size 0 or 1 leaves
  // the string empty.
  Truncate(std::max(size - 1, 0));
}

XString& XString::operator=(const char* text) {
  data_.assign(text != nullptr ? text : "");
  return *this;
}

void XString::Assign(const char* bytes, int32_t len) {
  if (bytes == nullptr || len <= 0) {
    data_.clear();
  } else {
    data_.assign(bytes, static_cast<size_t>(len));
  }
}

char XString::operator[](int32_t index) const {
  // An out-of-range read gives '\0' instead of failing, so a caller can test the first byte of an
  // empty string.
  return index >= 0 && index < Length() ? data_[static_cast<size_t>(index)] : '\0';
}

XString& XString::Append(const char* text) {
  if (text != nullptr) data_.append(text);
  return *this;
}

XString& XString::Append(const char* bytes, int32_t len) {
  if (bytes != nullptr && len > 0) data_.append(bytes, static_cast<size_t>(len));
  return *this;
}

XString& XString::operator+=(const XString& other) {
  data_.append(other.data_);
  return *this;
}

XString& XString::operator+=(const char* text) {
  return Append(text);
}

XString& XString::operator+=(char c) {
  data_.push_back(c);
  return *this;
}

XString XString::Quoted() const {
  return FromStd("\"" + data_ + "\"");
}

bool XString::operator==(const char* text) const {
  return data_ == (text != nullptr ? text : "");
}

int XString::Compare(const XString& other) const {
  // std::string compares through char_traits<char>, which orders bytes as unsigned.
  const int c = data_.compare(other.data_);
  // The result is reduced to -1, 0 or 1 because compare only promises the sign.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int XString::CompareNoCase(const XString& other) const {
  const size_t n = std::min(data_.size(), other.data_.size());
  for (size_t i = 0; i < n; ++i) {
    // Upper-casing sets the order between letters and the bytes between the two letter ranges:
    // "AB" sorts before "A_" because 'B' (0x42) is below '_' (0x5F). Lower-casing would reverse
    // that.
    const auto a = static_cast<unsigned char>(AsciiUpper(data_[i]));
    const auto b = static_cast<unsigned char>(AsciiUpper(other.data_[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  // When one string is a prefix of the other, the shorter comes first: "ab" sorts before "ABC".
  if (data_.size() == other.data_.size()) return 0;
  return data_.size() < other.data_.size() ? -1 : 1;
}

int XString::CompareFn(const void* a, const void* b) {
  return static_cast<const XString*>(a)->Compare(*static_cast<const XString*>(b));
}

XString XString::Left(int32_t n) const {
  // substr clamps a count past the end, so an n above the length copies the whole string.
  return n <= 0 ? XString() : FromStd(std::string_view(data_).substr(0, n));
}

XString XString::From(int32_t index) const {
  if (index >= Length()) return {};
  return FromStd(std::string_view(data_).substr(static_cast<size_t>(std::max(index, 0))));
}

XString XString::Mid(int32_t start, int32_t end) const {
  // Both ends are clamped: Mid(-3, 2) of "hello" gives "he", and a reversed range gives the empty
  // string.
  start = std::max(start, 0);
  end = std::min(end, Length());
  if (start >= end) return {};
  return FromStd(
      std::string_view(data_).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

void XString::Truncate(int32_t n) {
  if (n < Length()) data_.resize(static_cast<size_t>(std::max(n, 0)));
}

void XString::Insert(const char* text, int32_t pos) {
  if (text == nullptr) return;
  data_.insert(static_cast<size_t>(std::clamp(pos, 0, Length())), text);
}

int32_t XString::FindChar(char c) const {
  const size_t at = data_.find(c);
  // Unlike Find, an absent byte gives Length(), so the result can serve directly as an end index
  // for Left or Mid.
  return at == std::string::npos ? Length() : static_cast<int32_t>(at);
}

int32_t XString::Find(const char* pattern, int32_t from) const {
  // from == Length() is still searched, so an empty pattern is found at the end.
  if (pattern == nullptr || from > Length()) return npos;
  const size_t at = data_.find(pattern, static_cast<size_t>(std::max(from, 0)));
  return at == std::string::npos ? npos : static_cast<int32_t>(at);
}

void XString::ReplaceChar(char a, char b) {
  std::replace(data_.begin(), data_.end(), a, b);
}

void XString::RemoveChars(const char* set) {
  // Most texts hold none of the characters: they are left untouched, without a rewrite.
  const auto first = std::find_if(data_.begin(), data_.end(), [set](char c) { return InSet(set, c); });
  if (first == data_.end()) return;
  data_.erase(std::remove_if(first, data_.end(), [set](char c) { return InSet(set, c); }), data_.end());
}

void XString::RemoveRange(char a, char last) {
  const auto low = static_cast<unsigned char>(a);
  // The bounds are compared as unsigned, so a range such as 0x80..0xFF covers UTF-8 bytes instead
  // of wrapping to negative values.
  const auto high = static_cast<unsigned char>(last);
  std::erase_if(data_, [low, high](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= low && u <= high;
  });
}

void XString::RemoveText(const char* pattern) {
  if (pattern == nullptr || *pattern == '\0') return;
  const size_t n = std::strlen(pattern);
  std::string out;
  out.reserve(data_.size());
  size_t i = 0;
  while (i < data_.size()) {
    // Matches are removed left to right without overlap: removing "aa" from "aaa" leaves "a". Near
    // the end, compare sees a shorter tail, which never equals the pattern.
    if (data_.compare(i, n, pattern) == 0) {
      i += n;
    } else {
      out.push_back(data_[i++]);
    }
  }
  data_ = std::move(out);
}

void XString::TrimRight(const char* set) {
  while (!data_.empty() && InSet(set, data_.back())) data_.pop_back();
}

void XString::Trim() {
  size_t first = 0;
  while (first < data_.size() && IsWhite(data_[first])) ++first;
  size_t last = data_.size();
  while (last > first && IsWhite(data_[last - 1])) --last;
  // Erased in place: most texts have nothing to trim, and a copy would cost an allocation.
  data_.erase(last);
  // The tail is erased before the front, so first still points at the same byte.
  data_.erase(0, first);
}

void XString::ToUpper() {
  std::transform(data_.begin(), data_.end(), data_.begin(), AsciiUpper);
}

XString XString::ToLower() const {
  XString s(*this);
  std::transform(s.data_.begin(), s.data_.end(), s.data_.begin(), AsciiLower);
  return s;
}

bool XString::IsAllDigits() const {
  return std::all_of(data_.begin(), data_.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool XString::IsDecimalNumber() const {
  int points = 0;
  for (char c : data_) {
    if (c == '.') {
      if (++points > 1) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

int32_t XString::ToInt() const {
  std::string_view s = NumberStart(data_);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    // The value saturates at 2^32, past either int32 limit, so a long run of digits cannot
    // overflow int64; the clamp below then maps it to the limit. For example, "-99999999999" stops
    // at 4294967296 and ends as INT32_MIN, while "-2147483648" gives exactly INT32_MIN.
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 32);
  }
  if (negative) value = -value;
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float XString::ToFloat() const {
  return static_cast<float>(ToDouble());
}

double XString::ToDouble() const {
  // The scope makes strtod take "." as the point, so "3.5" reads as 3.5 even under a locale that
  // writes ",".
  CLocaleScope scope;
  const std::string text(NumberStart(data_));
  return std::strtod(text.c_str(), nullptr);
}

XString operator+(const XString& a, const XString& b) {
  XString s(a);
  s += b;
  return s;
}

XString operator+(const XString& a, const char* b) {
  XString s(a);
  s += b;
  return s;
}

XString operator+(const char* a, const XString& b) {
  XString s(a);
  s += b;
  return s;
}
