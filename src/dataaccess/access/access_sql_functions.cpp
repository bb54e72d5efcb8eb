/*
 * Supplies the SQLite side of Access SQL: two collations and a table of scalar functions, all
 * installed on a connection by Register. The collations adapt SQLite's length-and-pointer
 * callbacks to CompareText and CompareNumber. CompareText case-folds one UTF-8 code point at a
 * time. CompareNumber compares exact decimal texts digit by digit and falls back to doubles. The
 * functions read their arguments as UTF-8 into QString, so lengths and positions count UTF-16
 * units. UCase, LCase, Len, Left, Right, Mid and InStr give NULL for a NULL argument, while CStr,
 * CLng, CInt and CDbl raise "Invalid use of Null".
 */
#include "dataaccess/access/access_sql_functions.h"

#include <QChar>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Reads one code point of UTF-8 at *i (a bad byte reads as itself).
char32_t NextCodePoint(std::string_view s, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(*i);
  // The lead byte gives the length: 0xF0 and up four bytes, 0xE0 three, 0xC0 two. For "é" (C3 A9),
  // extra is 1, the mask 0x3F >> 1 keeps 0x03 of C3, and 0x03 << 6 | 0x29 gives 0xE9.
  size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (*i + extra >= s.size()) extra = 0;  // a cut sequence: the byte alone
  char32_t code = extra == 0 ? c : c & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) code = code << 6 | (byte(*i + k) & 0x3F);
  *i += 1 + extra;
  return code;
}

char32_t Folded(char32_t code) {
  // ASCII letters are folded directly. Everything else goes through Qt's full case folding.
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
  return QChar::toCaseFolded(code);
}

// The exact decimal parts of "[-+]digits[.digits]": sign, integer digits without leading
// zeros, fraction digits without trailing zeros.
struct Decimal {
  bool negative = false;
  std::string whole;
  std::string fraction;
};

// Accepts an optional sign, digits and at most one point, and nothing else. "-0012.500" gives
// negative, "12", "5". "-0.0" loses its sign because both parts end up empty. A second point or
// any other character gives nothing.
std::optional<Decimal> ParseDecimal(std::string_view text) {
  Decimal d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      (point ? d.fraction : d.whole) += c;
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  // find_first_not_of is npos when every digit is 0, so the min erases them all. In the next line,
  // npos + 1 is 0 for an all-zero fraction, which also empties it.
  d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
  d.fraction.erase(d.fraction.find_last_not_of('0') + 1);
  if (d.whole.empty() && d.fraction.empty()) d.negative = false;
  return d;
}

// Integer lengths compare first, since no leading zeros remain; then the digits compare in order.
// Fractions compare as plain strings because their trailing zeros are gone, so "5" (0.5) sorts
// after "25" (0.25).
int CompareMagnitude(const Decimal& a, const Decimal& b) {
  if (a.whole.size() != b.whole.size()) return a.whole.size() < b.whole.size() ? -1 : 1;
  if (const int c = a.whole.compare(b.whole); c != 0) return c < 0 ? -1 : 1;
  const int c = a.fraction.compare(b.fraction);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// strtod must consume the whole text, so "12abc" is no number. Empty text is refused before strtod
// sees it.
std::optional<double> ParseDouble(std::string_view text) {
  const std::string copy(text);
  if (copy.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return value;
}

// Adapts SQLite's collation callback, which passes lengths and unterminated byte pointers, to a
// string_view comparison. The user-data pointer is unused.
int Collate(void*, int aLength, const void* a, int bLength, const void* b,
            int (*compare)(std::string_view, std::string_view)) {
  return compare(std::string_view(static_cast<const char*>(a), static_cast<size_t>(aLength)),
                 std::string_view(static_cast<const char*>(b), static_cast<size_t>(bLength)));
}

int TextCollation(void* data, int aLength, const void* a, int bLength, const void* b) {
  return Collate(data, aLength, a, bLength, b, &AccessSqlFunctions::CompareText);
}

int NumberCollation(void* data, int aLength, const void* a, int bLength, const void* b) {
  return Collate(data, aLength, a, bLength, b, &AccessSqlFunctions::CompareNumber);
}

// sqlite3_value_text comes before sqlite3_value_bytes so the count is that of the UTF-8 form, also
// for numeric values.
QString ArgText(sqlite3_value* value) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                           sqlite3_value_bytes(value));
}

