/*
 * Each rejection is logged at level 9 with the key, and the message names the filter that rejected
 * it.
 */
#include "engine/student_filter.h"

bool StudentFilter::AcceptStudent(const XString& key) const {
  if (m_PidMode) {
    if (m_Numbers.Contains(key)) return true;
    m_Log.Log(9, XString("Student PID Filtered ") + key, XString());
    return false;
  }
  if (IsIncludedStudent(key)) return true;
  m_Log.Log(9, XString("Student Filtered ") + key, XString());
  return false;
}

bool StudentFilter::AcceptContact(const XString& key, std::initializer_list<XString> names) const {
  if (!AcceptStudent(key)) return false;
  for (const XString& name : names) {
    // The first non-empty name accepts; an empty list rejects just as all-empty names do.
    if (!name.IsEmpty()) return true;
  }
  m_Log.Log(9, XString("Filtering based on Name fields ") + key, XString());
  return false;
}
