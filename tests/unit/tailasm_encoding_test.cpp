// The assembler's encodings, byte for byte, and its error reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/tailasm/assembler.h"
#include "../../tools/tailasm/binder.h"
#include "../../tools/tailasm/tables.h"
#include "../../tools/tailasm/text_format.h"

namespace tailasm {
namespace {

// Blanks are dropped first, so expected bytes can be grouped in any way that reads well. The bound
// i + 1 < size ignores an odd last digit, so a row with a missing digit shows up as a mismatch and
// not as an error here.
std::vector<uint8_t> Hex(const std::string& s) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : s)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// Results are compared as text, so a failure prints both byte strings in full. Expected bytes pass
// through here too, which makes the spacing and letter case of the tables irrelevant.
std::string ToHex(const std::vector<uint8_t>& b) {
  std::string s;
  for (size_t i = 0; i < b.size(); ++i) s += (i ? " " : "") + HexBytes(&b[i], 1);
  return s;
}

// The main block of a program without a data block.
std::string MainBytes(const std::string& body) {
  return ToHex(AssembleText(".nodata\n.main\n" + body + "\n", "t.tasm", ""));
}

// Table faults are collected in a list, not thrown, and each is added as its own failure, so one
// run reports them all. The three numbers checked afterwards have to be non-negative for the
// tables to be usable.
TEST(TailasmTables, RowsAreReadable) {
  const Tables& t = GetTables();
  for (const std::string& p : t.problems) ADD_FAILURE() << p;
  EXPECT_GE(t.keywordOpcode, 0);
  EXPECT_GE(t.continueMark, 0);
  EXPECT_GE(t.negateOp, 0);
}

// Shared by two tables: in kStatements the text is a body for MainBytes, in kFiles it is a
// complete source.
struct Case {
  const char* text;
  const char* bytes;
};

// lit i32 N, as the short forms emit it.
#define L3(b0) "02 03 " b0 " 00 00 00 "

// Take "let 3 5 7": 01 is the statement, 03 the type, 05 00 the low-byte-first index, 02 03 07 00
// 00 00 the literal, and 0b closes the expression. Operators follow their operands, so 1 + 2 * 3
// ends in 38 36. Subtraction groups to the left, with a 37 after each right operand; the power
// groups to the right, with both 3a at the end. A minus sign binds looser than the power (3a 49)
// but tighter than multiplication (49 before 38), and on a plain number it is folded into the
// literal.
const Case kStatements[] = {
    {"let 3 5 7", "01 03 05 00 " L3("07") "0b"},
    {"let 3 5 -7", "01 03 05 00 02 03 f9 ff ff ff 0b"},
    {"let 3 5 (1 + 2 * 3)", "01 03 05 00 " L3("01") L3("02") L3("03") "38 36 0b"},
    {"let 3 5 (8 - 2 - 1)", "01 03 05 00 " L3("08") L3("02") "37 " L3("01") "37 0b"},
    {"let 3 5 (2 ^ 3 ^ 2)", "01 03 05 00 " L3("02") L3("03") L3("02") "3a 3a 0b"},
    {"let 3 5 (-v7.1 ^ 2)", "01 03 05 00 01 07 01 00 " L3("02") "3a 49 0b"},
    {"let 3 5 (-v7.1 * 2)", "01 03 05 00 01 07 01 00 49 " L3("02") "38 0b"},
    {"let 3 5 (not v3.1 and 1)", "01 03 05 00 01 03 01 00 35 " L3("01") "32 0b"},
    {"let 3 5 (\"a\" + \"b\" = \"ab\")",
     "01 03 05 00 02 00 01 00 61 02 00 01 00 62 36 02 00 02 00 61 62 3c 0b"},
    {"let 3 5 (a3.2[1, v3.0])", "01 03 05 00 03 03 02 00 02 " L3("01") "0b 01 03 00 00 0b 0b"},
    {"let 3 5 (p14.1[2] + p7.0)", "01 03 05 00 0c 0e 01 01 " L3("02") "0b 0c 07 00 36 0b"},
    {"let 3 5 (1 + [v3.0 neg])", "01 03 05 00 " L3("01") "01 03 00 00 49 36 0b"},
    {"let 0 0 [lit:9 #04 -5 u8:7 i16:-2 u16:65535 l32:-1]",
     "01 00 00 00 02 09 04 02 03 fb ff ff ff 02 01 07 02 02 fe ff 02 04 ff ff 02 05 ff ff ff ff 0b"},
    {"let 7 0 [f32:1.5 f64:-0.0 lit 6 0x3fc00000]",
     "01 07 00 00 02 06 00 00 c0 3f 02 07 00 00 00 00 00 00 00 80 02 06 00 00 c0 3f 0b"},
    {"let 7 0 2.5", "01 07 00 00 02 07 00 00 00 00 00 00 04 40 0b"},
    {"let 7 0 3000000000", "01 07 00 00 02 07 00 00 00 c0 0b 5a e6 41 0b"},
    {"let 7 0 [lit 0 \"\\x00\\n\"]", "01 07 00 00 02 00 02 00 00 0a 0b"},
    {"let 7 0 []", "01 07 00 00 0b"},
    {"print \"hi\" 0", "00 02 02 00 02 00 68 69 0b 00"},
    {"dim 0 3 {(10), (1 to 5)} 3 2",
     "00 00 00 03 " L3("0a") "0b 00 00 " L3("01") "0b 09 " L3("05") "0b 0b 03 02 00"},
    {"dim 0 3 {(4) m=2 s=7, (6)} 3 2", "00 00 00 03 " L3("04") "0b 02 07 " L3("06") "0b 00 0b 03 02 00"},
    {"dim 1 1 8 4 20", "00 00 01 01 08 04 00 " L3("14") "0b"},
    {"dim 1 2", "00 00 01 02"},
    {"color 5 _", "00 0a 00 " L3("05") "0b 0b"},
    {"color _ 7", "00 0a 0b " L3("07") "0b"},
    {"color m=2 5 m=3 6", "00 0a 02 " L3("05") "0b 03 " L3("06") "0b"},
    {"locate 11 11 0", "00 0b 0b 0b " L3("00") "0b"},
    {"locate 0 3 2 1", "00 0b 00 " L3("03") "0b 02 " L3("01") "0b"},
    {"locate 0 3 0 4 11", "00 0b 00 " L3("03") "0b 00 " L3("04") "0b 0b"},
    {"case 3 2 1 0 5 0 9 +0", "00 16 03 02 " L3("01") "0b 00 " L3("05") "0b 00 " L3("09") "0b 00 00 00 00"},
    {"case 0 -1", "00 16 00 ff ff ff ff"},
    {"fill_array 3 2 {1, m=4 3}", "00 42 03 02 00 00 " L3("01") "0b 04 " L3("03") "0b 0b"},
    {"fill_array 8 2", "00 42 08 02 00"},
    {"for 1 3 0 1 10 1 +0", "00 07 01 03 00 00 " L3("01") "0b " L3("0a") "0b " L3("01") "0b 00 00 00 00"},
    {"for 2", "00 07 02"},
    {"let_param 13 2 1 5 \"x\"", "0c 0d 02 01 " L3("05") "0b 02 00 01 00 78 0b"},
    {"let_param 21 2", "0c 15 02"},
    {"object 68 3 Left 5", "08 44 03 00 00 " L3("05") "0b"},
    {"object 68 3 7", "08 44 03 00 07"},
    {"object 55 3 7", "08 37 03 00 07"},
    {"object_element 74 2 1 1 Clear 0", "1d 4a 02 00 01 " L3("01") "0b 03 00"},
    {"object 74 0 AddItems {\"a\"}", "08 4a 00 00 04 00 02 00 01 00 61 0b 0b"},
    {"object 47 1 CopyFrom 46 12 3 0 0 0", "08 2f 01 00 09 2e 0c 03 00 " L3("00") "0b 00"},
    {"object 47 1 WriteArray 3 3 2 1 0 5", "08 2f 01 00 14 03 03 02 00 01 " L3("00") "0b " L3("05") "0b"},
    {"object 47 1 ReadField 38 2 1 4 16 1", "08 2f 01 00 19 26 02 00 01 " L3("04") "0b 10 01 00"},
    {"object 47 1 ReadField 9", "08 2f 01 00 19 09"},
    {"object 74 0 AddStrings 74 29 1 1 2 0", "08 4a 00 00 10 4a 1d 01 00 01 " L3("02") "0b 00"},
    {"dim 0 1 73", "00 00 00 01 49"},
    {"dim 0 1 30 5", "00 00 00 01 1e 05 00"},
    {"let 7 0 [prop 68 1 Top]", "01 07 00 00 08 44 01 00 01 0b"},
    {"let 0 0 [aprop 74 0 1 2 Item 3]", "01 00 00 00 1d 4a 00 00 01 " L3("02") "0b 0a " L3("03") "0b 0b"},
    {"let_param 74 1 Sorted 1", "0c 4a 01 02 " L3("01") "0b"},
    {"keyword 200", "00 c8"},
    {"goto -5", "00 05 fb ff ff ff"},
    {"call_at 7 (k7 1, ref 9 3 3 1 2, ref 9 -1 4, ref 20 6, ref 30 1 0)",
     "00 34 05 " L3("07") "0b 07 " L3("01") "0b 09 03 00 03 01 " L3("02") "0b 09 ff ff 04 14 06 00 1e 01 00 00"},
    {"call_at 0x10 ()", "00 34 00 " L3("10") "0b"},
    {"redim {(5)} 0 3 1", "00 38 " L3("05") "0b 00 0b 00 03 01 00"},
    {"sort 3 1 1 0 3 1 1 4 0", "00 40 03 01 00 01 " L3("00") "0b 03 01 00 01 " L3("04") "0b " L3("00") "0b"},
    {"let 3 0 [fn 7 param 13 1 0 v3.0]", "01 03 00 00 06 07 0c 0d 01 00 01 03 00 00 0b 0b"},
    {"let 3 0 [callf_at 3 7 () continue { print 1 0 leave } 1 add]",
     "01 03 00 00 1b 03 00 " L3("07") "0b 21 00 02 " L3("01") "0b 00 22 " L3("01") "36 0b"},
    {".bytes 02 0a0b", "02 0a 0b"},
    {"continue", "21"},
    {"restore -1", "00 39 ff ff ff ff"},
    // library calls: names, count byte, result kind (function only), arguments
    {"library_proc \"k.dll\" \"F\" 2 (k0 \"a\", k7 1)",
     "00 13 05 00 6b 2e 64 6c 6c 01 00 46 02 00 02 00 01 00 61 0b 07 " L3("01") "0b"},
    {"library_call \"k\" \"F\" 254 3 (ref 68 5)", "00 14 01 00 6b 01 00 46 fe 03 44 05 00"},
    {"library_call \"k\" \"F\" 3 0 (k3 1, ref 71 -1 2, ref 30 2)",
     "00 14 01 00 6b 01 00 46 03 00 03 " L3("01") "0b 47 ff ff 02 1e 02 00"},
    {"library_proc \"k\" \"F\" 255 ()", "00 13 01 00 6b 01 00 46 ff"},
    {"let 3 0 [calllib 3 \"k\" \"F\" 0 3 () continue { leave }]",
     "01 03 00 00 11 03 01 00 6b 01 00 46 00 03 21 22 0b"},
    {"let 3 0 [fn callback_address 1234 2 fn library_handle \"k\" add]",
     "01 03 00 00 06 6a d2 04 00 00 02 06 6c 02 00 01 00 6b 0b 36 0b"},
};

// Some rows pin down choices the assembler makes by itself. A whole number that fits 32 bits
// becomes kind 03, while 3000000000, above 2147483647, becomes the 8-byte kind 07, as 2.5 does. An
// operand written as _ leaves nothing but its closing 0b. The square-bracket form lists tokens in
// the order they are emitted, so it can express sequences that the infix form would arrange
// differently.
TEST(TailasmEncoding, StatementsEncodeAsTheirLayouts) {
  for (const Case& c : kStatements) {
    SCOPED_TRACE(c.text);
    // The catch sits inside the loop, so a statement that is refused fails on its own and the
    // later rows still run. SCOPED_TRACE adds the source text to whatever fails.
    try {
      EXPECT_EQ(MainBytes(c.text), ToHex(Hex(c.bytes)));
    } catch (const AsmError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// A block is a tag byte, a 32-bit length and its content. For subroutine and data blocks the
// length counts its own four bytes: the .data row holds 14 bytes and says 0x12, which is 18. For
// resources it counts the content alone, so two bytes give 02. Subroutines and resources come
// before the data block, and the main statements come last. Jumps are measured from the end of the
// 6-byte goto: back to its own start is -6 (fa ff ff ff), on to the next statement is 0.
const Case kFiles[] = {
    {"", "1e 04 00 00 00"},
    {".nodata", ""},
    {".datakind 31\n.main\nend_sub", "1f 04 00 00 00 0b"},
    {".sub s\n end_sub\n.endsub\ncall s ()", "0a 05 00 00 00 0b 1e 04 00 00 00 00 03 00 01 00 00 00"},
    {".sub s\n.endsub\n.main\nlet 3 0 @s\nlet 3 0 (@s + 1)",
     "0a 04 00 00 00 1e 04 00 00 00 01 03 00 00 " L3("01") "0b 01 03 00 00 " L3("01") L3("01") "36 0b"},
    {".data\n text \"ab\"\n item 7 1\n .bytes ff\n.enddata",
     "1e 12 00 00 00 02 02 00 61 62 07 " L3("01") "0b ff"},
    {".resource hex 0a0b\n.resource text \"z\"", "12 02 00 00 00 0a 0b 12 01 00 00 00 7a 1e 04 00 00 00"},
    {"top:\ngoto top\ngoto next\nnext:", "1e 04 00 00 00 00 05 fa ff ff ff 00 05 00 00 00 00"},
    {".bytes 10\n.nodata", "10"},
};

TEST(TailasmEncoding, FilesLayOutTheirBlocks) {
  for (const Case& c : kFiles) {
    SCOPED_TRACE(c.text);
    try {
      // The source goes in unwrapped because these rows decide for themselves which blocks exist.
      EXPECT_EQ(ToHex(AssembleText(c.text, "t.tasm", "")), ToHex(Hex(c.bytes)));
    } catch (const AsmError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Where the line does not matter, a row gives just a piece of the message.
struct ErrorCase {
  const char* text;
  const char* message;  // expected in what(), with the line
};

const ErrorCase kErrors[] = {
    {"let 3 0 1\nlett 3 0 1", "t.tasm:2:1: unknown mnemonic 'lett'"},
    {"let 3 0", "t.tasm:1:8: expected an expression"},
    {"let 300 0 1", "t.tasm:1:5: byte operand 300 out of range 0..255"},
    {"let 3 70000 1", "out of range -32768..65535"},
    {"\n\ngoto nowhere", "t.tasm:3:6: unknown label 'nowhere'"},
    {"call nosub ()", "unknown subroutine 'nosub'"},
    {"object 68 0 Frob 1", "type 68 has no writer selector 'Frob'"},
    {"let 3 0 [prop 74 0 AddItems]", "type 74 has no reader selector 'AddItems'"},
    {".sub a\n end_sub", "t.tasm:1: .sub a has no .endsub"},
    {".data\n text \"a\"", ".data has no .enddata"},
    {"let 3 0 (1 +)", "expected a value"},
    {"let 3 0 [1\n2\n", "t.tasm:1:9: bracket opened here is never closed"},
    {"print \"abc 0", "unterminated string"},
    {"print \"\\q\" 0", "unknown escape"},
    {"call_at 1 (ref 7 1)", "kind 7 is passed by value"},
    {"call_at 1 (k9 1)", "kind 9 is passed by reference"},
    {".data\nlet 3 0 1\n.enddata", "t.tasm:2:1: expected a data item"},
    {"end\n.sub x\n.endsub", "t.tasm:2:1: .sub after the main block has begun"},
    {"dim 0 3 {(1) s=3} 3 0", "s= needs a dimension after it"},
    {"dim 0 3 {(1 to 2) m=4} 3 0", "has its own marker 9"},
    {"color m=11 5 _", "write _"},
    {"let 3 0 [lit:3]", "needs a value"},
    {"let 3 0 [frob]", "unknown expression token 'frob'"},
    {"let 3 0 1 2", "at the end of the statement"},
    {"top:\ntop:", "t.tasm:2:1: label 'top' defined twice"},
    {".bytes 123", "pairs of hex digits"},
    {".frob", "unknown directive '.frob'"},
    {"let 3 0 ~", "found '~'"},
    {"let 3 0 (p30.1)", "names an object"},
    {"call_at 1 (k7 1", "never closed"},
    {"library_proc \"k\" \"F\" 2 (k3 1)", "the count byte gives more arguments than are written"},
    {"library_proc \"k\" \"F\" 1 (k3 1, k3 2)", "the count byte gives 1 arguments; expected ')'"},
    {"library_proc \"k\" \"F\" 1 (ref 68 1)", "the short form (count 0..2) has no reference arguments"},
    {"library_proc \"k\" \"F\" 3 (k68 1, k3 2, k3 3)", "kind 68 takes a record or object number"},
    {"library_call \"k\" \"F\" 254 3 (ref 7 1)", "kinds below 30 take an expression"},
    {"library_proc k \"F\" 0 ()", "expected a string"},
};

TEST(TailasmErrors, NameTheLineAndTheFault) {
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.text);
    try {
      // The text is passed without a wrapper, so the line numbers in the messages count from the
      // first line of the case.
      AssembleText(c.text, "t.tasm", "");
      ADD_FAILURE() << "assembled";
    } catch (const AsmError& e) {
      // A substring search leaves the rest of the message free to change; the full text is printed
      // if the piece is missing.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Each text nests through a different part of the grammar, thousands of levels deep. The assembler
// has to stop with an AsmError; running out of stack would bring down the whole test program
// instead of failing one case.
TEST(TailasmErrors, DeepNestingIsRefused) {
  const std::string deep[] = {
      "let 3 0 " + std::string(5000, '(') + "1" + std::string(5000, ')'),
      "let 3 0 " + [] {
        std::string s;
        // Each [elem waits for an expression, and the next bracket supplies it. All 3000 are
        // closed again, so depth is the one thing wrong here.
        for (int i = 0; i < 3000; ++i) s += "[elem 3 1 1 ";
        return s + "1" + std::string(3000, ']');
      }(),
      "let 3 0 (1" + [] {
        std::string s;
        // This looks flat, but the power groups to the right, so each ^ 2 sits one level deeper
        // than the one before.
        for (int i = 0; i < 5000; ++i) s += " ^ 2";
        return s;
      }() + ")",
      "let 3 0 (" + std::string(5000, '-') + "1)",
      "let 3 0 [callf_at 3 1 () continue {" + [] {
        std::string s;
        // Here statements nest inside expressions that are themselves inside statements. Nothing
        // is closed, so this text can also be refused for that reason.
        for (int i = 0; i < 3000; ++i) s += " let 3 0 [callf_at 3 1 () continue {";
        return s;
      }(),
  };
  for (const std::string& text : deep) {
    try {
      AssembleText(text, "t.tasm", "");
      ADD_FAILURE() << "assembled";
    } catch (const AsmError& e) {
      std::string m = e.what();
      // Either message will do, since an unclosed text may be rejected for the missing end before
      // the depth limit is reached.
      EXPECT_TRUE(m.find("nesting too deep") != std::string::npos || m.find("never closed") != std::string::npos) << m;
    }
  }
}

// The smallest header the binder recognises: MZ, the header offset 0x80 stored at 0x3c, and PE
// there, its two zero bytes coming from the zero fill.
std::vector<uint8_t> FakePe(uint16_t subsystem) {
  std::vector<uint8_t> pe(0x200, 0);
  pe[0] = 'M';
  pe[1] = 'Z';
  pe[0x3c] = 0x80;
  pe[0x80] = 'P';
  pe[0x81] = 'E';
  // 4 signature bytes and a 20-byte file header make 24; the subsystem field lies 68 bytes into
  // the optional header, so at 0xdc. Writing the low byte is enough for values below 256.
  size_t at = 0x80 + 24 + 68;
  pe[at] = static_cast<uint8_t>(subsystem);
  return pe;
}

TEST(TailasmBinder, SetsThePeSubsystemAndAppendsTheImage) {
  std::vector<uint8_t> img = {1, 2, 3};
  // The input starts out as 2, so the console case proves that the field is rewritten to 3, and
  // the windowed case that 2 is the value written or kept.
  for (auto [sub, want] : {std::pair{Subsystem::Console, 3}, std::pair{Subsystem::Windowed, 2}}) {
    std::vector<uint8_t> app = Bind(FakePe(2), img, sub);
    ASSERT_EQ(app.size(), 0x200u + 3 + 4);
    EXPECT_EQ(app[0x80 + 24 + 68], want);
    // The tail is the image followed by its length in four bytes, low byte first: 1 2 3, then 3 0
    // 0 0.
    EXPECT_EQ(std::vector<uint8_t>(app.end() - 7, app.end()), (std::vector<uint8_t>{1, 2, 3, 3, 0, 0, 0}));
    EXPECT_EQ(ExtractImage(app), img);
  }
}

TEST(TailasmBinder, LeavesOtherFilesAlone) {
  std::vector<uint8_t> elf = {0x7f, 'E', 'L', 'F', 9, 9, 9, 9};
  std::vector<uint8_t> app = Bind(elf, {5}, Subsystem::Console);
  // Without a PE header there is no subsystem to set, so the eight original bytes must come
  // through unchanged while the image is still appended and found again.
  EXPECT_EQ(std::vector<uint8_t>(app.begin(), app.begin() + 8), elf);
  EXPECT_EQ(ExtractImage(app), std::vector<uint8_t>{5});
  // An MZ file whose e_lfanew points nowhere is not patched.
  std::vector<uint8_t> mz = FakePe(2);
  // The header offset becomes 0xffff, far past the 0x200 bytes of the file, so no offset may be
  // returned.
  mz[0x3c] = 0xff;
  mz[0x3d] = 0xff;
  EXPECT_FALSE(PeSubsystemOffset(mz).has_value());
  // A plain image (no executable header, or a length that does not fit) is itself.
  std::vector<uint8_t> plain = {0x1e, 4, 0, 0, 0};
  // The last four bytes read as a length of 4, but a single byte precedes them, so the input comes
  // back whole.
  EXPECT_EQ(ExtractImage(plain), plain);
  std::vector<uint8_t> bad = Bind(elf, {5}, Subsystem::Console);
  // This is the low byte of the stored length: 1 becomes 255, more than the 13-byte file can hold.
  bad[bad.size() - 4] = 0xff;
  EXPECT_EQ(ExtractImage(bad), bad);
}

}  // namespace
}  // namespace tailasm
