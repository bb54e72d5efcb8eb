#pragma once

#include <initializer_list>

#include "engine/sorted_text_list.h"
#include "engine/student_number_map.h"
#include "foundation/x_string.h"
#include "log/log_sink.h"

//! The decisions of the record filters: is a record's student one of the run's
//! students, and does a contact carry a name. The engine reads the key and name texts
//! of the current record (trimmed) and asks here; the lists belong to the engine.
class StudentFilter {
 public:
  //! Filters against included (the run's student keys) and numbers (student number map);
  //! rejected records are logged to log at level 9. All three must outlive the filter.
  StudentFilter(const SortedTextList& included, const StudentNumberMap& numbers, LogSink& log)
      : m_Included(included), m_Numbers(numbers), m_Log(log) {}

  //! In PID mode the student filter looks keys up by student number.
  void SetPidMode(bool on) { m_PidMode = on; }
  //! True while PID mode is on.
  bool PidMode() const { return m_PidMode; }

  //! True when key is one of the run's students; ignores PID mode, logs nothing.
  bool IsIncludedStudent(const XString& key) const { return m_Included.Contains(key); }
  //! The student filter: by student number in PID mode, else by the included list.
  bool AcceptStudent(const XString& key) const;
  //! The contact filter: the student filter, then at least one non-empty name text
  //! (tested in the order given).
  bool AcceptContact(const XString& key, std::initializer_list<XString> names) const;

 private:
  const SortedTextList& m_Included;
  const StudentNumberMap& m_Numbers;
  LogSink& m_Log;
  bool m_PidMode = false;
};
