/*
 * Checks BridgeTaskBase, the shared frame of the export tasks. Log forwards every message and
 * moves the progress bar for levels 5 and 6. SetPDEFolder creates the import folder or reports why
 * it could not. GetProgressSize and CalculateProgressSize count progress steps from per-stage
 * totals, the run flags and the last update date. Execute opens the folder, starts the bar and
 * guards the task's ExecuteBridge, while SignalRecorder turns the task's signals into strings that
 * the tests compare.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <string>
#include <vector>

#include "export/bridge_task_base.h"
#include "export_test_support.h"
#include "foundation/x_exception.h"

using export_test::ImportFolder;
using export_test::SignalRecorder;

namespace {

struct LogRouteCase {
  const char* name;
  int level;
  std::vector<std::string> progress;
};
void PrintTo(const LogRouteCase& c, std::ostream* os) { *os << c.name; }

// Level 5 becomes an "inc" step and level 6 a "warn" step; every other level only logs.
const std::vector<LogRouteCase> kLogRouteCases = {
    {"progress_moves_the_bar", 5, {"inc step"}},
    {"progress_warning", 6, {"warn step"}},
    {"error_only_logs", 3, {}},
    {"informational_only_logs", 7, {}},
    {"debug_only_logs", 8, {}},
};

class LogRouteTest : public ::testing::TestWithParam<LogRouteCase> {};

TEST_P(LogRouteTest, EveryLevelReachesTheLog) {
  const LogRouteCase& c = GetParam();
  BridgeTaskBase task;
  SignalRecorder recorder(task);
  // Whatever the level, one log entry carries the message and method unchanged.
  task.Log(c.level, "step", "Some::Method");
  EXPECT_EQ(recorder.progress, c.progress);
  ASSERT_EQ(recorder.log.size(), 1u);
  EXPECT_EQ(recorder.log[0].level, c.level);
  EXPECT_EQ(recorder.log[0].message, "step");
  EXPECT_EQ(recorder.log[0].method, "Some::Method");
}

INSTANTIATE_TEST_SUITE_P(Cases, LogRouteTest, ::testing::ValuesIn(kLogRouteCases),
                         export_test::CaseName<LogRouteCase>);

TEST(BridgeTask, PutJobTextMovesTheBarAndLogs) {
  BridgeTaskBase task;
  SignalRecorder recorder(task);
  // Besides the step, the text is logged at level 7 under PutJobText's own method name.
  task.PutJobText("Reading Days...");
  EXPECT_EQ(recorder.progress, std::vector<std::string>{"inc Reading Days..."});
  ASSERT_EQ(recorder.log.size(), 1u);
  EXPECT_EQ(recorder.log[0].level, 7);
  EXPECT_EQ(recorder.log[0].method, "BridgeTaskBase::PutJobText");
}

TEST(BridgeTask, LogAndThrowLogsFirst) {
  BridgeTaskBase task;
  SignalRecorder recorder(task);
  try {
    // The entry checked after the catch shows the log is written before the exception leaves.
    task.LogAndThrow(2, "gone", "X::Y");
    FAIL() << "no exception";
  } catch (const XException& e) {
    EXPECT_EQ(e.Message(), "gone");
  }
  ASSERT_EQ(recorder.log.size(), 1u);
  EXPECT_EQ(recorder.log[0].level, 2);
}

TEST(BridgeTask, SetPDEFolderCreatesNestedFolders) {
  ImportFolder folder;
  BridgeTaskBase task;
  ASSERT_TRUE(task.SetPDEFolder(folder.Path("a/b/c")));
  EXPECT_TRUE(QDir(folder.Path("a/b/c")).exists());
  // The stored folder gets a trailing slash that the given path lacks.
  EXPECT_EQ(task.ImportFolder().Path().ToQString(), folder.Path("a/b/c/"));
}

struct BadFolderCase {
  const char* name;
  const char* below;  // created as a plain file; the import folder is asked for below it
};
void PrintTo(const BadFolderCase& c, std::ostream* os) { *os << c.name; }

const std::vector<BadFolderCase> kBadFolderCases = {
    {"below_a_file", "blocker"},
    {"file_itself", ""},
};

class BadFolderTest : public ::testing::TestWithParam<BadFolderCase> {};

TEST_P(BadFolderTest, SetPDEFolderReportsTheFailure) {
  const BadFolderCase& c = GetParam();
  ImportFolder folder;
  folder.Write("blocker", "x");
  // An empty below asks for the plain file itself, otherwise for a folder under it; both must
  // fail.
  const QString path = std::string(c.below).empty() ? folder.Path("blocker") : folder.Path("blocker/sub");
  BridgeTaskBase task;
  SignalRecorder recorder(task);
  EXPECT_FALSE(task.SetPDEFolder(path));
  const std::string message = "Could not create pde folder: " + path.toStdString();
  ASSERT_EQ(recorder.log.size(), 1u);
  EXPECT_EQ(recorder.log[0].level, 3);
  EXPECT_EQ(recorder.log[0].message, message);
  EXPECT_EQ(recorder.log[0].method, "BridgeTaskBase::SetPDEFolder");
  // The failure is logged at level 3 and also emitted as an error whose text is "file " followed
  // by the log message.
  EXPECT_EQ(recorder.errors, std::vector<std::string>{"file " + message});
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFolderTest, ::testing::ValuesIn(kBadFolderCases),
                         export_test::CaseName<BadFolderCase>);

struct ProgressCase {
  const char* name;
  QDate today;
  int32_t flags;
  const char* storedUpdateDate;  // "" for no run configuration file
  bool filterDaily;
  bool filterPeriod;
  int32_t expected;
};
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

// The engine's totals: setup 0, look-up 10, import 31, daily 1, period 1.
const std::vector<ProgressCase> kProgressCases = {
    {"demographic_only", QDate(2009, 10, 15), 1, "", false, false, 43},
    {"first_run_in_october", QDate(2009, 10, 15), 3, "", false, false, 59},
    {"every_flag_bit", QDate(2009, 10, 15), -1, "", false, false, 59},
    {"daily_filtered", QDate(2009, 10, 15), 3, "", true, false, 51},
    {"both_filtered", QDate(2009, 10, 15), 3, "", true, true, 43},
    {"first_run_in_march_counts_from_last_september", QDate(2009, 3, 15), 3, "", false, false, 109},
    {"attendance_only", QDate(2009, 10, 15), 2, "", false, false, 28},
    {"update_date_in_the_future_counts_one_day", QDate(2009, 10, 15), 3, "20-Oct-2009", false, false, 47},
    {"update_date_yesterday_counts_one_day", QDate(2009, 10, 15), 3, "14-Oct-2009", false, false, 47},
    {"update_date_thirty_days_ago", QDate(2009, 10, 15), 3, "15-Sep-2009", false, false, 55},
    {"unparsable_update_date_is_a_first_run", QDate(2009, 10, 15), 3, "someday", false, false, 59},
};

class ProgressSizeTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressSizeTest, CountsTheSteps) {
  const ProgressCase& c = GetParam();
  ImportFolder folder(QDateTime(c.today, QTime(10, 0)));
  if (*c.storedUpdateDate) {
    folder.Write("SchoolConfig.xml", std::string("<SchoolConfig>\r\n<UpdateDate UpdateDateValue=\"") +
                                         c.storedUpdateDate + "\"/>\r\n</SchoolConfig>\r\n");
  }
  BridgeTaskBase task;
  SignalRecorder recorder(task);
  QMap<QString, QString> parameters;
  if (c.filterDaily) parameters["filterdaily"] = "true";
  if (c.filterPeriod) parameters["filterperiod"] = "true";
  task.SetParameters(parameters);
  task.SetImportFolder(folder.spec);
  task.SetProgressTotals(0, 10, 31, 1, 1);
  // A demographic-only run counts 43: 31 is the import total for flag bit 1 and 12 the rest. Daily
  // and period attendance each add the same amount for the days since the last update. That is 8
  // each in a first run in mid October (59, 51 with daily filtered, 43 with both) and 33 each in
  // mid March counted from the previous September (109). It is 2 each for a date in the future or
  // yesterday (47) and 6 each for thirty days (55). Flags -1 count like 3.
  EXPECT_EQ(task.GetProgressSize(c.flags), c.expected);
  // Only the zero setup total is reported, since the other totals are positive.
  EXPECT_EQ(recorder.AtLevel(7), std::vector<std::string>{"Calculating Progress Size: Setup total is 0 or less"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressSizeTest, ::testing::ValuesIn(kProgressCases),
                         export_test::CaseName<ProgressCase>);

TEST(ProgressSize, EveryEmptyTotalIsLogged) {
  ImportFolder folder;
  BridgeTaskBase task;
  SignalRecorder recorder(task);
  // With every total zero or negative the size is still 1, and each empty total is logged at level
  // 7 in the order setup, LUT, import, daily, period.
  EXPECT_EQ(task.CalculateProgressSize(3, 0, -1, 0, 0, 0, folder.spec), 1);
  EXPECT_EQ(recorder.AtLevel(7), (std::vector<std::string>{"Calculating Progress Size: Setup total is 0 or less",
                                                           "Calculating Progress Size: LUT total is 0 or less",
                                                           "Calculating Progress Size: Import total is 0 or less",
                                                           "Calculating Progress Size: Daily Att total is 0 or less",
                                                           "Calculating Progress Size: Period Att total is 0 or less"}));
}

// A task whose body is given by the test.
class ScriptedTask : public BridgeTaskBase {
 public:
  std::function<bool()> body;
  // Replaces the bridge work with the test's body, so Execute's guarding can be checked on its
  // own.
  bool ExecuteBridge(const QMap<QString, QString>&, int32_t) override { return body(); }
};

struct ExecuteCase {
  const char* name;
  std::function<bool()> body;
  bool result;
  std::vector<std::string> progressAfterStart;
  std::string lastLog;
};
void PrintTo(const ExecuteCase& c, std::ostream* os) { *os << c.name; }

// A false answer adds the failure step and ends the bar with -1. Any throw ends the bar without
// that step, and the last log holds either the XException's message or, for anything else, the
// generic text.
const std::vector<ExecuteCase> kExecuteCases = {
    {"success", [] { return true; }, true, {}, "Calculating Progress Size: Setup total is 0 or less"},
    {"bridge_answers_false", [] { return false; }, false,
     {"inc Bridge execution failed, consult logs for more information.", "end_progress -1"},
     "Bridge execution failed, consult logs for more information."},
    {"bridge_throws", []() -> bool { throw XException("Database gone"); }, false, {"end_progress -1"},
     "Database gone"},
    {"bridge_throws_anything", []() -> bool { throw 7; }, false, {"end_progress -1"},
     "Execute failed for an unkown reason, please consult Kestrelle support."},
};

class ExecuteTest : public ::testing::TestWithParam<ExecuteCase> {};

TEST_P(ExecuteTest, GuardsTheBody) {
  const ExecuteCase& c = GetParam();
  ImportFolder folder;
  ScriptedTask task;
  task.body = c.body;
  SignalRecorder recorder(task);
  task.SetProgressTotals(0, 10, 31, 1, 1);
  QMap<QString, QString> parameters{{"path", folder.Path("import")}};
  EXPECT_EQ(task.Execute(parameters, 1), c.result);

  // Each run first reports the start, then starts a bar of 43 steps, the size of a
  // demographic-only run with these totals.
  std::vector<std::string> expected = {"inc Starting Execution...", "start_progress 43"};
  expected.insert(expected.end(), c.progressAfterStart.begin(), c.progressAfterStart.end());
  EXPECT_EQ(recorder.progress, expected);
  // The folder from "path" is logged with a trailing slash.
  EXPECT_TRUE(recorder.Logged("PDE Folder is: " + folder.Path("import/").toStdString()));
  EXPECT_EQ(recorder.log.back().message, c.lastLog);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExecuteTest, ::testing::ValuesIn(kExecuteCases), export_test::CaseName<ExecuteCase>);

TEST(Execute, UnusableFolderStartsNoProgress) {
  ImportFolder folder;
  folder.Write("blocker", "x");
  ScriptedTask task;
  bool ran = false;
  task.body = [&ran] { return ran = true; };
  SignalRecorder recorder(task);
  // A folder under a file cannot be made, so the body never runs and no bar is started.
  EXPECT_FALSE(task.Execute({{"path", folder.Path("blocker/import")}}, 1));
  EXPECT_FALSE(ran);
  EXPECT_EQ(recorder.progress, std::vector<std::string>{"inc Starting Execution..."});
}

TEST(Execute, ReadsTheLastRunsDates) {
  ImportFolder folder;
  folder.Write("SchoolConfig.xml",
               "<SchoolConfig>\r\n<UpdateDate UpdateDateValue=\"04-Mar-2024\"/>\r\n"
               "<UpdateDateTime UpdateDateTimeValue=\"04-Mar-2024 9:05:07\"/>\r\n</SchoolConfig>\r\n");
  ScriptedTask task;
  task.body = [] { return true; };
  SignalRecorder recorder(task);
  // The run's folder is the one holding SchoolConfig.xml, so Execute reads both stored dates from
  // it.
  EXPECT_TRUE(task.Execute({{"path", folder.dir.path()}}, 1));
  EXPECT_TRUE(recorder.Logged("Update Date is: Mar 04 2024"));
  // The expected text keeps the hour without a leading zero, as stored.
  EXPECT_EQ(task.UpdateDateTime().Format("YYYY-MM-DD HH:NN:SS"), "2024-03-04 9:05:07");
}

}  // namespace
