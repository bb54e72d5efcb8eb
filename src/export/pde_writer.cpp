/*
 * Writes tab-separated table files for the importer, one table at a time. StartTable adds the
 * table's header and resets the columns, and AddColumn and AddHeaderColumn describe the fields.
 * WriteTable then walks the records through the record hooks and writes each record that passes
 * the filter, and FinishTable releases the query and the columns. In update mode the records go to
 * the shared update file instead of a file in the import folder. Every write failure is
 * re-reported as one XException at level 2.
 */
#include "export/pde_writer.h"

#include <optional>

#include "export/pde_file_header.h"
#include "foundation/x_exception.h"
#include "foundation/x_text_file.h"

namespace {
const char* const kBlankFieldName = "**Blank FieldName**";

// The table format has no quoting: a tab, CR or LF inside a value would split the
// field or the line and shift every column after it for the importer.
void AppendField(XString& line, bool& atLineStart, const XString& value) {
  // Fields after the first are separated by one tab, and each forbidden byte becomes a space, so
  // "a\tb" is written as "a b".
  if (!atLineStart) {
    line += '\t';
  }
  atLineStart = false;
  for (int32_t i = 0; i < value.Length(); ++i) {
    const char c = value[i];
    line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
  }
}

void EndLine(XString& line, bool& atLineStart) {
  line += "\r\n";
  atLineStart = true;
}

// The text of the exception being handled; empty when it carries none we know.
std::optional<XString> CurrentFailureText() {
  // Rethrows the exception in flight to inspect its type, so it must be called inside a catch
  // handler; with no exception active, throw; calls std::terminate.
  try {
    throw;
  } catch (const XException& e) {
    return e.Message();
  } catch (const XString& text) {
    return text;
  } catch (const char* text) {
    return XString(text);
  } catch (const std::exception& e) {
    return XString(e.what());
  } catch (...) {
    return std::nullopt;
  }
}

// Closes a table file whose writing failed; the write failure is the one worth reporting.
void CloseAfterFailure(XTextFile& file) noexcept {
  try {
    file.Close();
  } catch (...) {
  }
}
}  // namespace

PDEWriter::PDEWriter(QObject* parent)
    : BridgeTaskBase(parent), m_CustomFields(XString(), XString(), XString(), 1), m_Attendance(*this) {}

PDEWriter::~PDEWriter() {
  try {
    const XString now = XDateTime::Now().Format("dd/mm/yyyy|hh:nn:ss");
    Log(7, now + " PDE Writer Desctructor start");
    // The headers are released here, and m_CurrentHeader is cleared with them so it cannot point
    // at a freed header.
    ClearHeaders();
    // An update file that never got its name is of no use to anyone.
    if (!m_UpdatePart.IsEmpty()) m_UpdatePart.Delete();
    Log(7, now + " PDE Writer Destructor end");
  } catch (...) {
    // Nothing may leave a destructor; the log is best effort here.
  }
}

// ---- Table files ------------------------------------------------------------

void PDEWriter::StartTable(const XString& displayName, const XString& fileName, int32_t safeInclude) {
  m_TableName = displayName;
  m_TableFileName = fileName;
  PutJobText("Reading " + displayName + "...");
  // m_Headers owns the header through unique_ptr, so m_CurrentHeader stays valid while later
  // tables push onto the vector.
  m_Headers.push_back(std::make_unique<SISExpHeader>(displayName, fileName, safeInclude));
  m_CurrentHeader = m_Headers.back().get();
  ClearColumns();
}

void PDEWriter::AddColumn(ODBCField* sourceField, const XString& text, ColumnFormatter formatter,
                          int32_t command) {
  // Columns are written in the order they were added; command matters only when formatter is
  // empty.
  m_Columns.push_back(SISExpColumn{sourceField, text, std::move(formatter), command});
}

void PDEWriter::AddHeaderColumn(const XString* columnName, const XString& customKey, const XString& label,
                                const XString& kind, const XString& format) {
  // A null columnName or no current header adds no header column; a non-empty customKey registers
  // a custom field either way.
  if (columnName != nullptr && m_CurrentHeader != nullptr) {
    m_CurrentHeader->AddColumn(*columnName);
  }
  if (!customKey.IsEmpty()) {
    m_CustomFields.AddCustomField(customKey, label, kind, format, 1);
  }
}

void PDEWriter::ClearColumns() {
  m_CurrentColumn = nullptr;
  m_Columns.clear();
}

