// The statement executor: reads statements from the current code position
// and runs them until an end condition. Re-entrant; callers save and restore
// the code position around a nested run.
#pragma once
#include <cstdint>

namespace tailrun {

void StatementExecutor();

struct DimensionList;
// Reads a dimension list (declarations, redimensions, record declarations).
void ReadDimensions(DimensionList& dims);

// Statement handlers, one per row of the statement tables. Each reads exactly
// its operands and returns true when it ends the activation.
#define STMT(code, name, mnemonic, layout) bool name();
#define KW(code, name, mnemonic, layout) bool name();
#include "exec/statement_table.def"

}  // namespace tailrun
