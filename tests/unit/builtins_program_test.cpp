// Program and memory built-ins at the byte level: the data read's two
// outputs, reads at program-given addresses next to unreadable memory, and
// the functions that need Windows on the host build.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "builtins_test_util.h"
#include "expr/builtins_support.h"
#include "expr/evaluator.h"
#include "runtime/state.h"

namespace tailrun::test {
namespace {

// A data block of the items, then the expression at the main start.
Value ReadDataOnce(const Bytes& items, const Bytes& expr, uint8_t* kindOut = nullptr) {
  Bytes image;
  image.U8(30).I32(static_cast<int64_t>(items.b.size()) + 4).Raw(items);
  const uint32_t main = static_cast<uint32_t>(image.b.size());
  image.Raw(expr);
  Load(image);
  rt.dataStart = rt.dataPointer = 5;
  rt.mainStart = rt.code.pos = main;
  Value v{};
  v.kind = ExpressionEvaluator(v.num, v.str);
  if (kindOut) *kindOut = v.kind;
  return v;
}

Bytes RawText(const std::string& s) {
  Bytes b;
  b.U8(2).I16(static_cast<int>(s.size()));
  for (char c : s) b.U8(static_cast<uint8_t>(c));
  return b;
}

TEST(ReadData, LeavesBothFormsInTheOutputs) {
  Bytes read = FnTokens(69, {}).End();
  struct Case {
    Bytes item;
    uint8_t kind;
    double num;
    std::string str;
  } cases[] = {
      {RawText("042"), 0, 42, "042"},
      {RawText("abc"), 1, 0, "abc"},
      {RawText(" 1e3 "), 0, 1000, " 1e3 "},
      {RawText("1e"), 1, 0, "1e"},
      {Bytes().U8(7).ENum(2.5), 0, 2.5, "2.5"},
      {Bytes().U8(7).EText("7"), 0, 7, "7"},
      {Bytes().U8(7).EText("x7"), 1, 0, "x7"},
  };
  for (const Case& c : cases) {
    Value v = ReadDataOnce(c.item, read);
    EXPECT_EQ(v.kind, c.kind) << c.str;
    EXPECT_EQ(v.num, c.num) << c.str;
    EXPECT_EQ(v.str, c.str) << c.str;
    EXPECT_EQ(rt.dataPointer, 5 + c.item.b.size()) << c.str;
  }
  // At the end of the data block: nothing, and the pointer stays.
  Value v = ReadDataOnce(Bytes(), read);
  EXPECT_EQ(v.kind, 1);
  EXPECT_EQ(v.str, "");
  EXPECT_EQ(rt.dataPointer, 5u);
}

// Two pages: the first readable, the second not.
struct GuardedPages {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char* base = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  GuardedPages() { mprotect(base + page, page, PROT_NONE); }
  ~GuardedPages() { munmap(base, 2 * page); }
};

TEST(MemoryReads, StopAtUnreadableMemoryWithTheAccessViolation) {
  GuardedPages g;
  char* end = g.base + g.page;
  std::memcpy(end - 4, "abc", 4);  // a text ending just before the page
  std::string s;
  ReadTextAt(reinterpret_cast<uintptr_t>(end - 4), s);
  EXPECT_EQ(s, "abc");
  std::memset(end - 3000, 'x', 3000);  // no terminator before the page
  try {
    ReadTextAt(reinterpret_cast<uintptr_t>(end - 3000), s);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::AccessViolation);
  }
  EXPECT_TRUE(MemoryEqual(reinterpret_cast<uintptr_t>(end - 8), reinterpret_cast<uintptr_t>(end - 8), 8));
  EXPECT_TRUE(MemoryEqual(reinterpret_cast<uintptr_t>(end), 0, 0));
  EXPECT_THROW(MemoryEqual(reinterpret_cast<uintptr_t>(end - 8), reinterpret_cast<uintptr_t>(end - 16), 9),
               RuntimeError);
}

TEST(HostBuild, WindowsFunctionsRaiseNamingThemselves) {
  for (int code : {7, 38, 39, 45, 50, 68}) {
    try {
      Load(FnTokens(code, code == 45 ? std::initializer_list<Bytes>{N(0)} : std::initializer_list<Bytes>{}).End());
      double n;
      std::string s;
      ExpressionEvaluator(n, s);
      ADD_FAILURE() << "code " << code << " raised nothing";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Unsupported) << code;
      EXPECT_NE(e.message().find("Fn"), std::string::npos) << e.message();
    }
  }
  EXPECT_EQ(CallError(48, {T("t"), T("c"), N(0)}), ErrorKind::Unsupported);
  EXPECT_EQ(CallError(49, {T("t"), N(0), N(0), N(0)}), ErrorKind::Unsupported);
}

}  // namespace
}  // namespace tailrun::test
