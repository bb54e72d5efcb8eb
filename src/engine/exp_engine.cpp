#include "engine/exp_engine.h"

ExpEngine::ExpEngine(QObject* parent) : AppTaskBase(parent) {}

ExpEngine::~ExpEngine() = default;

bool ExpEngine::notAvailable(QString& message) {
  message = QStringLiteral("The export engine is not available in this build.");
  emit writeLog(3, message, QStringLiteral("ExpEngine::notAvailable"));
  emit writeError(QStringLiteral("Not Available"), message);
  return false;
}

bool ExpEngine::Execute(const ParamMap&, int) {
  QString message;
  return notAvailable(message);
}

int ExpEngine::RunValidation(int kind) {
  switch (kind) {
    case 0: {
      emit writeProgress(QStringLiteral("start_progress"), 10);
      static const char* const kSteps[] = {
          "Start Extraction...",
          "Validate Connection Successful, using Oracle (ODBC) with prefix.",
          "Reading Look up Tables",
          "Reading Custom Field List...",
          "Reading Student Transportation...",
          "Reading Student Demographics...",
          "Reading Student Grades...",
          "Reading Student Period Attendance (08/25/2008 to 08/31/2008)...",
          "Reading Cached Period Attendance...",
          "Export complete.",
      };
      for (const char* step : kSteps) emit writeProgressIncrement(QString::fromLatin1(step));
      emit writeProgress(QStringLiteral("end_progress"), -1);
      break;
    }
    case 2:
      break;
    case 3:
      emit writeProgress(QStringLiteral("start_progress"), 0);
      break;
    default:
      emit writeProgress(QStringLiteral("start_progress"), 0);
      emit writeProgress(QStringLiteral("end_progress"), -1);
      break;
  }
  return kind;
}

bool ExpEngine::ValidateConnection(const ParamMap&, QString& message) { return notAvailable(message); }

bool ExpEngine::ValidateSchoolNumber(const ParamMap&, QString& message) { return notAvailable(message); }

bool ExpEngine::LoadSchoolList(const ParamMap&, PairList& list, QString& message) {
  list.clear();
  return notAvailable(message);
}

bool ExpEngine::LoadSchoolYearList(const ParamMap&, PairList& list, QString& message) {
  list.clear();
  return notAvailable(message);
}

bool ExpEngine::LoadBridgeList(const QString&, const ParamMap&, PairList& list, QString& message) {
  list.clear();
  return notAvailable(message);
}
