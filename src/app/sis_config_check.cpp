// The pre-flight report `check`: what IT staff read before a school's first night.
#include "app/check_findings.h"
#include "app/check_report.h"
#include "app/password_file.h"
#include "app/sis_config.h"
#include "engine/exp_engine.h"
#include "foundation/x_exception.h"
#include "log/console_stream.h"
#include "log/log_manager.h"
#include "log/secret_mask.h"
#include "messages/sis_message_writer.h"

namespace {

const QString kDataSource = QStringLiteral("data source");
const QString kSchool = QStringLiteral("school");
const QString kPasswordFile = QStringLiteral("password file");
const QString kAttendance = QStringLiteral("attendance");

QString Quoted(const QString& text) {
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

}  // namespace

// Does the checks of readPasswordFiles but as findings. A password also given on the command line
// ends the whole loop at that first conflict. A file that cannot be read only adds a problem, and
// the loop goes on to the next file option.
void SISConfig::checkPasswordFiles(CheckReport& report) {
  for (auto it = passwordFiles_.cbegin(); it != passwordFiles_.cend(); ++it) {
    const QString path = values.value(it.key());
    if (path.isEmpty()) continue;
    const QString& passwordKey = it.value();
    // findParam may answer a record stored under another key than the one asked for; a value under
    // that key counts as the same password given a second way.
    QStringList rivals{passwordKey};
    if (const AppParam* record = findParam(passwordKey); record != nullptr && record->paramkey != passwordKey)
      rivals << record->paramkey;
    for (const QString& key : rivals) {
      if (values.value(key).isEmpty()) continue;
      report.Problem(kPasswordFile, QStringLiteral("--") + it.key() +
                                        QStringLiteral(" cannot be combined with --") + key +
                                        QStringLiteral("; give the password one way only"));
      return;
    }
    QString password;
    QString error;
    if (!PasswordFile::TryRead(path, &password, &error)) {
      report.Problem(kPasswordFile, error);
      continue;
    }
    registerPassword(passwordKey, password);
    // From here on values holds the file's password under passwordKey, so normalizeOptions and the
    // connect below use it like one given on the command line.
    values.insert(passwordKey, password);
    report.Ok(kPasswordFile, path + QStringLiteral(" can be read and changed by its owner only"));
  }
}

int SISConfig::commandCheck() {
  // The report is the whole output: no console log lines, no log file, and none of the
  // engine's message lines meant for the front end.
  logManager_->setSinkMask(0);
  ExpEngine* engine = engine_.get();
  QObject::disconnect(engine, nullptr, SISMessageWriter::Instance(), nullptr);
  // The causes the data-access layer logs (a failed connect's driver records, a query
  // that failed) are the findings' reasons.
  QStringList causes;
  // A local object as the connection's context: it is destroyed when commandCheck returns, which
  // removes the lambda, so the lambda never outlives the causes list it fills.
  QObject scope;
  QObject::connect(engine, &AppTaskBase::writeLog, &scope,
                   [&causes](int level, const QString& message, const QString&) {
                     // Only messages of level 3 or lower are kept, each masked through SecretMask
                     // before it can reach the report text.
                     if (level <= 3) causes << SecretMask::Apply(message);
                   });

  CheckReport report;
  // Before a password file fills its key: what the command line itself carried.
  QString onCommandLine;
  // Read before checkPasswordFiles fills keys from files; afterwards a value would no longer show
  // what the command line carried. With several keys set, the last in passwordKeys order is named.
  for (const QString& key : passwordKeys())
    if (!values.value(key).isEmpty()) onCommandLine = key;
  checkPasswordFiles(report);
  if (!onCommandLine.isEmpty())
    report.Warning(kPasswordFile,
                   QStringLiteral("the password is given with --") + onCommandLine +
                       QStringLiteral(", where every local user can read it (ps); keep it in a file "
                                      "named by --pwdfile for scheduled runs"));
  // Runs after the password files, so the passwords they filled go through the same decoding and
  // secret handling as given ones.
  normalizeOptions();

  const QString dsn = values.value(QStringLiteral("dsn"));
  const QString master = values.value(QStringLiteral("masterfolder"));
  const QString school = values.value(QStringLiteral("school"));
  bool connected = false;
  if (dsn.isEmpty() && master.isEmpty()) {
    report.Problem(kDataSource,
                   QStringLiteral("neither --dsn (Data Source) nor --masterfolder (Master Folder) is given"));
  } else {
    if (!dsn.isEmpty()) check_findings::OdbcEntry(report, dsn);
    // Cleared so only the causes this connect attempt logs are chosen from below.
    causes.clear();
    connected = engine->DetectDatabaseType(values);
    if (!connected) {
      // With no master folder the Access fall-back only adds that it found no file.
      const QString cause = causes.isEmpty()   ? QStringLiteral("no connection could be made")
                            : master.isEmpty() ? causes.first()
                                               : causes.join(QStringLiteral("; "));
      // For example, with no causes logged the generic text is used; with causes but no master
      // folder only the first is kept; with a master folder every cause is joined with "; ".
      report.Problem(kDataSource, cause);
    } else if (engine->DatabaseTypeValue() == ExpEngine::kAccess) {
      // Connected to Access although a DSN was given means the DSN attempt failed first;
      // causes.value(0) is the first cause logged, or empty when none was.
      if (!dsn.isEmpty())
        report.Warning(kDataSource, QStringLiteral("data source ") + Quoted(dsn) +
                                        QStringLiteral(" failed, the run reads the master folder: ") +
                                        causes.value(0));
      report.Ok(kDataSource, QStringLiteral("Access school files in master folder ") + master);
    } else {
      report.Ok(kDataSource, QStringLiteral("data source ") + Quoted(dsn) +
                                 QStringLiteral(" reached: DBMS ") + engine->DbmsName().ToQString() +
                                 QStringLiteral(", SQL dialect ") + engine->DatabaseTypeName().ToQString());
    }
  }
  if (connected) {
    causes.clear();
    bool students = false;
    try {
      // A connection string built from empty arguments; a thrown message is added after any logged
      // causes, so causes.last prefers the exception's text.
      students =
          engine->TableExistsWithConnect(engine->MakeConnectionString(XString(), XString()), "STU", false);
    } catch (const XException& e) {
      causes << SecretMask::Apply(e.Message().ToQString());
    }
    if (students)
      report.Ok(kDataSource, QStringLiteral("the student table STU is there"));
    else
      report.Problem(kDataSource,
                     causes.isEmpty() ? QStringLiteral("the student table STU is missing") : causes.last());
  }

  // A missing school is a problem whether or not the database was reached.
  if (school.isEmpty()) {
    report.Problem(kSchool, QStringLiteral("--school (School) is not given"));
  } else if (connected) {
    causes.clear();
    QString message;
    bool found = false;
    try {
      found = engine->ValidateSchoolNumber(values, message);
    } catch (const XException& e) {
      causes << SecretMask::Apply(e.Message().ToQString());
    }
    if (!found) {
      // The first cause is the one the data-access layer logged; what follows restates it.
      report.Problem(kSchool, causes.isEmpty() ? message : causes.first());
    } else {
      const XString id = engine->SchoolId();
      QString name;
      try {
        name = engine->SchoolName(id, engine->SchoolYearText()).ToQString();
      } catch (const XException&) {
        // The name only decorates the finding; the run does not need it.
      }
      // A true answer is reported as a high school, false as an elementary school.
      const bool high = engine->GetSchoolType(id, engine->SchoolYearText());
      report.Ok(kSchool,
                QStringLiteral("school ") + school +
                    (name.isEmpty() ? QString() : QStringLiteral(" ") + Quoted(name)) +
                    (high ? QStringLiteral(", a high school") : QStringLiteral(", an elementary school")));
      causes.clear();
      try {
        engine->ReadSchoolCalendar();
        const XDate& first = engine->SchoolStartDate();
        const XDate& last = engine->SchoolEndDate();
        const QString ab =
            engine->ABDays() ? QStringLiteral("; runs on A/B days") : QStringLiteral("; no A/B days");
        // A null start date or an end before the start both mean the calendar has no school days;
        // this is reported as a warning, not a problem.
        if (first.IsNull() || last < first)
          report.Warning(kSchool,
                         QStringLiteral("the calendar DAY holds no school days: no attendance is read") + ab);
        else
          report.Ok(kSchool, QStringLiteral("school days from ") + first.FormatIso().ToQString() +
                                 QStringLiteral(" to ") + last.FormatIso().ToQString() + ab);
      } catch (const XException& e) {
        // The first logged cause is preferred over the exception text, as with the school lookup
        // above.
        report.Problem(kSchool,
                       causes.isEmpty() ? SecretMask::Apply(e.Message().ToQString()) : causes.first());
      }
      check_findings::PhotoFolder(report, engine->SchoolPhotoFolder().ToQString());
      causes.clear();
      try {
        // The three ways the engine reads attendance each give their own finding; only an
        // exception makes it a problem.
        switch (engine->ReadingOfAttendance()) {
          case ExpEngine::AttendanceReading::kNone:
            report.Warning(kAttendance,
                           QStringLiteral("the school database has no table ATT: no attendance is exported"));
            break;
          case ExpEngine::AttendanceReading::kTimeStamps:
            report.Ok(kAttendance, QStringLiteral("read by the change time stamps ATT.DTS"));
            break;
          case ExpEngine::AttendanceReading::kCache:
            report.Ok(
                kAttendance,
                QStringLiteral("read day by day (ATT has no DTS); the attendance cache tells what changed"));
            break;
        }
      } catch (const XException& e) {
        report.Problem(kAttendance,
                       causes.isEmpty() ? SecretMask::Apply(e.Message().ToQString()) : causes.first());
      }
    }
  }
  // With no connection the school is not looked for; the data source has its own problem already,
  // so this is only a warning.
  if (!school.isEmpty() && !connected)
    report.Warning(kSchool,
                   QStringLiteral("school ") + school + QStringLiteral(" not looked for: no connection"));
  // The folder checks below do not use the database, so the connection is closed before them.
  engine->Disconnect();

  // These run whether or not the database was reached; `path` serves both the import folder and
  // the attendance cache checks.
  check_findings::ImportFolder(report, values.value(QStringLiteral("path")));
  check_findings::LogFolder(report, values.value(QStringLiteral("logpath")));
  check_findings::AttendanceCache(report, values.value(QStringLiteral("path")));

  // Any --format value other than exactly "json" gives the plain-text report.
  const bool json = values.value(QStringLiteral("format")) == QLatin1String("json");
  ConsoleStream::WriteText(ConsoleStream::Channel::Output, json ? report.Json() : report.PlainText());
  return report.ExitCode();
}
