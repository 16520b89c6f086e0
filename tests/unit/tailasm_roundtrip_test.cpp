// dump then asm gives back the same bytes: for the sample programs, for the
// programs under tests/programs, for images generated from every row of the
// tables, and for damaged and random images.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../../tools/tailasm/assembler.h"
#include "../../tools/tailasm/disassembler.h"
#include "../../tools/tailasm/layout.h"
#include "../../tools/tailasm/tables.h"

namespace tailasm {
namespace {

namespace fs = std::filesystem;

// Dumps the image, assembles the dump and expects the image back.
void ExpectRoundTrip(const std::vector<uint8_t>& img, DumpStats* stats = nullptr) {
  // The statistics are filled while dumping, so a caller can check afterwards how much of the
  // image was described and how much fell back to bytes.
  std::string text = Disassemble(img, stats);
  std::vector<uint8_t> back;
  try {
    back = AssembleText(text, "dump", "");
  } catch (const AsmError& e) {
    // FAIL leaves only this helper, not the calling test. Loops over many images therefore look at
    // HasFailure themselves to stop.
    FAIL() << e.what() << "\n" << text;
  }
  EXPECT_EQ(back, img) << text;
}

// Sample programs: together they use every layout letter and special layout.
const char* const kSamples[] = {
    R"(; library calls and callbacks
.sub cb
    result (p3.0 + p3.1)
    end_sub
.endsub
.main
    library_proc "user32.dll" "MessageBeep" 1 (k3 0)
    continue
    print "in the continuation" 0
    leave
    library_call "kernel32.dll" "MulDiv" 3 3 (k3 10, k3 20, k3 3)
    library_call "k\x01" "" 254 0 (ref 68 -1 2)
    library_proc "k" "F" 241 (k0 "a", k1 1, k2 2, k3 3, k4 4, k5 5, k6 6, k7 7, k8 "x", ref 68 1, ref 71 50, ref 30 0, k29 1, ref 255 -1 0)
    let 3 0 [calllib 3 "tailtest.dll" "InvokeCallback" 3 3 (k3 [fn callback_address cb 2], k3 2, k3 (1 + 2)) continue { print 1 0 leave }]
    let 3 1 [fn library_handle "user32.dll" fn callback_address 99 7 add]
    free_library ("user" + "32")
)",
    R"(; blocks, names and labels
.sub greet
    print p0.0 0
    exit_sub
    end_sub
.endsub
.sub twice
    result (p7.0 * 2)
    let_param 7 0 (p7.0 + 1)
    let_param 14 1 2 (1) (v3.0) 5
    let_param 21 2
    end_sub
.endsub
.resource hex 0a0b0c
.resource text "hello\r\n"
.datakind 30
.data
    text "abc"
    item 7 (1 + 2)
    item 0 "x\x01"
.enddata
.main
    let 3 0 5
    dim 0 3 {(10) m=2 s=4, (1 to 5)} 3 2
    dim 1 1 8 4 (20)
    dim 0 3 {(v3.0)} 8 1 16
top:
    let_element 3 2 2 (1) v3.0 (v3.0 * 2 + 1)
    call greet (k0 "hi")
    continue
    print "inside" 0
    leave
    let 7 1 [callf 7 twice (k7 2.5) continue { L1: print 1 0 goto L1 leave } 1 add]
    print (v7.1 ^ 2 ^ 0.5) 11
    color 5 _
    color _ 7
    color m=2 5 m=3 7
    locate 0 (3) 0 (4) 11
    locate 0 3 2 1
    locate 0 3 11
    locate 11 0 (5) 0 (6)
    locate 11 11 0
    for 1 3 0 1 10 1 done
    next top
done:
    select 0 v3.0
    case 3 2 1 0 5 0 9 after
after:
    end_select
    fill_array 3 2 {1, 2, m=4 3}
    call_variadic 0 greet {"a", m=7 5}
    call_variadic_at 0 @greet {}
    call_at (@twice) (k7 1)
    let 0 0 [lit 0 "x" u8:5 i16:-3 u16:7 l32:9 f32:1.5 f64:inf f64:nan lit:9 -5 -0.0 #04 add]
    let 7 0 [f32:-inf f32:nan f64:1e300 f64:-2 4.9e-324 1.7976931348623157e308 2.2250738585072014e-308]
    call twice (ref 9 3 3 2 (1) (2), ref 20 1, ref 9 -1 2, ref 30 1 0, ref 31 2 29 1 0, ref 13 -1 0)
    let 3 1 [callv 3 0 twice {1, 2} callv_at 3 0 (@twice) {} callf_at 3 (@twice) () add]
    let 3 2 [elem 3 1 2 1 2 elem 0 1 0 7 param 0 1 param 13 2 1 v3.0 param 9 3]
    redim {(5), (0 to 2) s=1, (3)} 11 3 1
    sort 3 1 1 0 3 1 1 4 0
    restore -4
    key_mode 1
    play_wave_resource 2 0
    randomize _
    randomize 42
    if (v3.0 = 1) top
    gosub sub1
    goto +0
sub1:
    return
    keyword 200
    .bytes 02 09
    end
)",
    R"(; records: declarations, field assignment, copies and reads
    record 0 0 1 5 3 8 (5) 7 0 {(3)} 14 1 12 {(1), (0 to 2)} 21 2 11
    record 0 1 3 {(9)} 2 3 8 (2.5) 11
    record 63 5 3 0 (42)
    record 63 5 8 1 "abc"
    record 63 5 14 3 1 (2) (7)
    record 63 5 9 0
    record 7
    record_element 63 2 1 (4) 3 0 (1)
    record_element 63 2 2 (1) (2) 15 0 2 (0) (1) (5)
    record_element 1
    record_copy 0 6 37 5
    record_copy 0 6 38 2 1 (4)
    record_element_copy 0 2 1 (0) 37 5
    record_element_copy 0 2 1 (0) 38 2 1 (3)
    let 7 0 [rfield 5 1 3 0 rfield 5 1 14 3 1 2 add rfield 5 2 rafield 2 1 4 3 0 add rsize 37 5 rsize 38 2 1 4 raddr 5 raaddr 2 1 4]
    print ([rafield 2 1 (4) 8 1] + "!") 0
)",
    R"(; objects: declarations, selectors by name and number, parameters, arrays
.sub s
    let_param 74 0 AddItems {"a", m=3 "b"}
    print ([param 74 0 ItemCount] + [param 74 0 Join 0 5 ","]) 0
    end_sub
.endsub
    dim 0 1 74 2
    dim 0 3 {(2), (1 to 3)} 74 4
    dim 0 1 73
    dim 0 1 68 4
    object 74 1 DelItems {1, 2}
    object_element 74 4 2 (1) (2) Exchange 0 1 0 2 0
    object 68 4 Bottom (-3)
    object 68 4 77
    object 47 0 CopyFrom 47 8 1 0 (0) 0
    call s (ref 74 1 8, ref 74 4 29 2 (0) (1))
    print ([prop 68 4 Left] + [aprop 74 4 2 1 1 ItemCount] + [prop 55 1 9]) 0
)",
    R"(    dim 0 1 30 2
)",
    R"(.nodata
)",
    R"(.sub empty
