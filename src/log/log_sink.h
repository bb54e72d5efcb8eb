#pragma once

#include "foundation/x_string.h"

//! Receiver of log entries for components below the engine (the ODBC connection,
//! the attendance cache). The export engine implements it with its own Log, so the
//! entries reach the log manager through the engine's writeLog signal.
class LogSink {
 public:
  virtual ~LogSink() = default;
  //! Logs one entry. level: 0 Emergency ... 9 Proprietary; method: "Class::Method" or empty.
  virtual void Log(int level, const XString& message, const XString& method) = 0;
};
