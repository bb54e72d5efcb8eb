#pragma once

#include "foundation/x_string.h"

// The statements over a cache table (DAILY_ATT or PERIOD_ATT) with which the export of
// the changed attendance reads the rows it writes and then marks them exported. Exposed
// so that the cache's own tests run the very text the export runs.

//! The SELECT of the changed rows of a pass, as it runs: rowid first, then stdkey, attdate,
//! the code fields (reason, excused, absent, tardy, truant, discipline), frameColumn,
//! oldcode and newcode, in rowid order. A row is changed when its newcode is not NULL and
//! differs from its oldcode (or oldcode is NULL). Its one parameter is the header value;
//! withDefault (the kind's own header) also takes rows stored with an empty header.
XString ChangedRowsInOrderSql(const char* table, const char* frameColumn, bool withDefault);

//! The UPDATE that marks exported (oldcode takes newcode) every changed row of a pass up
//! to a rowid: the first parameter is that rowid, the second the header value, taken as
//! by ChangedRowsInOrderSql.
XString MarkReadRowsSql(const char* table, bool withDefault);