.endsub
.nodata
.bytes 0a ff
)",
    R"(.data
    .bytes 07 02 03
.enddata
.main
    goto end_of_main
end_of_main:
)",
};

// Only bytes are compared, not the text, since a dump need not be spelled like its source. A dump
// made of nothing but raw bytes would pass that comparison too, which is why wholeRaw is checked
// separately.
TEST(TailasmRoundTrip, SamplePrograms) {
  for (const char* text : kSamples) {
    SCOPED_TRACE(text);
    std::vector<uint8_t> img;
    try {
      img = AssembleText(text, "sample.tasm", "");
    } catch (const AsmError& e) {
      ADD_FAILURE() << e.what();
      // A sample that does not assemble is reported and the remaining ones still run.
      continue;
    }
    DumpStats stats;
    ExpectRoundTrip(img, &stats);
    EXPECT_FALSE(stats.wholeRaw);
  }
}

TEST(TailasmRoundTrip, ProgramsUnderTests) {
  // The directory is found from the path of this source file: two levels up from tests/unit/ and
  // its file name is tests, then programs. Where the compiled-in path does not exist, the test is
  // skipped.
  fs::path dir = fs::path(__FILE__).parent_path().parent_path() / "programs";
  if (!fs::exists(dir)) GTEST_SKIP() << "no " << dir;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".tasm") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The free ports tests/run_programs puts in place of @@PORTn@@.
    for (int n = 1; n <= 3; ++n) {
      std::string mark = "@@PORT" + std::to_string(n) + "@@";
      // The replacement holds no mark, so the search ends once all occurrences are gone. For n =
      // 2, each @@PORT2@@ becomes 41002.
      for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), std::to_string(41000 + n));
    }
    try {
      std::vector<uint8_t> img = AssembleText(text, entry.path().string(), entry.path().parent_path().string());
      DumpStats stats;
      ExpectRoundTrip(img, &stats);
      EXPECT_FALSE(stats.wholeRaw);
    } catch (const AsmError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Invents valid operands for any layout, so that every row of the tables
// (built-ins included) gets encoded and must come back structured.
class Generator : public Walker {
 public:
  // The generator and the output are held by reference. Nested generators append to the same image
  // and draw from the same random sequence, and only the depth, the flag and the repeat limit are
  // their own.
  Generator(std::mt19937& rng, std::vector<uint8_t>& out, int depth) : rng_(rng), out_(out), depth_(depth) {}
  // Set when a layout cannot be continued for the operands drawn. The bytes written so far are
  // then useless, and whoever started the attempt cuts them off and clears the flag.
  bool hitUnknown = false;

  // Gives 0 to n - 1, so n must be at least 1. Used as a condition, Pick(3) is true two times in
  // three.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  void E8(int v) { out_.push_back(static_cast<uint8_t>(v)); }
  // Low byte first, as are the 16-bit operands: 0x120 is written as 20 01 00 00.
  void E32(uint32_t v) {
    for (int i = 0; i < 4; ++i) E8(static_cast<int>((v >> (8 * i)) & 0xff));
  }
  int AnyByte() {
    static const int kInteresting[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 19, 20, 21, 22, 23, 29, 30, 37, 63, 255};
    return Pick(3) ? kInteresting[Pick(sizeof kInteresting / sizeof kInteresting[0])] : Pick(256);
  }

  // The value returned must be the one written, because the layout walk decides from it what comes
  // next, such as how many subscripts to ask for. The same holds for the other operands that
  // return a value, apart from Count.
  int Byte() override {
    int v = AnyByte();
    // Keep counts (subscripts, case items) small.
    if (v > 12 && Pick(2)) v = Pick(4);
    E8(v);
    return v;
  }
  int Word() override {
    // About a quarter are -1, half are small numbers from 0 to 39 and the rest span the whole
    // signed 16-bit range.
    int v = Pick(4) == 0 ? -1 : Pick(3) ? Pick(40) : Pick(65536) - 32768;
    E8(v & 0xff);
    E8((v >> 8) & 0xff);
    // Sign-extends the 16 bits: -1 is written as ff ff and handed back as -1, not as 65535.
    return static_cast<int16_t>(static_cast<uint16_t>(v));
  }
  int UWord() override {
    int v = Pick(65536);
    E8(v & 0xff);
    E8(v >> 8);
    return v;
  }
  int64_t Dword() override {
    uint32_t v = static_cast<uint32_t>(rng_());
    // Half of the values lie between -50 and 49, the others use all 32 bits.
    if (Pick(2)) v = static_cast<uint32_t>(Pick(100) - 50);
    E32(v);
    return static_cast<int32_t>(v);
  }
  int Marker() override {
    // Two in three markers are absent. Of the rest, two in three are 2 and the others arbitrary.
    int v = Pick(3) ? kAbsentMarker : Pick(3) ? 2 : AnyByte();
    E8(v);
    return v;
  }
  void Float32() override { E32(static_cast<uint32_t>(rng_())); }
  void Float64() override {
    E32(static_cast<uint32_t>(rng_()));
    E32(static_cast<uint32_t>(rng_()));
  }
  // A 16-bit length from 0 to 5, then that many arbitrary bytes. Quotes, control characters and
  // zeros occur, so the dump has to escape them in a way the assembler reads back.
  void Text16() override {
    int n = Pick(6);
    E8(n);
    E8(0);
    for (int i = 0; i < n; ++i) E8(Pick(256));
  }
  // The distance is not aimed at the start of a statement, so the dump also meets jumps into the
  // middle of one or out of the block.
  void Jump() override { E32(static_cast<uint32_t>(Pick(200) - 100)); }
  void Addr() override { E32(Pick(2) ? 1 : static_cast<uint32_t>(rng_())); }
  void Expr() override { Expression(); }
  // Each group is an expression, a marker byte, a second expression if that marker is 9, and a
  // closing byte. The closing byte of the last group is kAbsentMarker, which ends the list.
  void Dims() override {
    int groups = 1 + Pick(3);
    for (int g = 0; g < groups; ++g) {
      Expression();
      int m = Pick(2) ? 9 : AnyByte();
      E8(m);
      if (m == 9) Expression();
      int s = g + 1 == groups ? kAbsentMarker : AnyByte();
      // An absent marker between groups would end the list early and leave the remaining groups to
      // be read as something else.
      if (s == kAbsentMarker && g + 1 < groups) s = 0;
      E8(s);
    }
  }
  // Writes 0 as a placeholder and returns its position, which Args fills in once the arguments are
  // written. A position stays valid while the vector grows, where a pointer would not.
  int Count() override {
    E8(0);
    return static_cast<int>(out_.size() - 1);
  }
  void Args(int handle) override {
    int n = Pick(4);
    for (int i = 0; i < n; ++i) WalkArgument(*this);
    out_[static_cast<size_t>(handle)] = static_cast<uint8_t>(n);
  }
  int ArgKind() override {
    static const int kKinds[] = {0, 1, 3, 7, 8, 10, 12, 9, 13, 14, 21, 22, 29, 30, 45};
    int k = kKinds[Pick(sizeof kKinds / sizeof kKinds[0])];
    E8(k);
    return k;
  }
  int Guard() override {
    int m = Pick(2) ? kAbsentMarker : Pick(2) ? 0 : AnyByte();
    E8(m);
    return m;
  }
  // Draws zero to three items. RepeatNext compares the index with this limit and then writes the
  // end marker itself.
  void RepeatOpen() override { repeatLimit_ = Pick(4); }
  bool RepeatNext(int index) override {
    if (index >= repeatLimit_) {
      E8(kAbsentMarker);
      return false;
    }
    int m = Pick(2) ? 0 : AnyByte();
    // An item marker equal to the end marker would close the list while items still follow.
    if (m == kAbsentMarker) m = 1;
    E8(m);
    return true;
  }
  void ListOpen() override {}
  void ListNext(int) override {}
  void ListClose() override {}
  int LibraryArgKind(bool general) override {
    static const int kKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 29, 30, 68, 71, 255};
    int k = kKinds[Pick(sizeof kKinds / sizeof kKinds[0])];
    E8(k);
    return k;
  }
  int BuiltinCode() override {
    const auto& rows = GetTables().builtins.rows();
    // Three in four codes come from a row, the rest are any byte. The check for an empty table
    // comes first because Pick(0) has no valid range.
    int code = !rows.empty() && Pick(4) ? rows[static_cast<size_t>(Pick(static_cast<int>(rows.size())))].code : Pick(256);
    E8(code);
    return code;
  }

  // One expression with its EndMark.
  void Expression() {
    const Tables& t = GetTables();
    // Subscript and argument counts read as plain bytes may be up to 255, and
    // each subscript is an expression again: past a kilobyte the
    // expressions stay empty so that an image stays small.
    int n = out_.size() > 1024 ? 0 : depth_ > 3 ? Pick(2) : Pick(4);
    for (int i = 0; i < n && !hitUnknown; ++i) {
      // Beyond depth 3 only literals and operators are drawn. Neither contains an expression, so
      // the recursion ends.
      int choice = depth_ > 3 ? Pick(2) : Pick(6);
      if (choice == 0) {
        Literal();
      } else if (choice == 1) {
        const OperatorRow& op = t.operators[static_cast<size_t>(Pick(static_cast<int>(t.operators.size())))];
        E8(op.code);
      } else if (choice == 2) {
        int b = Pick(256);
        // A byte that is a token, an operator or the continue mark would give the bytes after it a
        // meaning of their own, so such a byte is swapped for 4.
        if (t.tokens.ByCode(b) || t.operatorByCode[static_cast<size_t>(b)] || b == t.continueMark) b = 4;
        E8(b);
      } else {
        const auto& rows = t.tokens.rows();
        const Row& row = rows[static_cast<size_t>(Pick(static_cast<int>(rows.size())))];
        // An end mark in the middle would close the expression and leave its remaining items
        // outside. The turn is used up without writing anything.
        if (row.code == t.endMark) continue;
        E8(row.code);
        // Operands go through a generator one level deeper. Its flag is merged back below, so an
        // unknown form at any depth reaches the statement that has to be redone.
        Generator inner(rng_, out_, depth_ + 1);
        WalkLayout(inner, row.layout);
        hitUnknown |= inner.hitUnknown;
        // About one token in three that may have a continuation gets one: the continue mark, up to
        // two nested statements and the leave statement that closes it. Statement clears
        // hitUnknown, so the block is only begun while the flag is false.
        if (!hitUnknown && t.HasContinuation(row.code) && Pick(3) == 0) {
          E8(t.continueMark);
          int k = Pick(3);
          for (int s = 0; s < k && !hitUnknown; ++s) Statement(true);
          E8(t.statements.ByName("op_leave")->code);
        }
      }
    }
    // The end mark is written even after an unknown form; the caller drops the whole attempt in
    // that case.
    E8(t.endMark);
  }

  void Literal() {
    const Tables& t = GetTables();
    E8(t.literalToken);
    // Types 0 to 7 carry a value of the size chosen below. Types 8 and 9 have none, so the type
    // byte is their last.
    int type = Pick(10);
    E8(type);
    switch (type) {
      case 0: Text16(); break;
      case 1: E8(Pick(256)); break;
      case 2:
      case 4: UWord(); break;
      case 3:
      case 5:
      case 6: E32(static_cast<uint32_t>(rng_())); break;
      case 7: Float64(); break;
      default: break;
    }
  }

  // One statement of any row. nested: inside a continuation block, where
  // statements that end or open an activation would change its extent.
  void Statement(bool nested) {
    const Tables& t = GetTables();
    // Each attempt starts by cutting the output back to this point, so a row that ran into an
    // unknown form leaves no bytes behind. After 20 failures a fixed statement is written instead.
    size_t mark = out_.size();
    for (int attempt = 0; attempt < 20; ++attempt) {
      out_.resize(mark);
      hitUnknown = false;
      bool keyword = Pick(3) != 0;
      const auto& rows = keyword ? t.keywords.rows() : t.statements.rows();
      const Row& row = rows[static_cast<size_t>(Pick(static_cast<int>(rows.size())))];
      int opcode = keyword ? t.keywordOpcode : row.code;
      // The keyword opcode needs a keyword code after it, which only the keyword branch writes.
      if (!keyword && row.code == t.keywordOpcode) continue;
      // EndsActivation gets the keyword code as well, or -1 for a plain statement.
      if (nested && (opcode == t.continueMark || t.EndsActivation(opcode, keyword ? row.code : -1))) continue;
      E8(opcode);
      if (keyword) E8(row.code);
      Generator inner(rng_, out_, depth_ + 1);
      WalkLayout(inner, row.layout);
      if (!inner.hitUnknown) return;
    }
    out_.resize(mark);
    E8(t.keywordOpcode);  // a keyword without a row: two bytes, always describable
    E8(250);
  }

 protected:
  void OnUnknown(bool) override { hitUnknown = true; }

 private:
  std::mt19937& rng_;
  std::vector<uint8_t>& out_;
  int depth_;
  // A list inside an item's expression is drawn by that token's own generator, so it does not
  // overwrite the limit of the list around it.
  int repeatLimit_ = 0;
};

