#include "engine/exp_engine.h"
#include "engine/file_name_guard.h"
#include "engine/photo_batch.h"
#include "engine/photo_folder.h"

// The student and staff pictures: found in the school's photo folder by the photo number
// of the person's record and stored as JPEG under the person's key, for the importer to
// attach. The steps write no table file.

namespace {
const char* const kStudentPhotos = "Student Photos";
const char* const kStaffPhotos = "Staff Photos";
}  // namespace

XString ExpEngine::GetPhotoPath() {
  Log(7, "Geting Photo Path");
  Reconnect();
  try {
    ODBCField* folder = DescribeSchoolLocation("PH");
    RunTableQuery();
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      const XString path = FieldText(folder);
      if (path.IsEmpty()) continue;
      Log(7, XString("Using ") + path + " as Photo Folder");
      CloseQuery();
      return path + "/";
    }
    CloseQuery();
  } catch (...) {
    Log(7, "GetPhotoPath : Exception Occurred");
    CloseQuery();
  }
  Log(8, "Using Master Folder as Photo Folder");
  return m_MasterFolder.Path();
}

bool ExpEngine::BeginPhotoStep(const char* title, const XString& field, XFileSpec& folder) {
  BeginTable(title, XString(), 0);
  XString skip;
  if (field.IsEmpty()) {
    // A photo field parameter that is no column name was refused when the run started.
    skip = "No photo number field";
  } else if (const XString path = GetPhotoPath(); path.IsEmpty()) {
    // An empty folder path would search the process's working folder instead.
    skip = "No photo folder and no master folder";
  } else if (folder = PathSpec(path, true); folder.IsEmpty()) {
    skip = XString("Photo folder ") + path + " is not usable";
  }
  if (skip.IsEmpty()) {
    ResetQuery();
    return true;
  }
  Log(7, skip + ", so skipping " + title + ".");
  EndTable();
  return false;
}

void ExpEngine::QueuePhoto(PhotoBatch& batch, const PhotoFolder& folder, const XString& key,
                           const XString& number) {
  // A photo number of blanks names no picture (SQL Server's <> '' already drops it).
  if (number.IsEmpty()) return;
  // Both become part of file names: the number of the file searched, the key of the file
  // written. Either could otherwise reach outside the photo or the target folder.
  if (!FileNameGuard::IsPlainName(key) || !FileNameGuard::IsPlainName(number)) {
    Log(7, XString("Key or photo number is not a plain file name, so skipping the photo of ") +
               FileNameGuard::Printable(key));
    return;
  }
  const XFileSpec source = folder.Find(number);
  if (!source.IsEmpty()) batch.Add(key, source);
}

void ExpEngine::ExportStudentPhotos() {
  XFileSpec folderSpec;
  if (!BeginPhotoStep(kStudentPhotos, m_StudentPhotoField, folderSpec)) return;
  const PhotoFolder folder(folderSpec);
  ODBCTable* stu = AddTable("STU", XString(), true);
  ODBCField* number = AddField(stu, "SN", true);
  ODBCField* id = AddField(stu, "ID", false);
  ODBCField* photo = AddField(stu, m_StudentPhotoField, true);
  ODBCField* leaveDate = AddField(stu, "LD", false);
  AddNotDeletedCondition(stu);
  AddSchoolCondition(stu);
  AddCondition("AND", photo, "<>", XString("''"), 0);
  AddLeaveDateWindow(leaveDate);
  m_FilterKeyField = number;
  PhotoBatch batch;
  if (OpenTable(true)) {
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      if (!IsIncludedStudent()) continue;
      // Students without a permanent number are stored under their key.
      XString key = FieldText(id);
      if (key.IsEmpty()) key = FieldText(number);
      QueuePhoto(batch, folder, key, FieldText(photo));
    }
  }
  EndTable();
  ConvertPhotos(batch, kStudentPhoto);
}

void ExpEngine::ExportStaffPhotos() {
  XFileSpec folderSpec;
  if (!BeginPhotoStep(kStaffPhotos, m_StaffPhotoField, folderSpec)) return;
  const PhotoFolder folder(folderSpec);
  ODBCTable* tch = AddTable("TCH", XString(), true);
  ODBCField* number = AddField(tch, "TN", true);
  ODBCField* photo = AddField(tch, m_StaffPhotoField, true);
  AddCondition("AND", photo, "<>", XString("''"), 0);
  AddNotDeletedCondition(tch);
  AddSchoolCondition(tch);
  AddCondition("AND", ConditionField(tch, "TN"), "<>", XString("0"), 0);
  PhotoBatch batch;
  if (OpenTable(true)) {
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      QueuePhoto(batch, folder, FieldText(number), FieldText(photo));
    }
  }
  EndTable();
  ConvertPhotos(batch, kStaffPhoto);
}
