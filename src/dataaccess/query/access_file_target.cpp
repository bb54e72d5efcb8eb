/*
 * Takes apart the Access file connection string ConnectionStringBuilder writes, returning nothing
 * whenever the text strays from that form.
 */
#include "dataaccess/query/access_file_target.h"

#include <string>
#include <string_view>

#include "dataaccess/query/connection_string_text.h"

using connection_string_text::EndsWith;
using connection_string_text::StartsWith;
using connection_string_text::TakeValue;

std::optional<AccessFileTarget> AccessFileTarget::Parse(const XString& connectionString) {
  const std::string whole = connectionString.ToStd();
  std::string_view text = whole;
  if (!StartsWith(text, "Driver={") || !EndsWith(text, ";")) return std::nullopt;
  const size_t close = text.find("};");
  if (close == std::string_view::npos) return std::nullopt;
  AccessFileTarget target;
  // Eight is the length of "Driver={", so the driver runs to the "}" at close.
  target.driver = XString::FromStd(text.substr(8, close - 8));
  // For "Driver={D};Dbq=a;SystemDB=b;Pwd=p;" this leaves ";Dbq=a;SystemDB=b;Pwd=p", keeping the
  // leading ";" each marker starts with.
  text = text.substr(close + 1, text.size() - close - 2);

  std::string_view dbq, systemDb, user, password;
  if (!TakeValue(&text, ";Dbq=", {";SystemDB="}, &dbq)) return std::nullopt;
  if (!TakeValue(&text, ";SystemDB=", {";Uid=", ";Pwd="}, &systemDb)) return std::nullopt;
  // Uid is optional, so its result is ignored.
  TakeValue(&text, ";Uid=", {";Pwd="}, &user);
  // Pwd has no following marker and takes the rest, so a ";" inside the password stays in it.
  if (!TakeValue(&text, ";Pwd=", {}, &password)) return std::nullopt;
  target.file = XString::FromStd(dbq);
  target.workgroupFile = XString::FromStd(systemDb);
  target.user = XString::FromStd(user);
  target.password = XString::FromStd(password);
  return target;
}
