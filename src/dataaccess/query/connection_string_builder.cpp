/*
 * Turns a database type number and credentials into the connection string for that type, either
 * from a data source name (Build) or from a database file and a workgroup file (BuildFromFile).
 * Each type has its own fixed form; types without one are logged and refused with an XException.
 * BuildFromFile logs a masked copy built with stars in place of the password, while MaskPassword
 * and Masked hide the first password value in finished text for other callers.
 */
#include "dataaccess/query/connection_string_builder.h"

#include "dataaccess/query/database_type.h"
#include "foundation/x_exception.h"
#include "log/log_sink.h"

namespace {

// Marked noreturn so switch cases that call it need no return after it.
[[noreturn]] void LogAndThrow(LogSink& sink, const char* message) {
  sink.Log(8, message, XString());
  throw XException(message);
}

// Appends whenever the caller supplied a value, even an empty one: an empty user gives ";UID=".
// NonEmpty below skips empty values as well.
XString Optional(const char* marker, const std::optional<XString>& value) {
  return value.has_value() ? marker + *value : XString();
}

XString NonEmpty(const char* marker, const std::optional<XString>& value) {
  return value.has_value() && !value->IsEmpty() ? marker + *value : XString();
}

// The folder part of a path, ending in "/" (empty when the path has none).
XString FolderOf(const XString& path) {
  // Only the last "/" counts: "C:/data/x.mdb" gives "C:/data/", and a path without "/" leaves
  // slash at -1, so Left(0) is empty.
  int32_t slash = -1;
  for (int32_t i = 0; i < path.Length(); ++i) {
    if (path[i] == '/') slash = i;
  }
  return path.Left(slash + 1);
}

XString SqlServerString(const XString& source, const std::optional<XString>& user,
                        const std::optional<XString>& password, LogSink& sink) {
  XString dsn = source;
  XString database;
  const int32_t semicolon = source.FindChar(';');
  // FindChar gives Length when there is no ";". "MyDsn; Sales" becomes data source "MyDsn" and,
  // after trimming, database "Sales".
  if (semicolon < source.Length()) {
    dsn = source.Left(semicolon);
    database = source.From(semicolon + 1);
    database.Trim();
  }
  // The connection takes the string apart again at these markers, the password being
  // the rest of it: a database name or user name holding them would hand the driver
  // other credentials than the ones given.
  const char* refusal = nullptr;
  if (database.FindChar(';') < database.Length()) refusal = "The database name may not contain \";\".";
  // Both tests run; when both fail, the user name message is the one logged and thrown.
  if (user.has_value() && user->Find(";Password=") != XString::npos) {
    refusal = "The user name may not contain \";Password=\".";
  }
  if (refusal != nullptr) {
    sink.Log(3, refusal, XString());
    throw XException(refusal);
  }
  XString text = "Provider=MSDASQL;Persist Security Info=False;Data Source=" + dsn;
  if (!database.IsEmpty()) text += ";Database=" + database;
  // An empty user name counts as none and falls through to Windows authentication.
  if (user.has_value() && !user->IsEmpty()) {
    text += ";User ID=" + *user;
    text += NonEmpty(";Password=", password);
  } else {
    // No user name: Windows authentication, the password plays no part.
    text += ";Trusted_Connection=yes";
  }
  return text + ";";
}

XString OracleTail(const XString& source, const std::optional<XString>& user,
                   const std::optional<XString>& password) {
  return source + Optional(";User ID=", user) + Optional(";Password=", password) +
         ";Persist Security Info=True;";
}

}  // namespace

