// Statements on the image's embedded resources.
#include <cstdio>
#include <memory>

#include "exec/executor.h"
#include "exec/resources.h"
#include "expr/evaluator.h"
#include "platform/platform.h"
#include "runtime/numeric.h"
#include "runtime/state.h"

namespace tailrun {

// Copies length-prefixed resources out of the program's code bytes and saves them to files.
// CopyResourceAt borrows the shared code position to read the length and puts it back afterwards,
// so statement execution continues where it was.
std::vector<uint8_t> CopyResourceAt(int64_t position) {
  CodeStream& cs = rt.code;
  const uint32_t saved = cs.pos;
  cs.Seek(position);
  uint32_t n = cs.U32();
  // Checked before the copy, because n comes from the data and sizes the range read below.
  if (cs.Short(n)) RaiseReadPastEnd(cs.pos, n);
  std::vector<uint8_t> bytes(cs.data + cs.pos, cs.data + cs.pos + n);
  cs.pos = saved;
  return bytes;
}

uint32_t ResourcePosition(int number) {
  if (number < 0 || number >= rt.resourceCount)
    RaiseDamaged("resource number " + std::to_string(number) + " outside the resource table (" +
                 std::to_string(rt.resourceCount) + " resources)");
  return rt.resourceTable[number];
}

bool kw_save_resource() {
  int32_t position = Round32(EvalNumber());
  // Both operands are read before CopyResourceAt moves the code position, in the order they stand
  // in the code.
  std::string name = EvalText();
  std::vector<uint8_t> bytes = CopyResourceAt(position);
  switch (platform::WriteWholeFile(name, bytes)) {
    case 1: RaiseError(ErrorKind::FileCreate, "Cannot create file \"" + name + "\"");
    case 2: RaiseError(ErrorKind::FileCreate, "Cannot write file \"" + name + "\"");
    default: return false;
  }
}

}  // namespace tailrun
