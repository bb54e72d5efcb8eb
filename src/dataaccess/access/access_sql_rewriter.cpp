/*
 * Turns one Access SELECT into SQLite text in three passes over a flat token list. Tokenize splits
 * the text; on the way it turns #date# literals into quoted time stamps and double-quoted texts
 * into single-quoted ones. MoveTop moves a leading TOP n to a trailing LIMIT. Writer then walks
 * the tokens one parenthesis level at a time, renames a few Access words, and turns each run of &
 * operands into nested jet_concat calls. No syntax tree is built: every rewrite decides from a
 * token's neighbours and from the words and symbols that bound an operand.
 */
#include "dataaccess/access/access_sql_rewriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// Open, Close and Concat get kinds of their own because Writer nests on parentheses and splits on
// &. Comments become Space.
enum class Kind { Space, Text, Word, Number, Symbol, Open, Close, Concat, Other };

struct Token {
  Kind kind;
  std::string text;
};

// Bytes 0x80 and up count as letters, so UTF-8 names stay single words.
bool IsWordStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordChar(char c) {
  // '$' may continue a word, so a name such as Left$ stays one token.
  return IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Wraps text in single quotes and doubles each quote inside: O'Neil becomes 'O''Neil'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Splits sql into tokens. Quoted texts, bracketed names, comments and date literals are
// single tokens; a date literal is already turned into its time stamp text.
std::vector<Token> Tokenize(const std::string& sql) {
  std::vector<Token> tokens;
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    const char c = sql[i];
    const size_t start = i;
    if (std::isspace(static_cast<unsigned char>(c))) {
      while (i < n && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
      tokens.push_back({Kind::Space, sql.substr(start, i - start)});
    } else if (c == '\'' || c == '"') {
      // A doubled quote stands for one inside the text.
      std::string inside;
      ++i;
      while (i < n) {
        if (sql[i] == c && i + 1 < n && sql[i + 1] == c) {
          inside += c;
          i += 2;
        } else if (sql[i] == c) {
          ++i;
          break;
        } else {
          inside += sql[i++];
        }
      }
      // A double-quoted text becomes single-quoted, because SQLite reads double quotes as a name:
      // "O""Neil" becomes 'O"Neil'. Single-quoted texts are kept as written. An unterminated quote
      // runs to the end of the text.
      tokens.push_back({Kind::Text, c == '\'' ? sql.substr(start, i - start) : Quoted(inside)});
    } else if (c == '[') {
      while (i < n && sql[i] != ']') ++i;
      // An unclosed bracket runs to the end. SQLite accepts [name] as a quoted name, so the
      // brackets stay.
      i = std::min(n, i + 1);
      tokens.push_back({Kind::Word, sql.substr(start, i - start)});
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      // A -- comment becomes a Space token ending before its newline.
      tokens.push_back({Kind::Space, sql.substr(start, i - start)});
    } else if (c == '#') {
      const size_t close = sql.find('#', i + 1);
      const std::string stamp = close == std::string::npos
                                    ? std::string()
                                    : AccessSqlRewriter::DateLiteral(sql.substr(i + 1, close - i - 1));
      // A # with no closing # stays a lone symbol, as does one whose contents DateLiteral refuses;
      // scanning then resumes just after it.
      if (stamp.empty()) {
        ++i;
        tokens.push_back({Kind::Other, "#"});
      } else {
        i = close + 1;
        tokens.push_back({Kind::Text, "'" + stamp + "'"});
      }
    } else if (IsWordStart(c)) {
      while (i < n && IsWordChar(sql[i])) ++i;
      tokens.push_back({Kind::Word, sql.substr(start, i - start)});
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
      while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) ++i;
      tokens.push_back({Kind::Number, sql.substr(start, i - start)});
    } else if (c == '(') {
      tokens.push_back({Kind::Open, "("});
      ++i;
    } else if (c == ')') {
      tokens.push_back({Kind::Close, ")"});
      ++i;
    } else if (c == '&') {
      tokens.push_back({Kind::Concat, "&"});
      ++i;
    } else {
      // Two-character operators are recognised before single characters, and at most one pair can
      // match at a position. At the last character the two-character compare never matches.
      static const std::array<const char*, 6> kPairs = {"<>", "<=", ">=", "!=", "||", "=="};
      std::string symbol(1, c);
      for (const char* pair : kPairs) {
        if (sql.compare(i, 2, pair) == 0) symbol = pair;
      }
      i += symbol.size();
      tokens.push_back({Kind::Symbol, symbol});
    }
  }
  return tokens;
}

