#pragma once

#include <QString>
#include <QStringList>
#include <vector>

//! Turns the process arguments into values bound to storage owned by the caller.
//!
//! Tokens are examined from the last argument to the first, so the last bare word
//! becomes the command and a bare word written before an option without "=" is its
//! value. A value attached with "=" always belongs to its option, even when it starts
//! with "-". Diagnostics go out as toolkit warnings (qWarning), which the application's
//! message handler logs and forwards to the front end.
class OptionParser {
 public:
  //! Kinds of registered options; the numbers appear in the internal-fault message.
  enum class Kind { Switch, RequiredValue, Repeatable, OptionalValue, VariableLength };

  //! Reads the program name from argv[0] and arguments 1.. as UTF-8. argv may be null when argc is 0.
  OptionParser(int argc, const char* const* argv);
  //! Same, from a program path and the arguments after it.
  OptionParser(const QString& programPath, const QStringList& arguments);

  //! A flag set by --longName; the flag is cleared here.
  void addSwitch(const QString& longName, bool* flag);
  //! --longName=value, --longName value; a value is required. shortName 0 means none.
  void addOption(char shortName, const QString& longName, QString* value);
  //! Like addOption, each occurrence appended to the list.
  void addRepeatableOption(char shortName, const QString& longName, QStringList* values);
  //! --longName with or without a value; without one the value becomes defaultValue.
  //! The bound text is set to the null text here.
  void addOptionalOption(const QString& longName, QString* value, const QString& defaultValue);
  //! addOptionalOption with a one-letter name as well (0 for none).
  void addOptionalOption(char shortName, const QString& longName, QString* value,
                         const QString& defaultValue);
  //! --longName followed by any number of bare words, all appended.
  void addVariableLengthOption(const QString& longName, QStringList* values);
  //! The required bare argument; a later call replaces the earlier one. The text is set to null.
  void addArgument(const QString& name, QString* value);
  //! The optional bare argument; a later call replaces the earlier one. The text is set to null.
  void addOptionalArgument(const QString& name, QString* value);

  //! Runs the parser once. Returns false after a diagnostic (values stored before stay stored).
  //! With untilFirstSwitch it returns true right after the first switch. A bare "--" stops
  //! parsing with false and exitCode() 2: the caller ends the process with that code.
  bool parse(bool untilFirstSwitch = false);
  //! 2 after a bare "--" token, otherwise -1.
  int exitCode() const { return exitCode_; }
  //! The file name part of the program path.
  QString appName() const { return appName_; }

 private:
  struct Record {
    Kind kind;
    char shortName;  // 0 when the option has no one-letter name
    QString longName;
    bool* flag = nullptr;
    QString* text = nullptr;
    QStringList* list = nullptr;
    QString defaultValue;
  };
  struct BareArgument {
    QString name;
    QString* text = nullptr;
  };

  const Record* findLong(const QString& name) const;
  const Record* findShort(QChar letter) const;
  static bool takeBare(BareArgument& argument, const QString& token, bool* failed);

  QString appName_;
  QStringList arguments_;
  std::vector<Record> records_;
  BareArgument required_;
  BareArgument optional_;
  int requiredCount_ = 0;
  int optionalCount_ = 0;
  int exitCode_ = -1;
};
