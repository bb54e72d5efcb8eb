// Connection strings as built, masked and logged, and how each form is taken apart
// for the driver manager.

#include <gtest/gtest.h>

#include "dataaccess/dataaccess_test_support.h"
#include "dataaccess/odbc/odbc_connect_target.h"
#include "dataaccess/query/connection_string_builder.h"
#include "foundation/x_exception.h"

namespace {

using dataaccess_test::RecordingSink;
using std::nullopt;

// One row of the Build table. The optional user and password let a row tell an absent credential
// (nullopt) from an empty one, which the builder treats differently for some types. expected is
// the whole text Build must return.
struct BuildCase {
  const char* name;
  int type;
  const char* source;
  std::optional<XString> user;
  std::optional<XString> password;
  const char* expected;
};
// Gives googletest a printer for the case, found by argument-dependent lookup in this namespace,
// so a failing parameter is shown by its name instead of as raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << c.name;
}

// For type 5 the source splits at ';' into Data Source and Database. The Data Source part keeps
// its spaces, while the Database part is trimmed: " My DSN ;  Data Base  " gives "Data Source= My
// DSN ;Database=Data Base". Nothing after the ';' drops the Database pair. An empty user switches
// to Trusted_Connection=yes and ignores the password, and an empty password drops the Password
// pair. Type 18 skips an empty user but still writes the password, and type 6 writes empty User Id
// and Password pairs when neither is given.
const BuildCase kBuild[] = {
    {"SqlServerUserNoPassword", 5, "SchoolDSN; SISData", XString("reader"), XString(""),
     "Provider=MSDASQL;Persist Security Info=False;Data Source=SchoolDSN;Database=SISData;User ID=reader;"},
    {"SqlServerTrusted", 5, "SchoolDSN; SISData", XString(""), XString("ignored"),
     "Provider=MSDASQL;Persist Security Info=False;Data "
     "Source=SchoolDSN;Database=SISData;Trusted_Connection=yes;"},
    {"SqlServerUserAndPassword", 5, "SchoolDSN", XString("reader"), XString("s3cret"),
     "Provider=MSDASQL;Persist Security Info=False;Data Source=SchoolDSN;User ID=reader;Password=s3cret;"},
    {"SqlServerTrailingSemicolonNoDatabase", 5, "SchoolDSN;", XString("u"), XString(""),
     "Provider=MSDASQL;Persist Security Info=False;Data Source=SchoolDSN;User ID=u;"},
    {"SqlServerDsnKeepsItsSpaces", 5, " My DSN ;  Data Base  ", XString(""), XString(""),
     "Provider=MSDASQL;Persist Security Info=False;Data Source= My DSN ;Database=Data "
     "Base;Trusted_Connection=yes;"},
    {"SQLite", 7, "/data/sis.db", nullopt, nullopt, "Database=/data/sis.db"},
    {"AccessSource", 9, "/data/a.mdb", XString("u"), nullopt,
     "Persist Security Info=False;Data Source=/data/a.mdb;User ID=u"},
    {"PostgresDsn", 10, "PG", XString("u"), XString("p"), "DSN=PG;UID=u;PWD=p"},
    {"PostgresNoCredentials", 10, "PG", nullopt, nullopt, "DSN=PG"},
    {"SybaseOdbc", 15, "SY", XString("u"), nullopt, "DSN=SY;UID=u;"},
    {"InformixSkipsEmpty", 18, "IFX", XString(""), XString("p"), "DSN=IFX;PWD=p;ISOLATIONLEVEL=1;"},
    {"LotusNotes", 20, "LN", XString("u"), XString("p"), "DSN=LN;Uid=u;Pwd=p;"},
    {"OracleOdbc", 11, "ORA", XString("u"), XString("p"),
     "Data Source=ORA;User ID=u;Password=p;Persist Security Info=True;"},
    {"OracleOle", 12, "ORA", nullopt, nullopt,
     "Provider=OraOLEDB.Oracle;Data Source=ORA;Persist Security Info=True;"},
    {"MySQL", 6, "MY", nullopt, nullopt, "Data Source=MY;User Id=;Password=;"},
};

