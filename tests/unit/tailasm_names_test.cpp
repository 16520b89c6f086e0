// Names in the text format: type mnemonics wherever a type code goes, and the
// .var and .const aliases, give the bytes of their numbers; the dump prints
// the mnemonics and still assembles back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../tools/tailasm/assembler.h"
#include "../../tools/tailasm/disassembler.h"
#include "../../tools/tailasm/tables.h"

namespace tailasm {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Main(const std::string& body) { return AssembleText(".main\n" + body + "\n", "t.tasm", ""); }

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TailasmNames, TheProgramWithNamesIsItsNumericTwin) {
  fs::path dir = fs::path(__FILE__).parent_path().parent_path() / "programs";
  std::vector<uint8_t> named = AssembleText(ReadText(dir / "names_mnemonics.tasm"), "names_mnemonics.tasm", "");
  std::vector<uint8_t> numeric = AssembleText(ReadText(dir / "names_numeric.tasm"), "names_numeric.tasm", "");
  EXPECT_FALSE(named.empty());
  EXPECT_EQ(named, numeric);
}

// Every object type's mnemonic, in every place that takes a type code.
TEST(TailasmNames, TypeMnemonicsStandForTheirCodes) {
  const char* const kForms[] = {
      "dim 0 1 %s", "dim 0 3 {(4)} %s", "object %s 1 255", "object_element %s 1 1 (2) 255",
      "let 3 0 [prop %s 1 255]", "let 3 0 [aprop %s 1 1 2 255]", "let_param %s 0 255", "let 3 0 [param %s 0 255]",
      "call_at 1 (ref %s 2 8)", "library_proc \"k\" \"F\" 3 (ref %s 1, k3 0, k3 0)",
      "object string_list 0 AddStrings %s 8 1 0",
  };
  const Tables& t = GetTables();
  int types = 0;
  for (int code = 0; code < 256; ++code) {
    std::string mnemonic(t.objectTypes[static_cast<size_t>(code)].mnemonic);
    if (mnemonic.empty()) continue;
    ++types;
    const ObjectTypeRows& type = t.objectTypes[static_cast<size_t>(code)];
    // A declaration of the one printer, clipboard or application has no number.
    const std::string number = type.single || type.undeclared ? "" : " 2";
    for (const char* form : kForms) {
      char named[160], numbered[160];
      std::string f = form;
      if (f.rfind("dim", 0) == 0) f += number;
      std::snprintf(named, sizeof named, f.c_str(), mnemonic.c_str());
      std::snprintf(numbered, sizeof numbered, f.c_str(), std::to_string(code).c_str());
      SCOPED_TRACE(named);
      std::vector<uint8_t> img;
      ASSERT_NO_THROW(img = Main(named));
      EXPECT_EQ(img, Main(numbered));
      // The dump names the type and reads back.
      std::string dump = Disassemble(img);
      EXPECT_NE(dump.find(" " + mnemonic), std::string::npos) << dump;
      EXPECT_EQ(AssembleText(dump, "dump", ""), img);
    }
  }
  EXPECT_GT(types, 40);
}

struct Twin {
  const char* named;
  const char* numbered;
};

const Twin kAliases[] = {
    {".const N 7\nlet 3 0 N", "let 3 0 7"},
    {".const N -7\nlet 3 0 (N * 2)", "let 3 0 (-7 * 2)"},
    {".const N 2.5\nlet 7 0 N", "let 7 0 2.5"},
    {".const T \"hi\"\nprint T 0", "print \"hi\" 0"},
    {".const N 300\nlet 3 N (N + 1)", "let 3 300 (300 + 1)"},
    {".const N 5\n.const M N\nlet 3 0 M", "let 3 0 5"},
    {".var x v3.4\nlet x (x + 1)", "let 3 4 (v3.4 + 1)"},
    {".var x v7.0\nfor 1 x 1 3 1 +0", "for 1 7 0 1 3 1 +0"},
    {".var a a3.2\nlet_element a 1 (0) (a[0] + 1)", "let_element 3 2 1 (0) (a3.2[0] + 1)"},
    {".var p p7.1\nlet_param p (p * 2)", "let_param 7 1 (p7.1 * 2)"},
    {".var p p74.0\nlet_param p Clear 0", "let_param 74 0 Clear 0"},
    {".var p p74.0\nlet 3 0 [param p ItemCount]", "let 3 0 [param 74 0 ItemCount]"},
    {".var lst string_list 3\nobject lst Clear 0\nprint [prop lst ItemCount] 0",
     "object 74 3 Clear 0\nprint [prop 74 3 ItemCount] 0"},
    {".var lst 74 3\nobject lst Clear 0", "object 74 3 Clear 0"},
    {".var x v3.0\n.var y x\nlet y 1", "let 3 0 1"},
    // Raw bytes are never replaced.
    {".const ab 1\n.bytes ab", ".bytes ab"},
};

TEST(TailasmNames, AliasesStandForWhatTheyName) {
  for (const Twin& c : kAliases) {
    SCOPED_TRACE(c.named);
    std::vector<uint8_t> img;
    try {
      img = Main(c.named);
    } catch (const AsmError& e) {
      FAIL() << e.what();
    }
    EXPECT_EQ(img, Main(c.numbered));
  }
}

struct Refused {
  const char* text;
  const char* message;
};

const Refused kRefusedAliases[] = {
    {".const let 1", "'let' is a name of the text format or of the tables"},
    {".const Caption 1", "'Caption' is a name"},
    {".const form 1", "'form' is a name"},
    {".const to 1", "'to' is a name"},
    {".var v3 v3.0", ""},  // a plain name: accepted
    {".const k7 1", "'k7' is a name"},
    {".const top 1\ntop:\ngoto top", "'top' is also a label"},
    {".const N 1\n.const N 2", "'N' is defined twice"},
    {".const N", "expected a number or a \"text\""},
    {".const N 1 2", "expected a number or a \"text\""},
    {".var x 5", "expected a variable"},
    {".var x frm 1", "expected a variable"},
    {".var 5 v3.0", "expected a name after .var"},
    {".var x v3.0\nlet x 1 2", "at the end of the statement"},
    {".var x v3.0\nprint x x", "marker byte"},
    {".var x v3.0\nlet 3 0 [x]", ""},  // an expression: the variable
};

TEST(TailasmNames, FaultyAliasesAreReported) {
  for (const Refused& c : kRefusedAliases) {
    SCOPED_TRACE(c.text);
    try {
      Main(c.text);
      EXPECT_STREQ(c.message, "") << "assembled";
    } catch (const AsmError& e) {
      EXPECT_NE(std::string(c.message), "") << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(TailasmNames, AnUnknownTypeNameIsNamed) {
  try {
    Main("object frm 0 Clear 0");
    ADD_FAILURE() << "assembled";
  } catch (const AsmError& e) {
    EXPECT_NE(std::string(e.what()).find("'frm' is not an object type"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tailasm