// Words and symbols that end an operand of &: everything binding weaker than it.
bool EndsOperand(const Token& t) {
  // Commas, comparisons and semicolons end a run, but arithmetic symbols do not. So "a & b + 1"
  // keeps "b + 1" as one operand, which binds tighter than & as in Access.
  if (t.kind == Kind::Symbol) {
    return t.text == "," || t.text == "=" || t.text == "<>" || t.text == "<" || t.text == ">" ||
           t.text == "<=" || t.text == ">=" || t.text == "!=" || t.text == "==" || t.text == ";";
  }
  if (t.kind != Kind::Word) return false;
  static const std::array<const char*, 31> kWords = {
      "SELECT", "DISTINCT", "FROM", "WHERE", "AND",  "OR",    "NOT",   "AS",    "ON",   "LIKE",  "IS",
      "IN",     "BETWEEN",  "CASE", "WHEN",  "THEN", "ELSE",  "END",   "ORDER", "BY",   "GROUP", "HAVING",
      "ASC",    "DESC",     "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "UNION", "LIMIT"};
  // Keywords compare without regard to case. A bracketed [From] keeps its brackets and so never
  // matches.
  const std::string word = Upper(t.text);
  return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

class Writer {
 public:
  explicit Writer(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  // The text of tokens [pos, end of the current parenthesis level).
  std::string Level() {
    // Units: one token each, or a whole parenthesised group.
    std::vector<std::string> units;
    std::vector<const Token*> kinds;
    while (pos_ < tokens_.size() && tokens_[pos_].kind != Kind::Close) {
      const Token& t = tokens_[pos_++];
      if (t.kind == Kind::Open) {
        // The recursive call rewrites the group at its own level, so an & inside it is handled
        // there. The group then counts as one unit with a null kind, which never ends an operand.
        // When the tokens run out before its ")", none is added.
        std::string group = "(" + Level();
        if (pos_ < tokens_.size()) {
          group += ")";
          ++pos_;
        }
        units.push_back(group);
        kinds.push_back(nullptr);
      } else {
        units.push_back(Plain(t));
        kinds.push_back(&t);
      }
    }
    return Concatenations(units, kinds);
  }

 private:
  std::string Plain(const Token& t) const {
    if (t.kind != Kind::Word) return t.text;
    // t always refers into tokens_, so the pointer difference is its index, used to look at its
    // neighbours.
    const size_t index = static_cast<size_t>(&t - tokens_.data());
    // A word right after "." is part of a qualified name such as T.Left and is never renamed.
    const bool qualified =
        index > 0 && tokens_[index - 1].kind == Kind::Symbol && tokens_[index - 1].text == ".";
    size_t next = index + 1;
    while (next < tokens_.size() && tokens_[next].kind == Kind::Space) ++next;
    // A word counts as a call when its next non-space token is "(", so Left (x) counts too.
    const bool call = next < tokens_.size() && tokens_[next].kind == Kind::Open;
    const std::string word = Upper(t.text);
    if (qualified) return t.text;
    // Access functions whose names SQLite keeps as keywords.
    if (call && (word == "LEFT" || word == "RIGHT" || word == "ISNULL")) return "jet_" + Lower(word);
    if (call) return t.text;
    // TRUE and FALSE become Access's -1 and 0, and MOD becomes SQLite's % operator.
    if (word == "TRUE") return "-1";
    if (word == "FALSE") return "0";
    if (word == "MOD") return "%";
    return t.text;
  }

  // Rewrites the runs of units joined by & into nested jet_concat calls.
  static std::string Concatenations(const std::vector<std::string>& units,
                                    const std::vector<const Token*>& kinds) {
    std::string out;
    size_t i = 0;
    while (i < units.size()) {
      // An ending unit is copied as is and separates one run from the next.
      if (kinds[i] != nullptr && EndsOperand(*kinds[i])) {
        out += units[i++];
        continue;
      }
      size_t end = i;
      bool concat = false;
      while (end < units.size() && !(kinds[end] != nullptr && EndsOperand(*kinds[end]))) {
        concat = concat || (kinds[end] != nullptr && kinds[end]->kind == Kind::Concat);
        ++end;
      }
      // A run without & is copied unit by unit.
      if (!concat) {
        for (; i < end; ++i) out += units[i];
        continue;
      }
      // Keep the spaces around the run outside the call.
      size_t first = i, last = end;
      // Example: in "SELECT a & b AS n" the run is " a & b ". Its leading and trailing spaces stay
      // outside the call, giving "SELECT jet_concat(a, b) AS n".
      while (first < last && kinds[first] != nullptr && kinds[first]->kind == Kind::Space)
        out += units[first++];
      std::string trailing;
      while (last > first && kinds[last - 1] != nullptr && kinds[last - 1]->kind == Kind::Space)
        trailing = units[--last] + trailing;
      std::vector<std::string> operands(1);
      for (size_t k = first; k < last; ++k) {
        if (kinds[k] != nullptr && kinds[k]->kind == Kind::Concat) {
          operands.emplace_back();
        } else {
          operands.back() += units[k];
        }
      }
      // Operands fold from the left: a & b & c gives jet_concat(jet_concat(a, b), c).
      std::string expression = Trimmed(operands[0]);
      for (size_t k = 1; k < operands.size(); ++k)
        expression = "jet_concat(" + expression + ", " + Trimmed(operands[k]) + ")";
      out += expression + trailing;
      i = end;
    }
    return out;
  }

 public:
  std::string All() {
    std::string out;
    // Level returns at a ")" or at the end. Each return at a ")" here is one unmatched at top
    // level, and the walk continues with the tokens after it.
    for (;;) {
      out += Level();
      if (pos_ >= tokens_.size()) return out;
      out += ")";  // an unmatched ")" stays for SQLite to refuse
      ++pos_;
    }
  }

 private:
  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

// Moves "TOP n" of the first SELECT to a LIMIT at the end.
void MoveTop(std::vector<Token>& tokens) {
  size_t i = 0;
  auto skipSpace = [&](size_t k) {
    while (k < tokens.size() && tokens[k].kind == Kind::Space) ++k;
    return k;
  };
  // Only a TOP at the very start is moved, optionally after DISTINCT: "SELECT TOP 5 Name FROM T;"
  // becomes "SELECT Name FROM T LIMIT 5". A TOP not followed by a Number token is left alone.
  i = skipSpace(0);
  if (i >= tokens.size() || Upper(tokens[i].text) != "SELECT") return;
  i = skipSpace(i + 1);
  if (i < tokens.size() && Upper(tokens[i].text) == "DISTINCT") i = skipSpace(i + 1);
  if (i >= tokens.size() || Upper(tokens[i].text) != "TOP") return;
  const size_t number = skipSpace(i + 1);
  if (number >= tokens.size() || tokens[number].kind != Kind::Number) return;
  const std::string count = tokens[number].text;
  const size_t after = skipSpace(number + 1);
  // Erases TOP, its number and the spaces after them. Trailing spaces and ";" tokens are then
  // dropped so that LIMIT ends the statement.
  tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i),
               tokens.begin() + static_cast<std::ptrdiff_t>(after));
  while (!tokens.empty() && (tokens.back().kind == Kind::Space || tokens.back().text == ";"))
    tokens.pop_back();
  tokens.push_back({Kind::Space, " "});
  tokens.push_back({Kind::Word, "LIMIT " + count});
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Returns 1 to 12 for an English month name, abbreviated or full, in any case, and 0 otherwise.
int MonthOf(const std::string& name) {
  static const std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::string upper = Upper(name);
  static const std::array<const char*, 12> kFull = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                    "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                    "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
  for (size_t m = 0; m < 12; ++m) {
    if (upper == kMonths[m] || upper == kFull[m]) return static_cast<int>(m) + 1;
  }
  return 0;
}

int FullYear(const std::string& text) {
  const int year = std::stoi(text);
  // Two-digit years as Access reads them: 00-29 this century, 30-99 the last one.
  if (text.size() <= 2) return year < 30 ? 2000 + year : 1900 + year;
  return year;
}

bool ValidDate(int y, int m, int d) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Years outside 100 to 9999 are refused. The leap rule makes 1900-02-29 invalid and 2000-02-29
  // valid.
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "H:MM[:SS] [AM|PM]" into seconds of the day; -1 when it is not a time.
int TimeOf(std::string text) {
  // Example: "12:30 AM" gives h = 12 % 12 + 0 = 0, so 1800 seconds; "1:05:09 PM" gives 13:05:09,
  // which is 47109 seconds. Each part must have one or two digits, and with AM or PM the hour must
  // be 1 to 12.
  text = Upper(Trimmed(text));
  int meridiem = -1;  // none; else 0 (AM) or 12 (PM)
  if (text.size() >= 2 &&
      (text.compare(text.size() - 2, 2, "AM") == 0 || text.compare(text.size() - 2, 2, "PM") == 0)) {
    meridiem = text[text.size() - 2] == 'P' ? 12 : 0;
    text = Trimmed(text.substr(0, text.size() - 2));
  }
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
    parts.push_back(text.substr(start, colon - start));
  parts.push_back(text.substr(start));
  if (parts.size() < 2 || parts.size() > 3) return -1;
  for (const std::string& part : parts) {
    if (!AllDigits(part) || part.size() > 2) return -1;
  }
  int h = std::stoi(parts[0]);
  const int m = std::stoi(parts[1]), s = parts.size() == 3 ? std::stoi(parts[2]) : 0;
  if (meridiem >= 0) {
    if (h < 1 || h > 12) return -1;
    h = h % 12 + meridiem;
  }
  if (h > 23 || m > 59 || s > 59) return -1;
  return h * 3600 + m * 60 + s;
}

}  // namespace

// Example: "3/5/2024 1:30 PM" gives month 3, day 5 and 48600 seconds, so "2024-03-05 13:30:00".
// Empty or unreadable text gives empty text.
std::string AccessSqlRewriter::DateLiteral(const std::string& literal) {
  const std::string inside = Trimmed(literal);
  if (inside.empty()) return std::string();
  // The date part runs to the first space; the rest is the time of day.
  const size_t space = inside.find(' ');
  std::string date = inside.substr(0, space);
  std::string time = space == std::string::npos ? std::string() : inside.substr(space + 1);
  if (date.find(':') != std::string::npos) {
    time = inside;  // a time alone: on 30 December 1899
    date.clear();
  }
  int y = 1899, m = 12, d = 30;
  if (!date.empty()) {
    // A date with any / splits on /, otherwise on -, and it must have exactly three parts.
    const char separator = date.find('/') != std::string::npos ? '/' : '-';
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = date.find(separator, start)) != std::string::npos; start = at + 1)
      parts.push_back(date.substr(start, at - start));
    parts.push_back(date.substr(start));
    if (parts.size() != 3) return std::string();
    if (AllDigits(parts[0]) && parts[0].size() == 4 && AllDigits(parts[1]) && AllDigits(parts[2])) {
      y = std::stoi(parts[0]);  // 2024-03-05, 2024/03/05
      m = std::stoi(parts[1]);
      d = std::stoi(parts[2]);
    } else if (AllDigits(parts[0]) && MonthOf(parts[1]) > 0 && AllDigits(parts[2])) {
      d = std::stoi(parts[0]);  // 05-Mar-2024
      m = MonthOf(parts[1]);
      y = FullYear(parts[2]);
    } else if (separator == '/' && AllDigits(parts[0]) && AllDigits(parts[1]) && AllDigits(parts[2]) &&
               parts[0].size() <= 2 && parts[1].size() <= 2) {
      m = std::stoi(parts[0]);  // 03/05/2024, month first as in every Access literal
      d = std::stoi(parts[1]);
      y = FullYear(parts[2]);
    } else {
      return std::string();
    }
    // An impossible date gives empty text, which makes Tokenize leave the # as it stands.
    if (!ValidDate(y, m, d)) return std::string();
  }
  int seconds = 0;
  if (!Trimmed(time).empty()) {
    seconds = TimeOf(time);
    if (seconds < 0) return std::string();
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return text;
}

std::string AccessSqlRewriter::ToSQLite(const std::string& accessSql) {
  // The order matters. Dates and quotes must be single tokens before MoveTop and Writer look at
  // words. TOP n must be gone before Writer splits operands, since TOP would not end a run of &.
  std::vector<Token> tokens = Tokenize(accessSql);
  MoveTop(tokens);
  return Writer(std::move(tokens)).All();
}
