#pragma once

#include <vector>

#include "export/pde_app_info.h"
#include "export/pde_settings.h"
#include "foundation/x_date_time.h"
#include "foundation/x_string.h"

class LogSink;
class SISExpCustomFieldList;
class XTextFile;

//! The parts the import index and the update file share: the comment block that opens
//! them, the "#pragma" lines and the closing timing block. Every text ends in CR LF.
class PDEFileHeader {
 public:
  //! Builds the comment block: application, build date, now, the warning and one
  //! pointer to every custom-field list after the first.
  static XString HeaderBlock(const PDEAppInfo& app, const std::vector<SISExpCustomFieldList*>& lists);
  //! Builds the pragma lines (each followed by an empty line) in the importer's order.
  //! The deprecated course-key setting is logged at level 2 on log and thrown as XException.
  static XString Pragmas(const PDESettings& settings, const PDEAppInfo& app, LogSink& log);
  //! Builds the "#pragma update" line for an update file started at start.
  static XString UpdatePragma(const XDateTime& start);
  //! Builds the timing block; the difference is wrapped into one day so that a run
  //! across midnight shows its length, not a negative value.
  static XString TimingBlock(const XDateTime& start, const XDateTime& end);
  //! The 91-slash separator line with its CR LF.
  static XString SlashLine();
};
