// Connection strings and credentials of any text: taking a string apart answers, and a
// user name or password can never add an attribute to what reaches the driver manager.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dataaccess/odbc/odbc_connect_target.h"
#include "dataaccess/query/connection_string_builder.h"
#include "foundation/x_exception.h"
#include "fuzz_support.h"

namespace {
// The attribute names of an ODBC connection string, read the way the driver manager reads
// it: "name=value;" pairs, a value in braces running to the closing brace ("}}" is a brace).
std::vector<std::string> AttributeNames(const std::string& text) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i < text.size()) {
    const size_t equals = text.find('=', i);
    if (equals == std::string::npos) break;
    names.push_back(text.substr(i, equals - i));
    i = equals + 1;
    if (i < text.size() && text[i] == '{') {
      for (++i; i < text.size(); ++i) {
        if (text[i] == '}') {
          if (i + 1 < text.size() && text[i + 1] == '}') {
            ++i;
            continue;
          }
          break;
        }
      }
      ++i;
    }
    const size_t semicolon = text.find(';', i);
    if (semicolon == std::string::npos) break;
    i = semicolon + 1;
  }
  return names;
}
}  // namespace

using ilvane::fuzz::QuietSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const XString user = XString::FromStd(input.ConsumeRandomLengthString(40));
  const XString password = XString::FromStd(input.ConsumeRandomLengthString(40));
  const XString dsn = XString::FromStd(input.ConsumeRandomLengthString(40));
  const XString free = XString::FromStd(input.ConsumeRemainingBytesAsString());
  QuietSink sink;

  // Any text given to the connection layer.
  OdbcConnectTarget::Parse(free);
  XString masked = free;
  ConnectionStringBuilder::MaskPassword(masked);
  ILVANE_FUZZ_CHECK(masked.Length() == free.Length());

  // A value quoted for the driver manager stays one value.
  const XString quoted = OdbcConnectTarget::QuoteValue(password);
  const std::vector<std::string> one = AttributeNames("Pwd=" + quoted.ToStd() + ";");
  ILVANE_FUZZ_CHECK(one.size() == 1 && one[0] == "Pwd");

  // The Access form: credentials from the command line reach the driver as Uid and Pwd only.
  const XString access = ConnectionStringBuilder::BuildFromFile(
      9, XFileSpec("/srv/ilvane/SCH26001.mdb"), XFileSpec("/srv/ilvane/system.mdw"), user, password, sink);
  const OdbcConnectTarget target = OdbcConnectTarget::Parse(access);
  ILVANE_FUZZ_CHECK(target.GetMethod() == OdbcConnectTarget::Method::DriverConnect);
  for (const std::string& name : AttributeNames(target.DriverConnectString().ToStd())) {
    ILVANE_FUZZ_CHECK(name == "Driver" || name == "Dbq" || name == "DBQ" || name == "SystemDB" ||
                      name == "Uid" || name == "UID" || name == "Pwd" || name == "PWD");
  }

  // The SQL Server form: the password comes back whole, as a separate argument.
  // A user name that would be taken apart wrongly is refused instead.
  if (!dsn.IsEmpty() && dsn.FindChar(';') == dsn.Length() && password.FindChar('\0') == password.Length()) {
    const bool refused = user.Find(";Password=") != XString::npos;
    try {
      const XString server = ConnectionStringBuilder::Build(5, dsn, user, password, XString(), sink);
      ILVANE_FUZZ_CHECK(!refused);
      const OdbcConnectTarget login = OdbcConnectTarget::Parse(server);
      if (login.GetMethod() == OdbcConnectTarget::Method::SqlConnect) {
        ILVANE_FUZZ_CHECK(login.User() == user && login.Password() == password);
      }
    } catch (const XException&) {
      ILVANE_FUZZ_CHECK(refused);
    }
  }
  return 0;
}