void PDEWriter::ClearHeaders() {
  m_CurrentHeader = nullptr;
  m_Headers.clear();
}

void PDEWriter::FinishTable() {
  // The headers are kept past this point; only the query and the column list are released.
  CloseQuery();
  ClearColumns();
  Log(8, "Finished " + m_TableName + " table/query.");
}

void PDEWriter::WriteRecordLines(XTextFile& file, bool firstRecord) {
  XString line;
  bool atLineStart = true;
  for (const SISExpColumn& column : m_Columns) {
    // Formatters and the hook can read m_CurrentColumn to learn which column is being written; it
    // is cleared after the loop.
    m_CurrentColumn = &column;
    XString fieldName;
    // Diagnostics are logged only for the first written record of a table.
    if (firstRecord) {
      fieldName = column.sourceField != nullptr ? FieldName(column.sourceField) : XString(kBlankFieldName);
      Log(8, "Getting curColumns field...");
      Log(9, "Processing Field = " + fieldName);
    }
    // A formatter takes precedence: its result becomes the field and the command is ignored.
    if (column.formatter) {
      if (firstRecord) {
        Log(8, "Getting valueStr");
      }
      AppendField(line, atLineStart, column.formatter());
      if (firstRecord) {
        Log(8, "Got valueStr");
        Log(9, "Wrote = " + fieldName);
      }
      continue;
    }
    if (firstRecord) {
      Log(8, "Getting command");
      Log(8, "Got command");
    }
    switch (column.command) {
      case SISExpColumn::kWriteText:
        AppendField(line, atLineStart, column.text);
        break;
      case SISExpColumn::kEndLine:
        EndLine(line, atLineStart);
        break;
      // The hook writes nothing to line itself, and unknown commands are skipped without output.
      case SISExpColumn::kColumnHook:
        ColumnHook(column.sourceField);
        break;
      default:
        break;
    }
    if (firstRecord) {
      Log(8, XString::Printf("Wrote Default Value Command %d for ", static_cast<int>(column.command)) +
                 fieldName);
      Log(8, "Wrote the value = " + column.text);
    }
  }
  m_CurrentColumn = nullptr;
  // Every record ends with a line end, so kEndLine columns split one record into several lines;
  // the whole text goes out in a single Write.
  EndLine(line, atLineStart);
  file.Write(line);
}

int32_t PDEWriter::WriteTable(RecordFilter filter, const XString& firstLine) {
  return WriteTable(std::move(filter), firstLine,
                    [this](XTextFile& file, bool first) { WriteRecordLines(file, first); });
}

int32_t PDEWriter::WriteTable(RecordFilter filter, const XString& firstLine, const RecordLines& lines) {
  XTextFile tableFile('\t');
  int32_t count = 0;
  try {
    Log(8, "Opening Table");
    OpenTable(true);
    Log(8, "Writing " + m_TableFileName);
    XTextFile* out = &tableFile;
    // In update mode the records go into the shared update file after this table's header lines,
    // and tableFile is never opened.
    if (m_UpdateMode) {
      Log(8, "Writing PDU File");
      if (m_UpdateFile == nullptr || !m_UpdateFile->IsOpen() || m_CurrentHeader == nullptr) {
        throw XException("No update file is open");
      }
      out = m_UpdateFile;
      m_CurrentHeader->WriteHeaderLines(*out);
      Log(8, "Wrote Current Header");
    } else {
      Log(8, "Writing PDE File");
      XFileSpec spec(m_ImportFolder);
      spec.SetName(m_TableFileName);
      tableFile.Open(spec, XFile::kModeWrite);
      // A record may write many fields and lines; they collect and go out together.
      tableFile.BufferWrites();
      Log(8, "Opened PDE FIle");
    }
    if (!firstLine.IsEmpty()) {
      out->Write(firstLine + "\r\n");
    }
    Log(8, "Generating PDE Entries");
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      // A null filter accepts every record; rejected records are not counted, so count is the
      // number of records written.
      if (filter && !filter()) {
        continue;
      }
      const bool firstRecord = count == 0;
      if (firstRecord) {
        Log(8, "Generating First PDE Entry");
        Log(8, "Line Passed Filter");
      }
      lines(*out, firstRecord);
      ++count;
    }
    if (m_UpdateMode) {
      Log(8, "Writing pdu footer");
      SISExpHeader::WriteEndMarker(*out);
      Log(8, XString::Printf("Finished PDU File. Lines= %d", static_cast<int>(count)));
    } else {
      Log(8, "Closing Table file");
      tableFile.Close();
      Log(8, XString::Printf("Closed Table File. Lines= %d", static_cast<int>(count)));
    }
  } catch (...) {
    // Any failure, of any type, becomes one level-2 XException naming the table and its query; the
    // partly written table file is closed first.
    m_CurrentColumn = nullptr;
    const std::optional<XString> reason = CurrentFailureText();
    CloseAfterFailure(tableFile);
    Log(8, XString::Printf("Error writing line= %d", static_cast<int>(count)));
    const XString where = " while writing file [" + m_TableName + "] with query: " + BuildQuery();
    LogAndThrow(2,
                reason ? "Failed with error [" + *reason + "]" + where : "Failed with unknown error" + where);
  }
  Log(8, "Wrote " + m_TableFileName);
  return count;
}

