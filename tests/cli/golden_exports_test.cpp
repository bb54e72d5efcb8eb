// Whole table files of runs over the golden district (tools/ilvane_golden.py), compared
// with the files under tests/fixtures/golden/, which were worked out by hand from those
// rows and the export rules. No query of these exports fixes an order, so the lines are
// compared as sorted lists; each line is compared byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "support/bridge_process.h"
#include "support/ilvane_db.h"

namespace {

using ilvane::test::BridgeRun;
using ilvane::test::BridgeRunOptions;
using ilvane::test::IlvaneDb;
using ilvane::test::IlvaneDbOptions;
using ilvane::test::readFileBytes;
using ilvane::test::runBridge;
using ilvane::test::sourcePath;

const char kToday[] = "2026-12-13 10:00:00";

const IlvaneDb& Golden(const QString& variant = QStringLiteral("full")) {
  IlvaneDbOptions options;
  options.fixture = QStringLiteral("golden");
  options.variant = variant;
  return IlvaneDb::get(options);
}

// One run of the binary into a folder of its own, kept for the whole test program.
struct GoldenRun {
  QTemporaryDir folder;
  BridgeRun result;
  QString File(const QString& name) const { return folder.path() + "/import/" + name; }
  QByteArray Bytes(const QString& name) const { return readFileBytes(File(name)); }
  bool Has(const QString& name) const { return QFile::exists(File(name)); }
  QByteArray LogCopy() const {
    const QStringList logs = QDir(folder.path() + "/import").entryList({"*.log"}, QDir::Files);
    return logs.isEmpty() ? QByteArray() : Bytes(logs.first());
  }
};

const GoldenRun& RunGolden(const QString& variant, const QString& school, const QStringList& extra = {}) {
  static std::map<QString, std::unique_ptr<GoldenRun>> runs;
  const QString key = variant + "|" + school + "|" + extra.join(' ');
  std::unique_ptr<GoldenRun>& run = runs[key];
  if (!run) {
    run = std::make_unique<GoldenRun>();
    const IlvaneDb& db = Golden(variant);
    BridgeRunOptions options;
    options.fakeTime = kToday;
    options.env = db.env();
    run->result =
        runBridge(QStringList{"run", "--path=" + run->folder.path() + "/import/", "--dsn=" + db.dsn(),
                              "--user=reader", "--pwd=s3cret", "--school=" + school} +
                      extra,
                  options);
  }
  return *run;
}

// The lines of a table file, sorted; "<no CR LF at the end>" marks a last line left open.
QList<QByteArray> SortedLines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  const bool closed = lines.last().isEmpty();
  lines.removeLast();
  for (QByteArray& line : lines) {
    line = line.endsWith('\r') ? line.chopped(1) : line + "<no CR before LF>";
  }
  if (!closed) lines << "<no CR LF at the end>";
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string Show(const QList<QByteArray>& lines) {
  std::string text;
  for (const QByteArray& line : lines) text += QByteArray(line).replace('\t', "<TAB>").toStdString() + "\n";
  return text;
}

// Every expected file of a folder under tests/fixtures/golden/ against the run's file.
void ExpectGoldenFiles(const GoldenRun& run, const QString& expectedFolder) {
  ASSERT_EQ(run.result.exitCode, 0) << run.result.out.toStdString() << run.result.err.toStdString();
  const QDir expected(sourcePath("tests/fixtures/golden/" + expectedFolder));
  const QStringList files = expected.entryList({"*.pef"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty()) << expected.path().toStdString();
  for (const QString& file : files) {
    ASSERT_TRUE(run.Has(file)) << file.toStdString() << " was not written";
    const QList<QByteArray> want = SortedLines(readFileBytes(expected.filePath(file)));
    const QList<QByteArray> got = SortedLines(run.Bytes(file));
    EXPECT_TRUE(got == want) << file.toStdString() << "\n--- written:\n"
                             << Show(got) << "--- expected:\n"
                             << Show(want);
  }
}

TEST(GoldenExports, HighSchoolFilesMatchTheRulesLineByLine) {
  ExpectGoldenFiles(RunGolden("full", "1", {"--linkstaff=false"}), "school1");
}

// The school number is compared as a number everywhere, the A/B-day check included: with
// leading zeros the same school, its A/B days and day groups are found.
TEST(GoldenExports, ElementarySchoolOnABDays) {
  for (const char* school : {"2", "002"}) {
    SCOPED_TRACE(school);
    ExpectGoldenFiles(RunGolden("full", school), "school2");
  }
}

TEST(GoldenExports, MissingOptionalTablesAndFieldsDropExactlyTheirPart) {
  ExpectGoldenFiles(RunGolden("minimal", "1", {"--linkstaff=false"}), "minimal-school1");
  const GoldenRun& run = RunGolden("minimal", "1", {"--linkstaff=false"});
  // Tables the minimal database lacks: no file, the run goes on.
  for (const char* file : {"Calendar.pef", "StudentLockers.pef", "Teachers2.pef", "TchContacts.pef",
                           "Staff.pef", "StaffCon.pef"}) {
    EXPECT_FALSE(run.Has(file)) << file;
  }
  EXPECT_TRUE(run.result.out.contains("\tMissing LKR table, so skipping Locker export.\n"))
      << run.result.out.toStdString();
  EXPECT_TRUE(run.result.outLines().contains("bridge_complete"));
}

// The import index lists every file of the run with its header line.
TEST(GoldenExports, ImportIndexListsEachFileWithItsColumns) {
  const GoldenRun& run = RunGolden("full", "1", {"--linkstaff=false"});
  ASSERT_EQ(run.result.exitCode, 0);
  const QByteArray index = run.Bytes("Ilvane.PDE");
  const struct {
    const char* title;
    const char* file;
    const char* columns;
  } entries[] = {
      {"Calendar", "Calendar.pef", "CalKey\tCalDate\tCalDateDayRef\tCalDateDesc"},
      {"Terms", "Terms.pef", "TermKey\tTermName\tTermStartDate\tTermEndDate"},
      {"Days", "Days.pef", "DayKey\tDayName\tDayOrder"},
      {"Courses", "Courses.pef", "CrsKey\tCrsName"},
      {"Sections", "Sections.pef",
       "SecKey\tSecCrsRef\tSecTermRef\tSecDayGroup\tSecPerRef\tSecRoomNum\tSecStaffRef\tSecStaffRef\tSecStaff"
       "Ref\t"
       "SecCredits"},
      {"Sports", "Sports.pef", "SecKey\tSecName\tSecStartDate\tSecEndDate\tSecType\tSecCalRef"},
      {"Student Parking", "StudentParking.pef",
       "StdKey\tStdParkPermit\tStdLicPlate\tStdLicPlate\tStdLicPlate"},
      {"Attendance Codes", "AttCodes.pef",
       "AttCodeKey\tAttCodeCode\tAttCodeDesc\tAttCodeTardy\tAttCodeAbs\tAttCodeExcused"},
      {"Grade Comments", "GradeComments.pef", "GrdScoreKey\tGrdScoreCode\tGrdScoreDesc"},
      {"Student Demographics", "Students.pef",
       "StdKey\tStdNum\tStdStateID\tStdPhotoID\tStdLastName\tStdMiddleName\tStdFirstName\tStdSex\tStdEthnicit"
       "y\t"
       "StdBirthDate\tStdAddress1\tStdCity\tStdState\tStdZip\tStdMailAddress1\tStdMailCity\tStdMailState\t"
       "StdMailZip\tStdTrack\tStdGradeLevel\tStdIsESE\tStdIsESL\tStdMedAlert\tStdParentGuardian\tStdCounselor"
       "Ref\t"
       "StdHomePhone\tStdFathWork\tStdMothWork\tStdEmail\tStdParEmail\tStdLanguage\tStdEnterDate\tStdLeaveDat"
       "e"},
      {"Student Locker", "StudentLockers.pef", "StdKey\tStdLocker\tStdCombo"},
      {"Student Sports", "StuSports.pef", "StdKey\tStdSecRef\tStdSecRef\tStdSecRef"},
      {"Student Contacts", "StudentCon.pef",
       "ConStdRef\tConKey\tConFullName\tConLastName\tConFirstName\tConMiddleName\tConSalutation\tConRelations"
       "hip\t"
       "ConAddress1\tConAddress2\tConCity\tConState\tConZip\tConPhone\tConWorkPhone\tConEmail\tConPager\t"
       "ConComKind\tConComValue\tConComKind\tConComValue\tConComKind\tConComValue\tConComKind\tConComValue\tC"
       "onType"},
      {"Student Schedule", "StudentSched.pef", "StdKey\tStdSecRef"},
      {"Student Grades", "StudentGrades.pef",
       "GrdStdRef\tGrdSecRef\tGrdMark\tGrdQ1\tGrdQ2\tGrdFinal\tGrdM1\tGrdM2\tGrdM3\tGrdM4\tGrdM5\tGrdM6\tGrdM"
       "7\t"
       "GrdM8\tGrdM9\tGrdM10\tGrdM11\tGrdM12\tGrdWorkHabits\tGrdCitizenship\tGrdComment1\tGrdComment2\t"
       "GrdComment3"},
      {"Student Medical Event", "StudentMedHist.pef",
       "MedHistStdRef\tMedHistKey\tMedHistTypeRef\tMedHistDateTime\tMedHistNote"},
      {"Student Medical Conditions", "StudentMed.pef",
       "MedConditStdRef\tMedConditKey\tMedConditTypeRef\tMedConditNote\tMedConditSeverity"},
      {"Student Medical Immunizations", "StudentMedImmun.pef",
       "MedHistKey\tMedHistStdRef\tMedHistTypeRef\tMedHistTypeCategory\tMedHistDate\tMedHistNote"},
      {"Fee Accounts", "FeeAccounts.pef", "FeeAccountKey\tFeeAccountCode\tFeeAccountName"},
      {"Student School Fees", "StudentFees.pef",
       "FeeStdRef\tFeeAccountRef\tFeeKey\tFeeName\tFeeDebit\tFeeDateTime\tFeeNote"},
      {"Student School Payments", "StuFeesPay.pef",
       "FeeStdRef\tFeeAccountRef\tFeeKey\tFeeName\tFeeCredit\tFeeDateTime\tFeeNote\tFeeReceipt"},
      {"Conduct Incident Codes", "ConductInType.pef", "CndInTypeKey\tCndInTypeCode\tCndInTypeName"},
      {"Conduct Outcome Codes", "ConductOutType.pef", "CndOutTypeKey\tCndOutTypeCode\tCndOutTypeName"},
      {"Conduct Return Status Codes", "ConductOutStatus.pef",
       "CndOutStatusKey\tCndOutStatusCode\tCndOutStatusName"},
      {"Student Conduct Incidents", "StudentCndIncident.pef",
       "CndInKey\tCndInPerpStdRef\tCndInDateTime\tCndInTypeRef\tCndInTypeRef\tCndInTypeRef\tCndInTypeRef\t"
       "CndInTypeRef\tCndInNote\tCndInRefererStaffName"},
      {"Student Conduct Outcomes", "StudentCndOutcome.pef",
       "CndOutKey\tCndOutInRef\tCndOutTargetStdRef\tCndOutStartDate\tCndOutEndDate\tCndOutDemerits\t"
       "CndOutTypeRef\tCndOutDuration\tCndOutStatusRef\tCndOutReturnDate\tCndOutResult\tCndOutSuspensionTag\t"
       "CndOutPlacement"},
      {"Teacher Demographics", "Teachers.pef",
       "StaffKey\tStaffPermID\tStaffStateID\tStaffPhotoID\tStaffLastName\tStaffFirstName\tStaffSalutation\t"
       "StaffTrack\tStaffHRRoomNum\tStaffEmail\tStaffActive"},
      {"Teacher Extended", "Teachers2.pef",
       "StaffKey\tStaffMiddleName\tStaffSex\tStaffAddress1\tStaffCity\tStaffState\tStaffZip\tStaffHomePhone\t"
       "StaffEnterDate\tStaffLeaveDate\tStaffPosition"},
      {"Teacher Contacts", "TchContacts.pef", "ConStaffRef\tConKey\tConRelationship\tConFullName\tConPhone"},
      {"Staff Demographics", "Staff.pef",
       "StaffKey\tStaffPermID\tStaffLastName\tStaffFirstName\tStaffMiddleName\tStaffSex\tStaffAddress1\t"
       "StaffCity\tStaffState\tStaffZip\tStaffHomePhone\tStaffEnterDate\tStaffLeaveDate\tStaffPosition\t"
       "StaffActive"},
      {"Staff Contacts", "StaffCon.pef", "ConStaffRef\tConKey\tConRelationship\tConFullName\tConPhone"},
  };
  qsizetype from = 0;
  for (const auto& entry : entries) {
    const QByteArray block = QByteArray("// ") + entry.title + "\r\n" + entry.columns + "\r\n#include \"" +
                             entry.file + "\"\r\n*\r\n\r\n";
    const qsizetype at = index.indexOf(block, from);
    EXPECT_GE(at, 0) << "no entry, or out of order:\n" << block.toStdString();
    if (at >= 0) from = at + block.size();
  }
  // The user-defined fields come in through their own configuration file.
  EXPECT_TRUE(
      index.contains("// Student User-Defined Fields\r\n#include \"StudentCustomConfig.txt\"\r\n\r\n"));
  EXPECT_FALSE(index.contains("// Student Custom Fields\r\n"));
  // Each custom field once, in the order the exports first declare it.
  qsizetype declared = 0;
  for (const char* line : {"#customcomfield \"ParentGuardian\" \"Parent/Guard\" \"noformat\"\r\n",
                           "#customcomfield \"HomePhone\" \"Home Phone\" \"phone\"\r\n",
                           "#customcomfield \"FathWork\" \"Father Work\" \"phone\"\r\n",
                           "#customcomfield \"MothWork\" \"Mother Work\" \"phone\"\r\n",
                           "#customcomfield \"Email\" \"Email\" \"email\"\r\n",
                           "#customcomfield \"ParEmail\" \"Par. Email\" \"email\"\r\n",
                           "#customcomfield \"Phone\" \"Phone\" \"phone\"\r\n",
                           "#customcomfield \"WorkPhone\" \"Work Phone\" \"phone\"\r\n",
                           "#customcomfield \"Pager\" \"Pager\" \"phone\"\r\n",
                           "#customgradefield \"Mark\" \"Mark\" \"\"\r\n",
                           "#customgradefield \"Q1\" \"Q1\" \"\"\r\n",
                           "#customgradefield \"Q2\" \"Q2\" \"\"\r\n",
                           "#customgradefield \"Final\" \"Fin\" \"\"\r\n",
                           "#customgradefield \"M1\" \"Q1 Prog\" \"\"\r\n",
                           "#customgradefield \"M12\" \"M12\" \"\"\r\n",
                           "#customgradefield \"WorkHabits\" \"WH\" \"\"\r\n",
                           "#customgradefield \"Citizenship\" \"Cit\" \"\"\r\n",
                           "#customgradefield \"Comment1\" \"C1\" \"\"\r\n",
                           "#customgradefield \"Comment2\" \"C2\" \"\"\r\n",
                           "#customgradefield \"Comment3\" \"C3\" \"\"\r\n",
                           "#customcndinfield \"RefererStaffName\" \"Referrer\" \"noformat\"\r\n",
                           "#customcndoutfield \"ReturnDate\" \"Return Date\" \"noformat\"\r\n",
                           "#customcndoutfield \"Result\" \"Result\" \"noformat\"\r\n",
                           "#customcndoutfield \"SuspensionTag\" \"Suspension Tag\" \"noformat\"\r\n",
                           "#customcndoutfield \"Placement\" \"Placement\" \"noformat\"\r\n",
                           "#customschoolfield \"PermID\" \"Perm ID\" \"noformat\"\r\n"}) {
    const qsizetype at = index.indexOf(line, declared);
    EXPECT_GE(at, 0) << line;
    EXPECT_EQ(index.count(line), 1) << line;
    if (at >= 0) declared = at;
  }
}

TEST(GoldenExports, StudentCustomConfigurationFile) {
  const GoldenRun& run = RunGolden("full", "1", {"--linkstaff=false"});
  const QByteArray config = run.Bytes("StudentCustomConfig.txt");
  QByteArray declarations;
  for (int n = 1; n <= 8; ++n) {
    declarations += QByteArray("//#customschoolfield \"U") + QByteArray::number(n) + "\" \"U" +
                    QByteArray::number(n) + "\" \"noformat\"\r\n";
  }
  EXPECT_TRUE(
      config.contains("//\r\n\r\n" + declarations +
                      "// Student User-Defined Fields\r\nStdKey\tStdU1\tStdU2\tStdU3\tStdU4\tStdU5\tStdU6\t"
                      "StdU7\tStdU8\r\n#include \"StudentCustom.pef\"\r\n*\r\n\r\n"))
      << config.toStdString();
  EXPECT_TRUE(config.endsWith("*\r\n\r\n"));
}

// The staff keys: plain when staff are not linked to teachers, "STF_" otherwise; without
// either switch there are no staff files.
TEST(GoldenExports, StaffKeysFollowTheLinkSwitches) {
  const GoldenRun& linked = RunGolden("full", "1", {"--linkstaff=true", "--allstaff=false"});
  ASSERT_EQ(linked.result.exitCode, 0) << linked.result.out.toStdString();
  EXPECT_TRUE(linked.Bytes("Staff.pef").startsWith("STF_9007\t9007\tLee\t"))
      << linked.Bytes("Staff.pef").toStdString();
  EXPECT_EQ(linked.Bytes("StaffCon.pef"), "STF_9007\tEMG\tEmergency\tKim Lee\t6195550701\r\n");

  const GoldenRun& unlinkedNoStaff = RunGolden("full", "1", {"--linkstaff=true", "--allstaff=true"});
  const GoldenRun& silent = RunGolden("full", "1");
  for (const GoldenRun* run : {&unlinkedNoStaff, &silent}) {
    ASSERT_EQ(run->result.exitCode, 0) << run->result.out.toStdString();
    EXPECT_FALSE(run->Has("Staff.pef"));
    EXPECT_FALSE(run->Has("StaffCon.pef"));
    EXPECT_TRUE(run->Has("TchContacts.pef"));
  }
}

// What the run says about the data it could not use, at the levels the log keeps.
TEST(GoldenExports, LogsTermDatesAndPhoneNumbersItCannotUse) {
  const GoldenRun& run = RunGolden("full", "1", {"--linkstaff=false"});
  const QByteArray log = run.LogCopy();
  for (const char* text :
       {": Debug         : S Report Period is using an invalid Start Date: 2027/01/04\r\n",
        ": Debug         : S Report Period does not have a End Date.\r\n",
        ": Debug         : q1 Report Period is using an invalid Start Date: 2026/08/22\r\n"}) {
    EXPECT_TRUE(log.contains(text)) << text;
  }
  EXPECT_TRUE(
      run.result.out.contains("\tPhone number: 555-12, cannot parse into right format.  This means that the "
                              "phone number in your database is not in phone number format.\n"))
      << run.result.out.toStdString();
}

// The log copy's lines, a level-9 line decoded from its Base64 form.
QList<QByteArray> DecodedLog(const GoldenRun& run) {
  QList<QByteArray> lines;
  for (const QByteArray& raw : run.LogCopy().split('\n')) {
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    lines << (line.startsWith("proprietary:") ? QByteArray::fromBase64(line.mid(12)) : line);
  }
  return lines;
}

// The term name is worked out from the term key and has no field of its own: the key is
// selected once.
TEST(GoldenExports, TermsQuerySelectsEachFieldOnce) {
  const GoldenRun& run = RunGolden("full", "1", {"--linkstaff=false"});
  ASSERT_EQ(run.result.exitCode, 0);
  QList<QByteArray> queries;
  for (const QByteArray& line : DecodedLog(run)) {
    if (line.contains("SELECT ") && line.contains(" FROM TRM")) queries << line;
  }
  ASSERT_FALSE(queries.isEmpty());
  for (const QByteArray& query : queries) {
    EXPECT_TRUE(query.contains("SELECT TRM.TM, TRM.D1, TRM.D2 FROM TRM")) << query.toStdString();
  }
}

// The immunization step writes its file itself: none of the table writer's entries, whose
// line count would count IMM rows rather than lines.
TEST(GoldenExports, ImmunizationsAreNotWrittenByTheTableWriter) {
  const GoldenRun& run = RunGolden("full", "1", {"--linkstaff=false"});
  ASSERT_EQ(run.result.exitCode, 0);
  const QList<QByteArray> log = DecodedLog(run);
  qsizetype from = -1;
  for (qsizetype i = 0; i < log.size() && from < 0; ++i) {
    if (log[i].contains("Reading Student Medical Immunizations...")) from = i;
  }
  ASSERT_GE(from, 0);
  for (qsizetype i = from + 1; i < log.size() && !log[i].contains("Reading "); ++i) {
    EXPECT_FALSE(log[i].contains("Opening Table") || log[i].contains("Closed Table File"))
        << log[i].toStdString();
  }
  EXPECT_FALSE(run.Bytes("StudentMedImmun.pef").isEmpty());
}

// The progress lines of the demographic steps, as the front end's bar shows them.
TEST(GoldenExports, EveryStepAnnouncesItself) {
  const GoldenRun& run = RunGolden("full", "1", {"--linkstaff=false"});
  QStringList progress;
  for (const QString& line : run.result.outLines()) {
    if (line.startsWith("inc_progress\t")) progress << line.mid(13);
  }
  const QStringList expected = {
      "Reading Calculate School Start/End Dates...",
      "Reading Check if using A/B Days...",
      "Reading AB Days...",
      "Reading Included Student List...",
  };
  ASSERT_GE(progress.size(), 5);
  EXPECT_EQ(progress.mid(1, expected.size()), expected);
  const QStringList demographic = {
      "Reading Calendar...",
      "Reading Terms...",
      "Reading Days...",
      "Reading Courses...",
      "Reading Sections...",
      "Reading Sports...",
      "Reading Student Parking...",
      "Reading Attendance Codes...",
      "Reading Grade Comments...",
      "Reading Student Demographics...",
      "Reading Student Locker...",
      "Reading Student Custom Fields...",
      "Reading Student Sports...",
      "Reading Student Contacts...",
      "Reading Student Schedule...",
      "Reading Student Grades...",
      "Reading Student Medical Event...",
      "Reading Student Medical Conditions...",
      "Reading Student Medical Immunizations...",
      "Reading Fee Accounts...",
      "Reading Student School Fees...",
      "Reading Student School Payments...",
      "Reading Conduct Incident Codes...",
      "Reading Conduct Outcome Codes...",
      "Reading Conduct Return Status Codes...",
      "Reading Student Conduct Incidents...",
      "Reading Student Conduct Outcomes...",
      "Reading Teacher Demographics...",
      "Reading Teacher Extended...",
      "Reading Teacher Contacts...",
      "Reading Staff Demographics...",
      "Reading Staff Contacts...",
  };
  qsizetype at = 0;
  for (const QString& step : demographic) {
    const qsizetype found = progress.indexOf(step, at);
    EXPECT_GE(found, at) << step.toStdString();
    if (found >= 0) at = found + 1;
  }
}

// A required table or field that the database lacks ends the run as a failure.
TEST(GoldenExports, MissingRequiredTableOrFieldFailsTheRun) {
  const struct {
    const char* variant;
    const char* error;
  } cases[] = {
      {"no-courses", "Table does not exist : CRS"},
      {"no-contact-key", "Required Field does not exist : SQ in table CON"},
      {"no-immunization-note", "Required Field does not exist : PC in table IMM"},
      {"no-period-suffix", "Required Field does not exist : S12 in table GRP"},
      {"no-fees", "Table does not exist : FEE"},
  };
  for (const auto& c : cases) {
    const GoldenRun& run = RunGolden(c.variant, "1");
    EXPECT_EQ(run.result.exitCode, 1) << c.variant;
    EXPECT_TRUE(run.result.out.contains(c.error)) << c.variant << "\n" << run.result.out.toStdString();
    EXPECT_FALSE(run.result.outLines().contains("bridge_complete")) << c.variant;
    const QByteArray status = run.Bytes("Data ExtractorStatus.tmp");
    EXPECT_TRUE(status.contains("Failed on extraction.")) << c.variant << ": " << status.toStdString();
    EXPECT_FALSE(status.contains("Succeeded")) << c.variant;
  }
}

// Health and fee rows that name their student by permanent number: the number is turned
// into the student's key through the student numbers of the demographics file, never
// written as a key. Student 203's number is student 201's key.
TEST(GoldenExports, RowsLinkedByPermanentNumberReachTheirOwnStudent) {
  ExpectGoldenFiles(RunGolden("health-by-number", "2"), "health-by-number-school2");
}

// Contacts linked by permanent number do not change how fees keyed by student are filtered.
TEST(GoldenExports, FeesKeyedByStudentWhileContactsUseNumbers) {
  ExpectGoldenFiles(RunGolden("contacts-by-number", "1", {"--linkstaff=false"}),
                    "contacts-by-number-school1");
  const GoldenRun& run = RunGolden("contacts-by-number", "1", {"--linkstaff=false"});
  EXPECT_TRUE(run.result.out.contains(
      "\tMissing SN/PID Field in MHS table, so skipping Medical Conditions export.\n"))
      << run.result.out.toStdString();
  EXPECT_FALSE(run.Has("StudentMed.pef"));
}

// Missing optional health and conduct tables and a fee table without a student link: a
// message each, no file, and the run goes on; the fee accounts are written regardless.
TEST(GoldenExports, MissingHealthConductAndFeeTablesAreSkipped) {
  const GoldenRun& run = RunGolden("minimal", "1", {"--linkstaff=false"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.out.toStdString();
  for (const char* message :
       {"Missing MHS table, so skipping Medical Conditions export.",
        "Missing IMM table, so skipping Medical Immunizations export.",
        "Missing SN/PID Field in FEE table, so skipping Student School Fees export.",
        "Missing SN/PID Field in FEE table, so skipping Student School Payments export.",
        "Student Conduct Incidents table (ADS) does not exist, so skipping",
        "Student Conduct Outcomes table (ADS) does not exist, so skipping"}) {
    EXPECT_EQ(run.result.out.count(QByteArray("\t") + message + "\n"), 1) << message;
  }
  for (const char* file : {"StudentMed.pef", "StudentMedImmun.pef", "StudentFees.pef", "StuFeesPay.pef",
                           "StudentCndIncident.pef", "StudentCndOutcome.pef"}) {
    EXPECT_FALSE(run.Has(file)) << file;
  }
  const QByteArray index = run.Bytes("Ilvane.PDE");
  EXPECT_FALSE(index.contains("StudentMedImmun.pef"));
  EXPECT_TRUE(index.contains("#include \"FeeAccounts.pef\""));
  // Without GRP the period marks keep their column names as titles.
  for (int n = 1; n <= 12; ++n) {
    const QByteArray key = "M" + QByteArray::number(n);
    EXPECT_TRUE(index.contains("#customgradefield \"" + key + "\" \"" + key + "\" \"\"\r\n")) << n;
  }
  EXPECT_TRUE(run.result.outLines().contains("bridge_complete"));
}

// The period titles of GRP: name and suffix joined as stored, the school's first row only,
// an unnamed period keeps its column name, double quotes leave the declaration, and a tab
// or line break becomes a space so the declaration stays one line ("Late\tstart" + "\r\n"
// keeps the two spaces its line break leaves at the end).
TEST(GoldenExports, GradingPeriodTitlesComeFromTheSchoolsFirstRow) {
  const GoldenRun& run = RunGolden("full", "1", {"--linkstaff=false"});
  ASSERT_EQ(run.result.exitCode, 0);
  const QByteArray index = run.Bytes("Ilvane.PDE");
  const char* const titles[] = {"Q1 Prog",      "Q2", "M3", "M4",  "Semester 1", "Final Exam",
                                "Late start  ", "M8", "M9", "M10", "M11",        "M12"};
  for (int n = 1; n <= 12; ++n) {
    const QByteArray line =
        "#customgradefield \"M" + QByteArray::number(n) + "\" \"" + titles[n - 1] + "\" \"\"\r\n";
    EXPECT_EQ(index.count(line), 1) << line.toStdString();
  }
}

// A fee table is required, but the fee accounts are written before it is read.
TEST(GoldenExports, FeeAccountsAreWrittenWithoutAFeeTable) {
  const GoldenRun& run = RunGolden("no-fees", "1");
  EXPECT_EQ(run.result.exitCode, 1);
  EXPECT_EQ(run.Bytes("FeeAccounts.pef"), "schl\tSCHL\tSchool Fees\r\nlunch\tLUNCH\tLunch Fees\r\n");
}

// Attendance exports.

// The section of an update file that starts with the comment line "// " + title, up to and
// without its end marker; empty when there is none.
QByteArray UpdateSection(const QByteArray& update, const QByteArray& title) {
  const qsizetype from = update.indexOf("// " + title + "\r\n");
  if (from < 0) return {};
  const qsizetype to = update.indexOf("*\r\n\r\n", from);
  return to < 0 ? update.mid(from) : update.mid(from, to - from);
}

// The first run's update file: each attendance section as worked out by hand in
// tests/fixtures/golden/school1/update/ (comment and column lines first, then the rows).
TEST(GoldenExports, UpdateFileCarriesTheAttendanceOfTheWindow) {
  const GoldenRun& run = RunGolden("full", "1", {"--linkstaff=false"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.out.toStdString();
  const QDir import(run.folder.path() + "/import");
  const QStringList updates = import.entryList({"*.PDU"}, QDir::Files);
  ASSERT_EQ(updates.size(), 1) << updates.join(", ").toStdString();
  EXPECT_TRUE(QRegularExpression("^Update 20261213100\\d\\d\\d\\.PDU$").match(updates.first()).hasMatch())
      << updates.first().toStdString();
  EXPECT_TRUE(import.entryList({"*.part"}, QDir::Files).isEmpty());
  const QByteArray update = run.Bytes(updates.first());
  EXPECT_TRUE(update.endsWith("\r\n\r\n") && update.contains("//  Difference: ")) << "not complete";
  const QDir expected(sourcePath("tests/fixtures/golden/school1/update"));
  const QStringList files = expected.entryList({"*.txt"}, QDir::Files);
  ASSERT_EQ(files.size(), 2);
  for (const QString& file : files) {
    const QByteArray want = readFileBytes(expected.filePath(file));
    const QByteArray title = want.left(want.indexOf("\r\n")).mid(3);
    const QByteArray got = UpdateSection(update, title);
    ASSERT_FALSE(got.isEmpty()) << title.toStdString() << " has no section";
    // Comment and column lines in place, the rows in any order.
    const qsizetype headerEnd = want.indexOf("\r\n", want.indexOf("\r\n") + 2) + 2;
    EXPECT_EQ(got.left(headerEnd), want.left(headerEnd)) << title.toStdString();
    EXPECT_TRUE(SortedLines(got.mid(headerEnd)) == SortedLines(want.mid(headerEnd)))
        << title.toStdString() << "\n--- written:\n"
        << Show(SortedLines(got.mid(headerEnd))) << "--- expected:\n"
        << Show(SortedLines(want.mid(headerEnd)));
  }
  // Read by time stamp; the period header list names no column, so the default one is taken.
  EXPECT_TRUE(run.result.out.contains("\tStarting Attendance Extracts using TimeStamp...\n"));
  EXPECT_TRUE(
      run.LogCopy().contains("CreateStudentPeriodAttendanceFromDB: Either no data returned or No Period "
                             "Timeframe header set, assuming AttPerRef\r\n"));
}

// An attendance type the bridge does not know is reported by each of its three columns.
TEST(GoldenExports, UnknownAttendanceTypeIsLoggedByEachColumn) {
  const GoldenRun& run = RunGolden("full", "1", {"--linkstaff=false"});
  EXPECT_EQ(run.result.out.count("\tA new Attendance Code has been found. Type = 7\n"), 3);
  EXPECT_EQ(run.result.out.count("\tA new Attendance Code has been found. Type = \n"), 3);
}

}  // namespace