// An image with subroutines, resources, data and a main block, all made of
// generated statements.
std::vector<uint8_t> GenerateImage(std::mt19937& rng) {
  // The order is fixed: subroutines, resources, one data block, then the main block, which has no
  // length and runs to the end of the image.
  std::vector<uint8_t> img;
  Generator g(rng, img, 0);
  // Takes a position because the image is still growing when a length field is reserved, and fills
  // it in low byte first.
  auto patch32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) img[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  for (int s = g.Pick(3); s > 0; --s) {
    g.E8(10);
    size_t at = img.size();
    g.E32(0);
    for (int n = g.Pick(6); n > 0; --n) g.Statement(false);
    // The length counts its own four bytes, since it is measured from the length field: an empty
    // subroutine has length 4. A resource's length below counts only the bytes that follow it.
    patch32(at, static_cast<uint32_t>(img.size() - at));
  }
  for (int r = g.Pick(3); r > 0; --r) {
    int n = g.Pick(5);
    g.E8(18);
    g.E32(static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) g.E8(g.Pick(256));
  }
  g.E8(g.Pick(4) ? 30 : 77);
  size_t at = img.size();
  g.E32(0);
  for (int n = g.Pick(4); n > 0; --n) {
    if (g.Pick(2)) {
      g.E8(2);
      g.Text16();
    } else {
      size_t mark = img.size();
      // Repeats until the expression is fully describable, going back to the same position each
      // time. Tag 2 announces a text, as in the branch above, so with an expression it is replaced
      // by 7.
      do {
        img.resize(mark);
        g.hitUnknown = false;
        int tag = g.AnyByte();
        g.E8(tag == 2 ? 7 : tag);
        g.Expression();
      } while (g.hitUnknown);
    }
  }
  patch32(at, static_cast<uint32_t>(img.size() - at));
  for (int n = g.Pick(12); n > 0; --n) g.Statement(false);
  return img;
}

