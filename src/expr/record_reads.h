// Expression tokens that read user-defined records: a field of a record or
// of a record-array element, a record's size and the address of its bytes.
// Each reads its operands from the code stream and pushes one value (or
// nothing, for the field types and forms that have none).
#pragma once

#include <cstdint>

#include "expr/evaluator.h"
#include "runtime/records.h"

namespace tailrun {

// The pool position of an element of array field `field` of the record at
// `at`, from the subscripts that follow in the code stream; an element of a
// record array is offset by its share of the field's array.
int64_t ArrayFieldPosition(const RecordElement& at, bool scalar, int16_t field, uint8_t elementType);

void TokRecordFieldRead(Eval& e);
void TokRecordArrayFieldRead(Eval& e);
void TokRecordSizeRead(Eval& e);
void TokRecordAddressRead(Eval& e);
void TokRecordArrayAddressRead(Eval& e);

}  // namespace tailrun