void ResultText(sqlite3_context* context, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with the local QByteArray.
  sqlite3_result_text(context, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

bool AnyNull(int count, sqlite3_value** args) {
  for (int i = 0; i < count; ++i) {
    if (sqlite3_value_type(args[i]) == SQLITE_NULL) return true;
  }
  return false;
}

// Characters of text as Access counts them (UTF-16 code units, as its strings hold them).
QString Chars(const QString& text, qsizetype from, qsizetype count) {
  // An offset past the end, or a count of zero or less, yields empty text. mid clips a count that
  // runs past the end.
  if (from >= text.size() || count <= 0) return QString();
  return text.mid(from, count);
}

// A numeric side is taken in its text form through sqlite3_value_text, so 1 & 'a' gives '1a'.
void JetConcat(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL && sqlite3_value_type(args[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  std::string text;
  for (int i = 0; i < 2; ++i) {
    if (sqlite3_value_type(args[i]) == SQLITE_NULL) continue;
    text.append(reinterpret_cast<const char*>(sqlite3_value_text(args[i])),
                static_cast<size_t>(sqlite3_value_bytes(args[i])));
  }
  sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

template <bool upper>
void ChangeCase(sqlite3_context* context, int count, sqlite3_value** args) {
  if (AnyNull(count, args)) return sqlite3_result_null(context);
  ResultText(context, upper ? ArgText(args[0]).toUpper() : ArgText(args[0]).toLower());
}

void Len(sqlite3_context* context, int count, sqlite3_value** args) {
  if (AnyNull(count, args)) return sqlite3_result_null(context);
  // Counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as 2.
  sqlite3_result_int64(context, ArgText(args[0]).size());
}

void Left(sqlite3_context* context, int count, sqlite3_value** args) {
  if (AnyNull(count, args)) return sqlite3_result_null(context);
  ResultText(context, Chars(ArgText(args[0]), 0, sqlite3_value_int64(args[1])));
}

void Right(sqlite3_context* context, int count, sqlite3_value** args) {
  if (AnyNull(count, args)) return sqlite3_result_null(context);
  const QString text = ArgText(args[0]);
  // A negative count becomes 0, and a count beyond the length keeps the whole text.
  const qsizetype n =
      std::min<qsizetype>(text.size(), std::max<sqlite3_int64>(0, sqlite3_value_int64(args[1])));
  ResultText(context, text.right(n));
}

void Mid(sqlite3_context* context, int count, sqlite3_value** args) {
  if (AnyNull(count, args)) return sqlite3_result_null(context);
  const QString text = ArgText(args[0]);
  const sqlite3_int64 start = sqlite3_value_int64(args[1]);
  // Start is 1-based: Mid('Smith', 2, 3) reads from offset 1 and gives "mit". Without a length,
  // the rest of the text is taken.
  if (start < 1) return sqlite3_result_error(context, "Invalid procedure call or argument", -1);
  const qsizetype length = count == 3 ? sqlite3_value_int64(args[2]) : text.size();
  ResultText(context, Chars(text, start - 1, length));
}

void Nz(sqlite3_context* context, int count, sqlite3_value** args) {
  // A non-NULL first argument passes through with its own type. A NULL becomes the second
  // argument, or empty text when there is none.
  if (sqlite3_value_type(args[0]) != SQLITE_NULL) return sqlite3_result_value(context, args[0]);
  if (count == 2) return sqlite3_result_value(context, args[1]);
  sqlite3_result_text(context, "", 0, SQLITE_STATIC);
}

void IsNull(sqlite3_context* context, int, sqlite3_value** args) {
  // Access truth values: -1 for true, 0 for false.
  sqlite3_result_int(context, sqlite3_value_type(args[0]) == SQLITE_NULL ? -1 : 0);
}

void CStr(sqlite3_context* context, int count, sqlite3_value** args) {
  // Unlike the text functions, the conversions refuse NULL with the Access run-time error text.
  if (AnyNull(count, args)) return sqlite3_result_error(context, "Invalid use of Null", -1);
  sqlite3_result_text(context, reinterpret_cast<const char*>(sqlite3_value_text(args[0])),
                      sqlite3_value_bytes(args[0]), SQLITE_TRANSIENT);
}

template <int64_t low, int64_t high>
void ToWhole(sqlite3_context* context, int count, sqlite3_value** args) {
  if (AnyNull(count, args)) return sqlite3_result_error(context, "Invalid use of Null", -1);
  // Halves go to the even neighbour, as Access rounds.
  const double value = std::nearbyint(sqlite3_value_double(args[0]));
  // The range is tested after rounding. CInt(32767.5) rounds to the even 32768 and overflows,
  // while CLng(2.5) gives 2.
  if (value < static_cast<double>(low) || value > static_cast<double>(high))
    return sqlite3_result_error(context, "Overflow", -1);
  sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
}

void CDbl(sqlite3_context* context, int count, sqlite3_value** args) {
  if (AnyNull(count, args)) return sqlite3_result_error(context, "Invalid use of Null", -1);
  sqlite3_result_double(context, sqlite3_value_double(args[0]));
}

void InStr(sqlite3_context* context, int count, sqlite3_value** args) {
  if (AnyNull(count, args)) return sqlite3_result_null(context);
  const sqlite3_int64 start = sqlite3_value_int64(args[0]);
  if (start < 1) return sqlite3_result_error(context, "Invalid procedure call or argument", -1);
  // Case is ignored, and the result is 1-based or 0 when not found. InStr(1, 'Smith', 'IT') finds
  // offset 2 and returns 3.
  const qsizetype at = ArgText(args[1]).indexOf(ArgText(args[2]), start - 1, Qt::CaseInsensitive);
  sqlite3_result_int64(context, at < 0 ? 0 : at + 1);
}

struct Function {
  const char* name;
  int arguments;
  void (*call)(sqlite3_context*, int, sqlite3_value**);
};

// Mid and Nz appear twice because SQLite registers one function per argument count. A call with
// any other count does not prepare.
const Function kFunctions[] = {
    {"jet_concat", 2, JetConcat},
    {"ucase", 1, ChangeCase<true>},
    {"lcase", 1, ChangeCase<false>},
    {"len", 1, Len},
    {"jet_left", 2, Left},
    {"jet_right", 2, Right},
    {"mid", 2, Mid},
    {"mid", 3, Mid},
    {"nz", 1, Nz},
    {"nz", 2, Nz},
    {"jet_isnull", 1, IsNull},
    {"cstr", 1, CStr},
    {"clng", 1, ToWhole<INT32_MIN, INT32_MAX>},
    {"cint", 1, ToWhole<INT16_MIN, INT16_MAX>},
    {"cdbl", 1, CDbl},
    {"instr", 3, InStr},
};

}  // namespace

// Walks both texts one folded code point at a time. When one text runs out first it is the
// smaller, so "Sm" sorts before "smith".
int AccessSqlFunctions::CompareText(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = Folded(NextCodePoint(a, &i));
    const char32_t y = Folded(NextCodePoint(b, &j));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

int AccessSqlFunctions::CompareNumber(std::string_view a, std::string_view b) {
  const std::optional<Decimal> x = ParseDecimal(a), y = ParseDecimal(b);
  if (x && y) {
    // With both exact, the sign decides first, and the magnitude order is reversed for two
    // negatives: -3 sorts before -2.
    if (x->negative != y->negative) return x->negative ? -1 : 1;
    const int magnitude = CompareMagnitude(*x, *y);
    return x->negative ? -magnitude : magnitude;
  }
  // The double path is tried only for a side that is no plain decimal, such as "1e3". A decimal
  // side is then read with strtod.
  const std::optional<double> p = x ? std::nullopt : ParseDouble(a);
  const std::optional<double> q = y ? std::nullopt : ParseDouble(b);
  const bool aNumber = x || p, bNumber = y || q;
  if (aNumber && bNumber) {
    const double u = p ? *p : std::strtod(std::string(a).c_str(), nullptr);
    const double v = q ? *q : std::strtod(std::string(b).c_str(), nullptr);
    return u < v ? -1 : u > v ? 1 : 0;
  }
  // A number sorts before any non-number. Two non-numbers fall back to byte order.
  if (aNumber != bNumber) return aNumber ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void AccessSqlFunctions::Register(sqlite3* db) {
  sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, TextCollation);
  sqlite3_create_collation(db, kNumberCollation, SQLITE_UTF8, nullptr, NumberCollation);
  for (const Function& f : kFunctions) {
    // SQLITE_DETERMINISTIC declares that equal arguments give equal results, which SQLite requires
    // before a function may appear in an index expression.
    sqlite3_create_function(db, f.name, f.arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.call,
                            nullptr, nullptr);
  }
}
