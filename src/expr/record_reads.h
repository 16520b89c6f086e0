// Expression tokens that read user-defined records: a field of a record or
// of a record-array element, a record's size and the address of its bytes.
// Each reads its operands from the code stream and pushes one value (or
// nothing, for the field types and forms that have none).
#pragma once

#include "expr/evaluator.h"

namespace tailrun {

void TokRecordFieldRead(Eval& e);
void TokRecordArrayFieldRead(Eval& e);
void TokRecordSizeRead(Eval& e);
void TokRecordAddressRead(Eval& e);
void TokRecordArrayAddressRead(Eval& e);

}  // namespace tailrun
