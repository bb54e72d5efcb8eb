#include <utility>

#include "dataaccess/formatters/ado_data_type.h"
#include "dataaccess/odbc_data_access.h"
#include "dataaccess/query/connection_string_builder.h"
#include "dataaccess/query/database_type.h"
#include "dataaccess/query/sql_builder.h"
#include "export/sis_exp_custom_field_list.h"
#include "foundation/x_exception.h"

namespace {

// Status values of a field that cannot be read.
constexpr int32_t kFieldUnavailable = 8;

}  // namespace

// ---- Field readers ------------------------------------------------------------------

const OdbcValue* ODBCDataAccess::ValueOf(const ODBCField* field) {
  if (field == nullptr || m_DatabaseType == DatabaseType::kXBase || !m_RecordSet) return nullptr;
  return &m_RecordSet->Value(field->Index());
}

XString ODBCDataAccess::GetString(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr ? Translator().ToText(*value) : XString();
}

bool ODBCDataAccess::IsBlank(const ODBCField* field) {
  // A date always has a text; building it only to see that it is there cost more than
  // any other part of the immunization step, which asks this of every date field.
  const OdbcValue* value = ValueOf(field);
  if (value != nullptr && value->GetKind() == OdbcValue::VT_DATE) return false;
  return DataAccessBase::IsBlank(field);
}

int32_t ODBCDataAccess::GetInt(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr ? Translator().ToInt(*value) : 0;
}

float ODBCDataAccess::GetFloat(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr ? Translator().ToFloat(*value) : 0.0f;
}

double ODBCDataAccess::GetDouble(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr ? Translator().ToDouble(*value) : 0.0;
}

bool ODBCDataAccess::GetBool(const ODBCField* field) {
  const OdbcValue* value = ValueOf(field);
  return value != nullptr && Translator().ToBool(*value);
}

template <typename Result, typename Read>
Result ODBCDataAccess::ReadDateValue(const ODBCField* field, Read read) {
  try {
    const OdbcValue* value = ValueOf(field);
    return value != nullptr ? read(Translator(), *value) : Result();
  } catch (const XException& e) {
    // Dates the driver cannot convert already read as NULL; what is left is a field
    // that cannot be read at all.
    FieldError(e.Message(), kFieldUnavailable);
  }
}

XDate ODBCDataAccess::GetDate(const ODBCField* field) {
  return ReadDateValue<XDate>(field,
                              [](const ValueTranslator& t, const OdbcValue& v) { return t.ToDate(v); });
}

XDateTime ODBCDataAccess::GetDateTime(const ODBCField* field) {
  return ReadDateValue<XDateTime>(
      field, [](const ValueTranslator& t, const OdbcValue& v) { return t.ToDateTime(v); });
}

XTime ODBCDataAccess::GetTime(const ODBCField* field) {
  return ReadDateValue<XTime>(field,
                              [](const ValueTranslator& t, const OdbcValue& v) { return t.ToTime(v); });
}

int32_t ODBCDataAccess::ColumnCount() const {
  return m_RecordSet ? m_RecordSet->ColumnCount() : 0;
}

XString ODBCDataAccess::ColumnName(int32_t column) const {
  if (!m_RecordSet || column < 0 || column >= m_RecordSet->ColumnCount()) return XString();
  return m_RecordSet->Column(column).name;
}

XString ODBCDataAccess::DataTypeName(int32_t column) const {
  if (m_DatabaseType == DatabaseType::kXBase || !m_RecordSet) return XString();
  if (column < 0 || column >= m_RecordSet->ColumnCount()) return XString();
  return AdoDataType::Name(AdoDataType::FromSqlType(m_RecordSet->Column(column).sqlType));
}
