#pragma once

#include <QList>
#include <QStringList>

#include "app/app_base.h"

namespace ilvane::test {

//! Records every report of an application object as the fields of its line
//! (kind word first, the way the message writer orders them), so that tests
//! compare what the front end would read.
class SignalRecorder {
 public:
  explicit SignalRecorder(AppBase* app);
  //! The recorded lines, joined with tabs, log entries left out.
  QStringList lines() const;
  //! The log entries as "level|method|message".
  QStringList logs() const { return logs_; }
  void clear();

 private:
  QList<QStringList> lines_;
  QStringList logs_;
};

}  // namespace ilvane::test
