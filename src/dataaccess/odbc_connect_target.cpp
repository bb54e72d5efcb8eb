/*
 * Splits a connection string into SQLConnect arguments or a SQLDriverConnect attribute string,
 * using small string_view helpers. StartsWith and EndsWith test the fixed parts, and TakeValue
 * cuts one marker and its value off the front of the remaining text. The provider form is tried
 * first, then the Driver={...} form, and any other text is passed through as the attribute string.
 * Views point into a local std::string copy of the input, so each value becomes an XString before
 * its parser returns.
 */
#include "dataaccess/odbc_connect_target.h"

#include <string>
#include <string_view>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text length, so a shorter text simply compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size check comes first, because substr throws when its start lies past the end.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

XString FromView(std::string_view view) {
  return XString::FromStd(view);
}

// Cuts "<marker><value>" off the front of rest when rest starts with marker; the value
// runs up to the next occurrence of any of the following markers (or to the end).
bool TakeValue(std::string_view* rest, std::string_view marker, std::initializer_list<std::string_view> next,
               std::string_view* value) {
  if (!StartsWith(*rest, marker)) return false;
  std::string_view body = rest->substr(marker.size());
  // With no following markers the value runs to the end; otherwise it stops at the earliest one
  // found. For example, body "a;Pwd=b" with ";Pwd=" gives value "a" and rest ";Pwd=b".
  size_t end = body.size();
  for (std::string_view candidate : next) {
    const size_t at = body.find(candidate);
    if (at != std::string_view::npos && at < end) end = at;
  }
  *value = body.substr(0, end);
  *rest = body.substr(end);
  return true;
}

}  // namespace

namespace {

// Braces the text every time, unlike QuoteValue; for example, "x" becomes "{x}".
XString BraceQuoted(const std::string& text) {
  std::string quoted = "{";
  for (char c : text) {
    quoted += c;
    if (c == '}') quoted += '}';
  }
  quoted += '}';
  return XString::FromStd(quoted);
}

}  // namespace

XString OdbcConnectTarget::QuoteValue(const XString& value) {
  const std::string text = value.ToStd();
  // For example, "abc" comes back unchanged, while "a;b" becomes "{a;b}".
  if (text.find_first_of(";{}") == std::string::npos && (text.empty() || text.front() != ' ')) return value;
  return BraceQuoted(text);
}

bool OdbcConnectTarget::ParseProviderForm(const XString& connectionString, OdbcConnectTarget* target) {
  const std::string whole = connectionString.ToStd();
  std::string_view text = whole;
  constexpr std::string_view kHead = "Provider=MSDASQL;Persist Security Info=False;";
  if (!StartsWith(text, kHead) || !EndsWith(text, ";")) return false;
  // For example, "...;Data Source=X;Database=Y;User ID=U;Password=P;" leaves "Data
  // Source=X;Database=Y;User ID=U;Password=P".
  text = text.substr(kHead.size(), text.size() - kHead.size() - 1);

  std::string_view dsn, database, user, password;
  // The data source name was cut at the first ";" when the string was built.
  if (!TakeValue(&text, "Data Source=", {";"}, &dsn)) return false;
  // Here the suffix alone decides the trusted form; the database then runs to the end and no user
  // is read.
  const bool trusted = EndsWith(text, ";Trusted_Connection=yes");
  if (trusted) text = text.substr(0, text.size() - std::string_view(";Trusted_Connection=yes").size());
  TakeValue(&text, ";Database=",
            trusted ? std::initializer_list<std::string_view>{}
                    : std::initializer_list<std::string_view>{";User ID="},
            &database);
  if (!trusted) {
    // The untrusted form needs a User ID marker, even for an empty name, while Password is
    // optional.
    if (!TakeValue(&text, ";User ID=", {";Password="}, &user)) return false;
    // The password closes the string: whatever follows its marker is the password.
    if (TakeValue(&text, ";Password=", {}, &password)) text = {};
  }
  // Leftover text means the string did not match, and Parse then tries the Driver form.
  if (!text.empty()) return false;

  target->catalog_ = FromView(database);
  if (trusted) {
    target->method_ = Method::DriverConnect;
    target->driverConnect_ = XString("DSN=") + QuoteValue(FromView(dsn)) + ";Trusted_Connection=yes";
  } else {
    target->method_ = Method::SqlConnect;
    target->dataSource_ = FromView(dsn);
    target->user_ = FromView(user);
    target->password_ = FromView(password);
  }
  return true;
}

bool OdbcConnectTarget::ParseAccessForm(const XString& connectionString, OdbcConnectTarget* target) {
  const std::string whole = connectionString.ToStd();
  std::string_view text = whole;
  // The string must open with "Driver={" and end with ";"; the driver name runs up to the first
  // "};".
  if (!StartsWith(text, "Driver={") || !EndsWith(text, ";")) return false;
  const size_t close = text.find("};");
  if (close == std::string_view::npos) return false;
  // 8 is the length of "Driver={", so driver holds the name without its braces.
  const std::string_view driver = text.substr(8, close - 8);
  // Keeps the text from the ";" after the closing brace up to, but not including, the final ";".
  // For "Driver={D};Dbq=F;SystemDB=S;Pwd=P;" this leaves ";Dbq=F;SystemDB=S;Pwd=P".
  text = text.substr(close + 1, text.size() - close - 2);

  std::string_view dbq, systemDb, user, password;
  // Dbq and SystemDB are required and Pwd must close the text; Uid is optional, and a missing one
  // leaves user empty.
  if (!TakeValue(&text, ";Dbq=", {";SystemDB="}, &dbq)) return false;
  if (!TakeValue(&text, ";SystemDB=", {";Uid=", ";Pwd="}, &systemDb)) return false;
  TakeValue(&text, ";Uid=", {";Pwd="}, &user);
  // Pwd takes everything after its marker, so the password may contain ";".
  if (!TakeValue(&text, ";Pwd=", {}, &password)) return false;

  // The driver name is always braced, as the string was written.
  XString attributes = XString("Driver=") + BraceQuoted(std::string(driver));
  attributes += XString(";Dbq=") + QuoteValue(FromView(dbq));
  attributes += XString(";SystemDB=") + QuoteValue(FromView(systemDb));
  // An empty user drops Uid, while an empty password still writes "Pwd=".
  if (!user.empty()) attributes += XString(";Uid=") + QuoteValue(FromView(user));
  attributes += XString(";Pwd=") + QuoteValue(FromView(password));
  attributes += ";";
  target->method_ = Method::DriverConnect;
  target->driverConnect_ = attributes;
  return true;
}

OdbcConnectTarget OdbcConnectTarget::Parse(const XString& connectionString) {
  OdbcConnectTarget target;
  if (ParseProviderForm(connectionString, &target) || ParseAccessForm(connectionString, &target))
    return target;
  // A fresh target has the default DriverConnect method and no catalogue, with the input as its
  // attribute string.
  target = OdbcConnectTarget();
  target.driverConnect_ = connectionString;
  return target;
}
