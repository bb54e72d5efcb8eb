#pragma once

#include "foundation/x_string.h"

//! How a connection string made by ConnectionStringBuilder reaches the driver manager.
//! The strings keep the provider form the front end and the log know; this class
//! takes them apart so that credentials travel as separate arguments or as
//! brace-quoted attribute values and can never add attributes of their own.
class OdbcConnectTarget {
 public:
  enum class Method {
    SqlConnect,     //!< SQLConnect(dataSource, user, password)
    DriverConnect,  //!< SQLDriverConnect(driverConnectString)
  };

  //! Takes a connection string apart:
  //! - "Provider=MSDASQL;...;Data Source=X[;Database=Y](;User ID=U[;Password=P]|;Trusted_Connection=yes);"
  //!   gives SqlConnect(X, U, P) with catalogue Y, or, trusted, DriverConnect of
  //!   "DSN=X;Trusted_Connection=yes" with catalogue Y. The password is the rest of the
  //!   string up to its closing ";", so it may itself contain ";".
  //! - "Driver={...};Dbq=F;SystemDB=S[;Uid=U];Pwd=P;" gives DriverConnect with every
  //!   value re-quoted by QuoteValue.
  //! - any other text is handed to SQLDriverConnect unchanged.
  static OdbcConnectTarget Parse(const XString& connectionString);

  //! The value as an ODBC attribute value: unchanged when it holds none of ";", "{",
  //! "}" (and does not start with a space), otherwise in braces with every "}" doubled.
  static XString QuoteValue(const XString& value);

  //! The chosen connect call.
  Method GetMethod() const { return method_; }
  //! Data source name for SQLConnect.
  const XString& DataSource() const { return dataSource_; }
  //! User name for SQLConnect (may be empty).
  const XString& User() const { return user_; }
  //! Password for SQLConnect (may be empty).
  const XString& Password() const { return password_; }
  //! The catalogue to make current after connecting; empty for none.
  const XString& Catalog() const { return catalog_; }
  //! The attribute string for SQLDriverConnect.
  const XString& DriverConnectString() const { return driverConnect_; }

 private:
  static bool ParseProviderForm(const XString& text, OdbcConnectTarget* target);
  static bool ParseAccessForm(const XString& text, OdbcConnectTarget* target);

  Method method_ = Method::DriverConnect;
  XString dataSource_;
  XString user_;
  XString password_;
  XString catalog_;
  XString driverConnect_;
};