XString ConnectionStringBuilder::Build(int32_t type, const XString& source,
                                       const std::optional<XString>& user,
                                       const std::optional<XString>& password, const XString& dataSourceText,
                                       LogSink& sink) {
  sink.Log(8, "Build Connection String for: " + DatabaseType::Name(type), XString());
  // Built once up front for types 10, 15, 16 and 19, which share this DSN form.
  const XString dsnForm = "DSN=" + source + Optional(";UID=", user) + Optional(";PWD=", password);
  switch (type) {
    case 0:
      // Type 17 has no case either, so it reaches the default and throws.
      LogAndThrow(sink, "Can't build connection string for unknown database type.");
    case 1:
      return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dataSourceText +
             ";Extended Properties=dBASE IV;";
    case 2:
      sink.Log(8, DatabaseType::Name(type), XString());
      // For type 2 the source is taken to be the finished string and is returned unchanged.
      return source;
    case 3:
      return "Persist Security Info=False;Data Source=" + source + ";Collating Sequence=machine" +
             Optional(";User ID=", user) + Optional(";Password=", password) + ";";
    case 4:
      sink.Log(8, "Build Connection String: Fox Pro DBF Driver", XString());
      return "Provider=VFPOLEDB.1;Data Source=" + source + ";Collating Sequence=MACHINE";
    case 5:
      return SqlServerString(source, user, password, sink);
    case 6:
      // Unlike most forms, User Id and Password are written even when not supplied, with empty
      // values.
      return "Data Source=" + source + ";User Id=" + user.value_or(XString()) +
             ";Password=" + password.value_or(XString()) + ";";
    case 7:
      return "Database=" + source;
    case 8:
      return "DB2OLEDB";
    case 9:
      return "Persist Security Info=False;Data Source=" + source + Optional(";User ID=", user) +
             Optional(";Password=", password);
    case 10:
    case 16:
    case 19:
      return dsnForm;
    case 11:
      return "Data Source=" + OracleTail(source, user, password);
    case 12:
      return "Provider=OraOLEDB.Oracle;Data Source=" + OracleTail(source, user, password);
    case 13:
      return "Provider=MSDAORA;Data Source=" + OracleTail(source, user, password);
    case 14:
      return "Provider=Sybase ASE OLE DB Provider;Data source=" + source + Optional(";User Id=", user) +
             Optional(";Password=", password) + ";";
    case 15:
      return dsnForm + ";";
    case 18:
      // Empty credentials are left out here, where Optional would write an empty UID or PWD.
      return "DSN=" + source + NonEmpty(";UID=", user) + NonEmpty(";PWD=", password) + ";ISOLATIONLEVEL=1" +
             ";";
    case 20:
    case 21:
      return "DSN=" + source + ";Uid=" + user.value_or(XString()) + ";Pwd=" + password.value_or(XString()) +
             ";";
    default:
      LogAndThrow(sink, "Database type not yet defined for BuildConnectionString, please define.");
  }
}

XString ConnectionStringBuilder::BuildFromFile(int32_t type, const XFileSpec& file,
                                               const XFileSpec& securityFile, const XString& user,
                                               const XString& password, LogSink& sink) {
  const XString path = file.Path();
  // make takes the password as a parameter so the same form can be built twice, once with the real
  // password and once with stars for the log.
  const auto make = [&](const XString& secret) {
    XString text;
    switch (type) {
      case 1:
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Extended Properties=dBASE III;";
      case 3:
      case 4:
        // Type 3 points at the file itself; type 4 points at its folder and adds SourceType=DBF.
        // The password is written inside double quotes.
        text = "Provider=VFPOLEDB.1;Data Source=" + (type == 3 ? path : FolderOf(path));
        if (!user.IsEmpty()) text += ";User ID=" + user;
        if (!secret.IsEmpty()) text += ";Password=\"" + secret + "\";";
        return text +
               (type == 3 ? ";Collating Sequence=machine" : ";SourceType=DBF;Collating Sequence=machine");
      case 9: {
        text = "Driver={Microsoft Access Driver (*.mdb)};Dbq=" + path;
        const XString security = securityFile.Path();
        const bool hasFolder = !FolderOf(security).IsEmpty();
        // An empty or folderless security path falls back to System.mdw beside the database:
        // "C:/db/a.mdb" gives "C:/db/System.mdw".
        text += ";SystemDB=" + (hasFolder ? security : FolderOf(path) + "System.mdw");
        if (!user.IsEmpty()) text += ";Uid=" + user;
        // Pwd is always written, even empty, and last, which is what lets AccessFileTarget::Parse
        // take the rest of the string as the password.
        return text + ";Pwd=" + secret + ";";
      }
      default:
        LogAndThrow(sink, "Database type not yet defined for BuildConnectionStringFromFile, please define.");
    }
  };
  const XString text = make(password);
  // The logged copy carries one "*" per password byte in place of the password itself:
  // masking the finished text would stop at a ";" inside the password and show the rest.
  XString stars;
  for (int32_t i = 0; i < password.Length(); ++i) stars += '*';
  const XString masked = make(stars);
  sink.Log(9, "Connection String From File:" + masked, XString());
  sink.Log(8, "Connection String From File:" + masked, XString());
  return text;
}

void ConnectionStringBuilder::MaskPassword(XString& text) {
  // Markers are tried in list order, not text order: in "PWD=x;Password=y" the value y is masked
  // and x is left.
  for (const char* marker : {"Password=", "PASSWORD=", "PWD=", "Pwd="}) {
    const int32_t at = text.Find(marker);
    if (at == XString::npos) continue;
    // The marker itself is kept; for "Uid=a;Password=abc;" masking gives "Uid=a;Password=***;".
    XString masked = text.Left(at + static_cast<int32_t>(std::char_traits<char>::length(marker)));
    int32_t i = masked.Length();
    for (; i < text.Length() && text[i] != ';' && text[i] != '"'; ++i) masked += '*';
    masked += text.From(i);
    text = masked;
    return;
  }
}

XString ConnectionStringBuilder::Masked(const XString& text) {
  XString copy = text;
  MaskPassword(copy);
  return copy;
}
