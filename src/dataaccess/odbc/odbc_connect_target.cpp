/*
 * Turns a connection string into either SQLConnect arguments or a SQLDriverConnect attribute
 * string. It tries the provider form first, then the file-driver form read by AccessFileTarget,
 * and otherwise passes the text through unchanged. Every value written into an attribute string
 * goes through QuoteValue or BraceQuoted, so a ";" or brace inside it stays part of one value. The
 * two form parsers write into the target only after they have accepted the whole string.
 */
#include "dataaccess/odbc/odbc_connect_target.h"

#include <string>
#include <string_view>

#include "dataaccess/query/access_file_target.h"
#include "dataaccess/query/connection_string_text.h"

using connection_string_text::EndsWith;
using connection_string_text::StartsWith;
using connection_string_text::TakeValue;

namespace {

XString FromView(std::string_view view) {
  return XString::FromStd(view);
}

// Wraps text in braces and doubles each "}" inside it, so "a}b" becomes "{a}}b}" and an empty text
// becomes "{}".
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
  // A value stays bare only when it has no ";", "{" or "}" and does not begin with a space; an
  // empty value stays empty rather than becoming "{}".
  if (text.find_first_of(";{}") == std::string::npos && (text.empty() || text.front() != ' ')) return value;
  return BraceQuoted(text);
}

bool OdbcConnectTarget::ParseProviderForm(const XString& connectionString, OdbcConnectTarget* target) {
  const std::string whole = connectionString.ToStd();
  std::string_view text = whole;
  constexpr std::string_view kHead = "Provider=MSDASQL;Persist Security Info=False;";
  if (!StartsWith(text, kHead) || !EndsWith(text, ";")) return false;
  // Drops the fixed head and the final ";", so the rest starts with "Data Source=" and ends with
  // the last value.
  text = text.substr(kHead.size(), text.size() - kHead.size() - 1);

  std::string_view dsn, database, user, password;
  // The data source name was cut at the first ";" when the string was built.
  if (!TakeValue(&text, "Data Source=", {";"}, &dsn)) return false;
  // A password may end in these words too; only a string without a user is trusted.
  const bool trusted =
      EndsWith(text, ";Trusted_Connection=yes") && text.find(";User ID=") == std::string_view::npos;
  // Strips the trusted suffix so that the database, when present, runs to the end of what remains.
  if (trusted) text = text.substr(0, text.size() - std::string_view(";Trusted_Connection=yes").size());
  // Database is optional, so the result is ignored; in the untrusted form it ends where ";User
  // ID=" begins, and in the trusted form it runs to the end.
  TakeValue(&text, ";Database=",
            trusted ? std::initializer_list<std::string_view>{}
                    : std::initializer_list<std::string_view>{";User ID="},
            &database);
  if (!trusted) {
    if (!TakeValue(&text, ";User ID=", {";Password="}, &user)) return false;
    // The password closes the string: whatever follows its marker is the password.
    if (TakeValue(&text, ";Password=", {}, &password)) text = {};
  }
  // Leftover text means the string is not exactly this form, and Parse moves on to the next one.
  if (!text.empty()) return false;

  target->catalog_ = FromView(database);
  if (trusted) {
    target->method_ = Method::DriverConnect;
    // Only the data source name is quoted here; the trusted form passes no user or password.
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
  // The attribute string is rebuilt from the parsed driver, file, workgroup file, user and
  // password, in that order.
  const std::optional<AccessFileTarget> parts = AccessFileTarget::Parse(connectionString);
  if (!parts) return false;
  // The driver name is always braced, as the string was written.
  XString attributes = XString("Driver=") + BraceQuoted(parts->driver.ToStd());
  attributes += XString(";Dbq=") + QuoteValue(parts->file);
  attributes += XString(";SystemDB=") + QuoteValue(parts->workgroupFile);
  // Uid is left out when the user is empty, while Pwd is always written, even with an empty value.
  if (!parts->user.IsEmpty()) attributes += XString(";Uid=") + QuoteValue(parts->user);
  attributes += XString(";Pwd=") + QuoteValue(parts->password);
  attributes += ";";
  target->method_ = Method::DriverConnect;
  target->driverConnect_ = attributes;
  return true;
}

OdbcConnectTarget OdbcConnectTarget::Parse(const XString& connectionString) {
  OdbcConnectTarget target;
  if (ParseProviderForm(connectionString, &target) || ParseAccessForm(connectionString, &target))
    return target;
  // Resets the target, then hands the whole text to SQLDriverConnect as it is.
  target = OdbcConnectTarget();
  target.driverConnect_ = connectionString;
  return target;
}
