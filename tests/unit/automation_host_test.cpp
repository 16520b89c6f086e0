// The host build has no OLE automation and no system clipboard: automation
// objects, containers and the clipboard read their operands as on Windows,
// then stop the program with an error naming the object type. Declarations
// need nothing of Windows and succeed.
#include <gtest/gtest.h>

#include <string>

#include "../../tools/tailasm/assembler.h"
#include "exec/executor.h"
#include "runtime/errors.h"
#include "runtime/image_loader.h"
#include "runtime/state.h"

namespace tailrun::test {
namespace {

// Runs the main block; returns the error message ("" when none) and the
// code position after the failing statement's operands.
std::string RunMain(const std::string& body, uint32_t* stoppedAt = nullptr) {
  std::vector<uint8_t> image = tailasm::AssembleText(".main\n" + body + "\n", "t.tasm", "");
  InitRuntime();
  rt.code.Assign(image);
  IndexProgramImage();
  try {
    StatementExecutor();
  } catch (const RuntimeError& e) {
    if (stoppedAt) *stoppedAt = rt.code.pos;
    EXPECT_EQ(e.kind(), ErrorKind::Unsupported) << e.message();
    return e.message();
  }
  return "";
}

TEST(AutomationHost, EveryOperationNamesItsObjectType) {
  struct Case {
    const char* body;
    const char* type;
  };
  const Case cases[] = {
      {"dim 0 1 84 0\n object 84 0 CreateObject \"Scripting.Dictionary\"", "automation (type 84)"},
      {"dim 0 1 84 0\n object 84 0 Call 0 \"Add\" {\"a\", 1.5} 1 \"v\"", "automation (type 84)"},
      {"dim 0 1 84 0\n print ([prop 84 0 CreateObject \"x\"]) 0", "automation (type 84)"},
      {"dim 0 1 84 0\n print ([prop 84 0 Call 0 \"Count\" {}]) 0", "automation (type 84)"},
      {"dim 0 1 84 1\n object 84 0 SetRef 0 \"x\" 84 8 1 0", "automation (type 84)"},
      {"dim 0 1 84 0\n object 84 0 Release", "automation (type 84)"},
      {"dim 0 1 86 0\n object 86 0 Left 5", "ole container (type 86)"},
      {"dim 0 1 86 0\n print ([prop 86 0 State]) 0", "ole container (type 86)"},
      {"dim 0 1 86 0\n object 86 0 CreateObject \"MSScriptControl.ScriptControl\"", "ole container (type 86)"},
      {"object 78 0 AsText \"text\"", "clipboard (type 78)"},
      {"print ([prop 78 0 GetTextBuf 4]) 0", "clipboard (type 78)"},
      {"object 78 0 SetAsHandle 0 1 0 2 0", "clipboard (type 78)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_NE(RunMain(c.body).find(c.type), std::string::npos);
  }
}

TEST(AutomationHost, OperandsAreReadBeforeTheError) {
  // The whole member call, its item list and the assigned value are read.
  uint32_t at = 0;
  RunMain("dim 0 1 84 0\n object 84 0 Call 0 \"Item\" {\"k\", 2} 1 \"v\"\n print \"next\" 0", &at);
  std::vector<uint8_t> image =
      tailasm::AssembleText(".main\ndim 0 1 84 0\n object 84 0 Call 0 \"Item\" {\"k\", 2} 1 \"v\"\n", "t.tasm", "");
  EXPECT_EQ(at, image.size());
}

TEST(AutomationHost, DeclarationsAndDiscardingSelectorsNeedNoWindows) {
  EXPECT_EQ(RunMain("dim 0 1 84 3\n dim 0 3 {(2)} 86 0\n object 84 1 DispID (1 + 2)\n object 78 0 HasFormat 1\n"
                "object 78 0 99"),
            "");
}

}  // namespace
}  // namespace tailrun::test
