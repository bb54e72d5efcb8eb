/*
 * Writes one line per CRS row, with CN as the required key and CO as the required name.
 */
#include "engine/exp_engine.h"

// "Courses.pef": the school's course catalogue.

void ExpEngine::ExportCourses() {
  BeginTable("Courses", "Courses.pef", 0);
  ODBCTable* crs = AddTable("CRS", XString(), true);
  AddColumns({{"CRS", crs}}, {
                                 Column("CrsKey", "CN", &ExpEngine::RuleText).Required(),
                                 Column("CrsName", "CO", &ExpEngine::RuleText).Required(),
                             });
  // Only rows that are not deleted and belong to this school are written.
  AddNotDeletedCondition(crs);
  AddSchoolCondition(crs);
  WriteTable(RecordFilter(), XString());
  EndTable();
}
