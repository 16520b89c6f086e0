#include "exec/executor.h"

#include "exec/decoded_exec.h"
#include "exec/statement_hook.h"

#include "platform/platform.h"
#include "runtime/fuzzing.h"
#include "runtime/state.h"

namespace tailrun {

bool op_keyword() {
  switch (rt.code.U8()) {
#define KW(code, name, mnemonic, layout) \
  case code:                             \
    return name();
#include "exec/statement_table.def"
    default:
      return false;  // a sub-op without a row ends the statement
  }
}

// The continuation mark is read by the call statements themselves; met as a
// statement it is an unassigned opcode and skipped.
bool op_continue() { return false; }

void StatementExecutor() {
  if (platform::StackNearlyExhausted()) RaiseStackOverflow();
  // The decoded form runs the statements it knows and calls the handlers
  // below for every other one.
  if (DecodedPathEnabled()) {
    RunDecodedStatements();
    return;
  }
  CodeStream& cs = rt.code;
  for (;;) {
    // A statement whose opcode is the last byte of the stream is not run.
    if (cs.pos + 1 >= cs.size) {
      if (cs.pos < cs.size) ++cs.pos;
      return;
    }
    BeginStatement(cs.pos);
    uint8_t op = cs.data[cs.pos++];
    if (op == 0) {
      // Keyword statements dispatch here directly (op_keyword's table).
      switch (cs.U8()) {
#define KW(code, name, mnemonic, layout) \
  case code:                             \
    if (name()) return;                  \
    break;
#include "exec/statement_table.def"
        default:
          break;  // a sub-op without a row ends the statement
      }
      continue;
    }
    switch (op) {
#define STMT(code, name, mnemonic, layout) \
  case code:                               \
    if (name()) return;                    \
    break;
#include "exec/statement_table.def"
      default:
        break;  // unassigned opcode: only its byte is consumed
    }
  }
}

}  // namespace tailrun