TEST(TailasmRoundTrip, GeneratedImagesComeBackStructured) {
  // A fixed seed makes the image number in a failure message enough to produce the same image
  // again with the same standard library.
  std::mt19937 rng(12345);
  for (int i = 0; i < 1500; ++i) {
    std::vector<uint8_t> img = GenerateImage(rng);
    SCOPED_TRACE("image " + std::to_string(i));
    DumpStats stats;
    ExpectRoundTrip(img, &stats);
    // Each generated statement follows a row of the tables or the two-byte fallback, so the dump
    // must not need raw bytes anywhere.
    EXPECT_EQ(stats.rawRegions, 0) << Disassemble(img);
    EXPECT_FALSE(stats.wholeRaw);
    if (HasFailure()) break;
  }
}

TEST(TailasmRoundTrip, DamagedImages) {
  std::mt19937 rng(777);
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> img = GenerateImage(rng);
    int edits = 1 + static_cast<int>(rng() % 4);
    // A cut at position 0 empties the image, and a remainder by a size of zero is undefined, hence
    // the check before each edit.
    for (int e = 0; e < edits && !img.empty(); ++e) {
      size_t at = rng() % img.size();
      switch (rng() % 5) {
        case 0: img[at] = static_cast<uint8_t>(rng()); break;
        case 1: img.resize(at); break;
        case 2: img.insert(img.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
        case 3: img.erase(img.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 4: img[at] = static_cast<uint8_t>(img[at] ^ (1u << (rng() % 8))); break;
      }
    }
    SCOPED_TRACE("image " + std::to_string(i));
    DumpStats stats;
    ExpectRoundTrip(img, &stats);
    // Damage may turn regions into raw bytes, but the dump must still describe part of the image.
    EXPECT_FALSE(stats.wholeRaw) << Disassemble(img);
    if (HasFailure()) break;
  }
}

TEST(TailasmRoundTrip, RandomBytes) {
  std::mt19937 rng(4242);
  for (int i = 0; i < 2000; ++i) {
    // Sizes run from 0 to 299, so the empty image is covered too. No statistics are checked, since
    // random bytes may legitimately have no structure.
    std::vector<uint8_t> img(rng() % 300);
    for (uint8_t& b : img) b = static_cast<uint8_t>(rng());
    // Often a valid empty data block first, so that the bytes are a main block.
    if (i % 2 && img.size() >= 5) {
      // Kind 30 with length 4, the length field alone, is an empty data block.
      img[0] = 30;
      img[1] = 4;
      img[2] = img[3] = img[4] = 0;
    }
    SCOPED_TRACE("image " + std::to_string(i));
    ExpectRoundTrip(img);
    if (HasFailure()) break;
  }
}

TEST(TailasmRoundTrip, DeeplyNestedExpressionsFallBackToBytes) {
  // 500 nested subscripts: more than the dump describes.
  std::vector<uint8_t> img = {30, 4, 0, 0, 0, 1, 3, 0, 0};
  // Each group opens an element token of type 3 and array 1 with one subscript, and that subscript
  // is the next group. The innermost holds the integer 1, and 11 ends an expression.
  for (int i = 0; i < 500; ++i) img.insert(img.end(), {3, 3, 1, 0, 1});
  img.insert(img.end(), {2, 3, 1, 0, 0, 0, 11});
  for (int i = 0; i < 500; ++i) img.push_back(11);
  img.push_back(11);
  DumpStats stats;
  ExpectRoundTrip(img, &stats);
  // The fallback is a single region for the whole nest, not one for each level.
  EXPECT_EQ(stats.rawRegions, 1);
}

// Garbled sources either assemble or fail with a message; nothing else.
TEST(TailasmRoundTrip, GarbledSourcesFailCleanly) {
  std::mt19937 rng(99);
  // Mostly punctuation, digits and letters the syntax itself uses, so that many edits get past the
  // lexer and reach the later stages.
  const std::string alphabet = "()[]{},:=+-*/^<>\\@#_\"; \n.0123456789abcfxkvpmrt";
  for (int i = 0; i < 3000; ++i) {
    std::string text = kSamples[rng() % (sizeof kSamples / sizeof kSamples[0])];
    int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      size_t at = rng() % text.size();
      char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0: text[at] = c; break;
        case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        case 2: text.erase(text.begin() + static_cast<std::ptrdiff_t>(at)); break;
      }
    }
    try {
      std::vector<uint8_t> img = AssembleText(text, "g.tasm", "");
      // ExpectRoundTrip catches its own AsmError, so the handler below only sees errors about the
      // garbled text.
      ExpectRoundTrip(img);
    } catch (const AsmError& e) {
      // Searching backwards from position 0 can match only at the start: the message has to begin
      // with the source's name.
      EXPECT_EQ(std::string(e.what()).rfind("g.tasm:", 0), 0u) << e.what();
    }
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace tailasm
