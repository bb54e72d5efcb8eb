#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace ilvane::test {

//! The day the generated data is arranged around for the default --year 2027: students 1
//! of every school left on it, students 3 and 5 before it, student 4 after it. Pin the
//! clock here (XClock or faketime) to get those cases.
inline constexpr char kIlvaneToday[] = "2026-12-13";

//! What to generate; see tools/make_ilvane_db.py for the data each option shapes.
struct IlvaneDbOptions {
  int schools = 2;
  int students = 40;  //!< per school, deleted and departed ones included
  int days = 20;      //!< school days with attendance, counted from the first school day
  int seed = 1;
  int year = 2027;                           //!< calendar year in which the school year ends
  QString variant = QStringLiteral("full");  //!< "full", "no-dts", "minimal" or "types"
  bool photos = false;                       //!< write pictures and store their folder in LOC.PH
  //! With photos: school 1 gains the students and teachers of tools/ilvane_photo_hazards.py,
  //! whose keys and photo numbers are no plain file names (STU.ID and TCH.TN then hold text).
  bool photoHazards = false;
  //! "random" (the size options above shape it) or "golden" (tools/ilvane_golden.py, whose
  //! rows the expected files of tests/fixtures/golden/ are worked out from).
  QString fixture = QStringLiteral("random");
  bool mdb = false;     //!< also write the Access school files of a master folder
  QString mdbPassword;  //!< database password of those files (none when empty)
  //! Also write the SQL scripts that load the same tables into PostgreSQL and MariaDB.
  bool serverScripts = false;

  //! A text naming this option set (the cache key).
  QString key() const;
};

//! One generated Ilvane database with its ODBC data source.
class IlvaneDb {
 public:
  //! The database for the options, generated on the first request in this process and
  //! shared after that; treat it as read-only. Throws std::runtime_error carrying the
  //! generator's output when generation fails.
  static const IlvaneDb& get(const IlvaneDbOptions& options = {});

  //! A fresh database in `folder` (created when missing), not cached; the data source name
  //! is made unique in this process. Throws std::runtime_error like get().
  static IlvaneDb generate(const IlvaneDbOptions& options, const QString& folder);

  //! Runs the generator with exactly these arguments; returns its exit code and puts its
  //! standard output and error into `output` when given. Never throws.
  static int runGenerator(const QStringList& args, QString* output = nullptr);

  //! Path of tools/make_ilvane_db.py in the source tree.
  static QString generatorScript();

  //! The options it was generated with.
  const IlvaneDbOptions& options() const { return options_; }
  //! Data source name, unique in this process.
  const QString& dsn() const { return dsn_; }
  //! The odbc.ini the generator wrote (this one data source only).
  const QString& odbcIniPath() const { return odbcIni_; }
  //! Absolute path of the database file.
  const QString& databasePath() const { return database_; }
  //! Folder of the pictures, empty when generated without photos.
  const QString& photoFolder() const { return photos_; }
  //! The master folder holding SCH<yy><nnn>.mdb per school, ending in "/"; empty when
  //! generated without them.
  const QString& masterFolder() const { return master_; }
  //! The school file of school (1 ..), for example <master>/SCH26001.mdb.
  QString schoolFile(int school) const;
  //! The SQL script for engine ("postgres" or "mariadb") that loads the same tables into
  //! that server; written only with IlvaneDbOptions::serverScripts.
  QString serverScript(const QString& engine) const;

  //! Environment entries for a black-box run of the binary: ODBCINI.
  QProcessEnvironment env() const;

  //! Points this process's ODBC driver manager at a file listing every data source
  //! generated so far. The driver manager caches what it reads, so one growing file
  //! for the whole process is safer than switching files; call before connecting.
  void applyToProcess() const;

  //! Rows of an SQL query run directly on the database file (read-only, through Python's
  //! sqlite3), for computing expected values; NULL comes back as a null QString, numbers
  //! in Python's spelling ("12.5", "100.0"). Throws std::runtime_error when it fails.
  QList<QStringList> query(const QString& sql) const;

  //! The first column of the first row of query(sql); a null QString when there is none.
  QString scalar(const QString& sql) const;

  //! Runs SQL statements on the database file and commits them: a test's changes to the
  //! SIS data between runs. Only for a database of generate(), never a shared one from
  //! get(). Throws std::runtime_error when they fail.
  void execute(const QString& sql) const;

 private:
  IlvaneDbOptions options_;
  QString dsn_;
  QString odbcIni_;
  QString database_;
  QString photos_;
  QString master_;
};

}  // namespace ilvane::test
