#include "engine/exp_engine.h"

// Table files whose lines are built in, not read from the SIS.

void ExpEngine::WriteFixedLines(const std::vector<const char*>& header,
                                const std::vector<std::vector<const char*>>& lines) {
  for (size_t column = 0; column < header.size(); ++column) {
    const XString name(header[column]);
    AddBoundColumn(
        nullptr, name, [this, &lines, column] { return XString(lines[GeneratedRow()][column]); }, 0, &name);
  }
  WriteGeneratedTable(static_cast<int32_t>(lines.size()), RecordFilter());
}
