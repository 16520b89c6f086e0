// The built-in function table, filled from its rows.
#include "expr/evaluator.h"

namespace tailrun {

#define BUILTIN(code, name, mnemonic, layout) void name(Eval&);
#include "expr/builtin_table.def"

namespace {
constexpr std::array<BuiltinHandler, 256> MakeBuiltinTable() {
  std::array<BuiltinHandler, 256> t{};
#define BUILTIN(code, name, mnemonic, layout) t[code] = name;
#include "expr/builtin_table.def"
  return t;
}
}  // namespace

constexpr std::array<BuiltinHandler, 256> gBuiltins = MakeBuiltinTable();

}  // namespace tailrun
