// The host build has no registry: registry objects can be declared, but
// every selector stops the program with an error that names the type.
#include <gtest/gtest.h>

#include "exec/executor.h"
#include "expr/evaluator.h"
#include "objects/object_model.h"
#include "test_bytes.h"

namespace tailrun::test {
namespace {

TEST(RegistryHost, SelectorsStopWithAnErrorNamingTheType) {
  struct Case {
    const char* what;
    Bytes program;
  } cases[] = {
      {"a read", Bytes().U8(14).U8(8).U8(kObjRegistry).I16(0).U8(0).End()},             // result [prop 72 0 RootKey]
      {"a statement", Bytes().U8(8).U8(kObjRegistry).I16(0).U8(12).EText("Software")},   // object 72 0 CreateKey
  };
  for (Case& c : cases) {
    Bytes b = Bytes().Raw({0, 0, 0, 1, kObjRegistry}).I16(0).Raw(c.program).U8(0xFF);
    Load(b);
    try {
      StatementExecutor();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Unsupported) << c.what;
      EXPECT_NE(e.message().find("registry (type 72)"), std::string::npos) << e.message();
    }
  }
}

}  // namespace
}  // namespace tailrun::test