class Build : public testing::TestWithParam<BuildCase> {};

TEST_P(Build, Text) {
  const BuildCase& c = GetParam();
  RecordingSink sink;
  EXPECT_EQ(ConnectionStringBuilder::Build(c.type, c.source, c.user, c.password, "", sink).ToStd(),
            c.expected);
  // The first log entry must be a level-8 announcement. rfind from position 0 can only match at
  // the start, so this checks a prefix rather than the whole message.
  EXPECT_EQ(sink.entries.front().level, 8);
  EXPECT_EQ(sink.entries.front().message.rfind("Build Connection String for: ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Build, testing::ValuesIn(kBuild), dataaccess_test::CaseName());

TEST(ConnectionString, UndefinedTypesThrowAfterLogging) {
  const struct {
    int type;
    const char* message;
  } cases[] = {{0, "Can't build connection string for unknown database type."},
               {17, "Database type not yet defined for BuildConnectionString, please define."},
               {22, "Database type not yet defined for BuildConnectionString, please define."}};
  // Type 0 fails with one message, and types 17 and 22 fail with another. Each message must
  // already be logged at level 8 when the exception arrives, which is why the sink is read inside
  // the catch. ADD_FAILURE marks a type that returned instead of throwing.
  for (const auto& c : cases) {
    RecordingSink sink;
    try {
      ConnectionStringBuilder::Build(c.type, "X", nullopt, nullopt, "", sink);
      ADD_FAILURE() << c.type;
    } catch (const XException& e) {
      EXPECT_EQ(e.Message().ToStd(), c.message);
      EXPECT_TRUE(sink.Has(8, c.message));
    }
  }
  RecordingSink sink;
  // BuildFromFile is exercised with type 9 below; type 5 throws with a message naming
  // BuildConnectionStringFromFile and logs it at level 8.
  EXPECT_THROW(ConnectionStringBuilder::BuildFromFile(5, XFileSpec("/a/b.mdb"), XFileSpec(), "", "", sink),
               XException);
  EXPECT_TRUE(sink.Has(8, "Database type not yet defined for BuildConnectionStringFromFile, please define."));
}

// expected is the text handed back for the driver; logged is what the sink must hold once the
// password is hidden.
struct FileCase {
  const char* name;
  const char* security;
  const char* user;
  const char* password;
  const char* expected;
  const char* logged;
};
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

// A security file without a folder ("Secure.mdw") is not used: SystemDB stays System.mdw beside
// the data file, while a security path with a folder replaces it. Uid is written only for a
// non-empty user, and Pwd= always appears. In the log every password character becomes '*', so
// "a;b" shows as "***" and nothing after its ';' shows. MaskPassword below would instead stop at
// the first ';'.
const FileCase kFiles[] = {
    {"NoSecurityFile", "", "", "",
     "Driver={Microsoft Access Driver (*.mdb)};Dbq=/sis/SCH24001.mdb;SystemDB=/sis/System.mdw;Pwd=;",
     "Driver={Microsoft Access Driver (*.mdb)};Dbq=/sis/SCH24001.mdb;SystemDB=/sis/System.mdw;Pwd=;"},
    {"SecurityFileWithoutFolder", "Secure.mdw", "admin", "pw",
     "Driver={Microsoft Access Driver "
     "(*.mdb)};Dbq=/sis/SCH24001.mdb;SystemDB=/sis/System.mdw;Uid=admin;Pwd=pw;",
     "Driver={Microsoft Access Driver "
     "(*.mdb)};Dbq=/sis/SCH24001.mdb;SystemDB=/sis/System.mdw;Uid=admin;Pwd=**;"},
    {"SecurityFileWithFolder", "/secure/Work.mdw", "", "a;b",
     "Driver={Microsoft Access Driver (*.mdb)};Dbq=/sis/SCH24001.mdb;SystemDB=/secure/Work.mdw;Pwd=a;b;",
     "Driver={Microsoft Access Driver (*.mdb)};Dbq=/sis/SCH24001.mdb;SystemDB=/secure/Work.mdw;Pwd=***;"},
};

class FromFile : public testing::TestWithParam<FileCase> {};

TEST_P(FromFile, TextAndMaskedLog) {
  const FileCase& c = GetParam();
  RecordingSink sink;
  EXPECT_EQ(ConnectionStringBuilder::BuildFromFile(9, XFileSpec("/sis/SCH24001.mdb"), XFileSpec(c.security),
                                                   c.user, c.password, sink)
                .ToStd(),
            c.expected);
  // The same masked text is logged at level 9 and at level 8 and nothing else, so the size check
  // catches any extra, unmasked copy.
  EXPECT_TRUE(sink.Has(9, std::string("Connection String From File:") + c.logged));
  EXPECT_TRUE(sink.Has(8, std::string("Connection String From File:") + c.logged));
  EXPECT_EQ(sink.entries.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FromFile, testing::ValuesIn(kFiles), dataaccess_test::CaseName());

struct MaskCase {
  const char* name;
  const char* text;
  const char* masked;
};
void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << c.name;
}

// Markers are case-sensitive: Password=, PWD= and Pwd= are masked, but pwd= is not. Password= is
// chosen even when a PWD= comes earlier, and only the first occurrence is masked. Each value
// character becomes '*' up to the next ';', '"' or the end, so an empty value, or one that opens
// with a quote, is left as it is.
const MaskCase kMasks[] = {
    {"PasswordUpToSemicolon", "User ID=u;Password=abc;X=1", "User ID=u;Password=***;X=1"},
    {"UpperCaseMarker", "PASSWORD=abc", "PASSWORD=***"},
    {"PwdBeforePwdMixedCase", "PWD=ab;Pwd=cd;", "PWD=**;Pwd=cd;"},
    {"PwdMixedCaseOnly", "DSN=x;Pwd=secret;", "DSN=x;Pwd=******;"},
    {"StopsAtDoubleQuote", "Password=\"pw\";", "Password=\"pw\";"},
    {"ValueBeforeQuote", "Password=pw\"x", "Password=**\"x"},
    {"OnlyFirstOccurrence", "Password=a;Password=b", "Password=*;Password=b"},
    {"PasswordWinsOverPwd", "PWD=a;Password=b", "PWD=a;Password=*"},
    {"EmptyValue", "Pwd=;", "Pwd=;"},
    {"NoMarker", "DSN=x;pwd=lower", "DSN=x;pwd=lower"},
    {"EmptyText", "", ""},
};

class Mask : public testing::TestWithParam<MaskCase> {};

TEST_P(Mask, InPlace) {
  // MaskPassword rewrites its argument in place, so a copy of the case text is passed and then
  // compared.
  XString text = GetParam().text;
  ConnectionStringBuilder::MaskPassword(text);
  EXPECT_EQ(text.ToStd(), GetParam().masked);
}

INSTANTIATE_TEST_SUITE_P(Cases, Mask, testing::ValuesIn(kMasks), dataaccess_test::CaseName());

TEST(ConnectTarget, ProviderFormConnectsWithSeparateCredentials) {
  // The provider form with a User ID goes to SqlConnect, with DSN, user and password split out and
  // Database kept as the catalog. The Password value runs to the end of the text less one trailing
  // ';', so "a;b=c;" keeps its inner ';' and '='.
  const OdbcConnectTarget t = OdbcConnectTarget::Parse(
      "Provider=MSDASQL;Persist Security Info=False;Data Source=SchoolDSN;Database=SIS;User "
      "ID=reader;Password=a;b=c;");
  EXPECT_EQ(t.GetMethod(), OdbcConnectTarget::Method::SqlConnect);
  EXPECT_EQ(t.DataSource().ToStd(), "SchoolDSN");
  EXPECT_EQ(t.User().ToStd(), "reader");
  EXPECT_EQ(t.Password().ToStd(), "a;b=c");
  EXPECT_EQ(t.Catalog().ToStd(), "SIS");
}

TEST(ConnectTarget, ProviderFormWithoutDatabaseOrPassword) {
  const OdbcConnectTarget t =
      OdbcConnectTarget::Parse("Provider=MSDASQL;Persist Security Info=False;Data Source=D;User ID=u;");
  EXPECT_EQ(t.GetMethod(), OdbcConnectTarget::Method::SqlConnect);
  EXPECT_EQ(t.DataSource().ToStd(), "D");
  EXPECT_EQ(t.User().ToStd(), "u");
  EXPECT_EQ(t.Password().ToStd(), "");
  EXPECT_EQ(t.Catalog().ToStd(), "");
}

TEST(ConnectTarget, TrustedFormUsesDriverConnect) {
  // Without a user, the provider form becomes a driver-connect string naming the DSN with
  // Trusted_Connection=yes. Database stays out of that string and is returned separately as the
  // catalog.
  const OdbcConnectTarget t = OdbcConnectTarget::Parse(
      "Provider=MSDASQL;Persist Security Info=False;Data "
      "Source=SchoolDSN;Database=SIS;Trusted_Connection=yes;");
  EXPECT_EQ(t.GetMethod(), OdbcConnectTarget::Method::DriverConnect);
  EXPECT_EQ(t.DriverConnectString().ToStd(), "DSN=SchoolDSN;Trusted_Connection=yes");
  EXPECT_EQ(t.Catalog().ToStd(), "SIS");
}

TEST(ConnectTarget, AccessFormQuotesEveryValueThatNeedsIt) {
  // In the file form each value goes through QuoteValue. The Pwd value runs to the end less a
  // trailing ';', so "x;Driver=evil" ends up inside braces as one password and not as a second
  // Driver pair.
  const OdbcConnectTarget t = OdbcConnectTarget::Parse(
      "Driver={Microsoft Access Driver "
      "(*.mdb)};Dbq=/sis/a.mdb;SystemDB=/sis/System.mdw;Uid=ad}min;Pwd=x;Driver=evil;");
  EXPECT_EQ(t.GetMethod(), OdbcConnectTarget::Method::DriverConnect);
  EXPECT_EQ(t.DriverConnectString().ToStd(),
            "Driver={Microsoft Access Driver (*.mdb)};Dbq=/sis/a.mdb;SystemDB=/sis/System.mdw;Uid={ad}}min};"
            "Pwd={x;Driver=evil};");
}

struct QuoteCase {
  const char* name;
  const char* value;
  const char* quoted;
};
void PrintTo(const QuoteCase& c, std::ostream* os) {
  *os << c.name;
}

// A value is wrapped in braces when it holds ';', '{' or '}' or starts with a space, and each '}'
// inside is doubled. Plain and empty values pass unchanged. The doubling is what keeps
// "x};DSN=other" inside a single value.
const QuoteCase kQuotes[] = {
    {"Plain", "abc", "abc"},
    {"Empty", "", ""},
    {"Semicolon", "a;b", "{a;b}"},
    {"OpenBrace", "a{b", "{a{b}"},
    {"CloseBraceDoubled", "a}b", "{a}}b}"},
    {"LeadingSpace", " a", "{ a}"},
    {"InjectionAttempt", "x};DSN=other", "{x}};DSN=other}"},
};

class Quote : public testing::TestWithParam<QuoteCase> {};

TEST_P(Quote, Value) {
  EXPECT_EQ(OdbcConnectTarget::QuoteValue(GetParam().value).ToStd(), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Cases, Quote, testing::ValuesIn(kQuotes), dataaccess_test::CaseName());

TEST(ConnectTarget, OtherFormsPassUnchanged) {
  // Text in neither the provider form nor the file form goes to driver connect word for word. This
  // includes empty text and a provider form that cannot be read.
  for (const char* text : {"DSN=PG;UID=u;PWD=p", "Database=/data/sis.db", "", "Provider=MSDASQL;garbage"}) {
    const OdbcConnectTarget t = OdbcConnectTarget::Parse(text);
    EXPECT_EQ(t.GetMethod(), OdbcConnectTarget::Method::DriverConnect);
    EXPECT_EQ(t.DriverConnectString().ToStd(), text);
  }
}

}  // namespace