// Always writes its own file in the import folder, even in update mode, with no first line and no
// end marker; its failures name the file, not the query.
int32_t PDEWriter::WriteOwnFile(RecordFilter filter, const RecordLines& lines) {
  XTextFile file('\t');
  int32_t count = 0;
  try {
    OpenTable(true);
    XFileSpec spec(m_ImportFolder);
    spec.SetName(m_TableFileName);
    file.Open(spec, XFile::kModeWrite);
    file.BufferWrites();
    for (bool more = GetFirstRecord(); more; more = GetNextRecord()) {
      if (filter && !filter()) continue;
      lines(file, count == 0);
      ++count;
    }
    file.Close();
  } catch (...) {
    FailedWritingFile(file);
  }
  return count;
}

void PDEWriter::WriteGeneratedLines(XTextFile& file) {
  XString line;
  bool atLineStart = true;
  for (const SISExpColumn& column : m_Columns) {
    m_CurrentColumn = &column;
    // Follows the same line rules as WriteRecordLines but without logging; kColumnHook and unknown
    // commands write nothing.
    if (column.formatter) {
      AppendField(line, atLineStart, column.formatter());
    } else if (column.command == SISExpColumn::kWriteText) {
      AppendField(line, atLineStart, column.text);
    } else if (column.command == SISExpColumn::kEndLine) {
      EndLine(line, atLineStart);
    }
  }
  m_CurrentColumn = nullptr;
  EndLine(line, atLineStart);
  file.Write(line);
}

int32_t PDEWriter::WriteGeneratedTable(int32_t rows, RecordFilter filter) {
  XTextFile tableFile('\t');
  int32_t written = 0;
  try {
    XFileSpec spec(m_ImportFolder);
    spec.SetName(m_TableFileName);
    tableFile.Open(spec, XFile::kModeWrite);
    // m_GeneratedRow runs from 0 to rows - 1 and is visible to filter and formatters; rows of 0 or
    // less leave an empty file.
    for (m_GeneratedRow = 0; m_GeneratedRow < rows; ++m_GeneratedRow) {
      if (!filter || filter()) {
        WriteGeneratedLines(tableFile);
        ++written;
      }
    }
    tableFile.Close();
  } catch (...) {
    m_CurrentColumn = nullptr;
    FailedWritingFile(tableFile);
  }
  return written;
}

void PDEWriter::FailedWritingFile(XTextFile& file) {
  // Must run inside a catch handler, because CurrentFailureText rethrows the exception in flight;
  // this always throws.
  const std::optional<XString> reason = CurrentFailureText();
  CloseAfterFailure(file);
  const XString where = " while writing file: " + m_TableFileName;
  LogAndThrow(2,
              reason ? "Failed with error [" + *reason + "]" + where : "Failed with unknown error" + where);
}

// ---- Record hooks: no database below this class -------------------------------

bool PDEWriter::OpenTable(bool /*retry*/) {
  // Without an override there are no records: GetFirstRecord answers false, so WriteTable writes
  // only its first line and WriteOwnFile writes an empty file.
  return false;
}
bool PDEWriter::GetFirstRecord() {
  return false;
}
bool PDEWriter::GetNextRecord() {
  return false;
}
int32_t PDEWriter::GetRecordCount() {
  return 0;
}
XString PDEWriter::BuildQuery() {
  return XString();
}
void PDEWriter::CloseQuery() {}
XString PDEWriter::FieldName(const ODBCField* /*field*/) const {
  return XString();
}
void PDEWriter::ColumnHook(ODBCField* /*field*/) {}
