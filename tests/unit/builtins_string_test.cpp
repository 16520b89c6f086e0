// String built-ins: the clamping text operations directly, then every
// function through the evaluator.
#include <gtest/gtest.h>

#include "builtins_test_util.h"
#include "expr/text_ops.h"
#include "expr/text_search.h"

namespace tailrun::test {
namespace {

// Each value is the function code that FnTokens writes after token 6. Names without a value count
// on from the one before, so RightPart is 3, Find is 19 and FindLast is 103; a name inserted
// mid-list would shift its followers. Find, DeletePart and InsertPart also hide the functions of
// the same name in tailrun, which is why the direct calls below are qualified.
enum Code {
  TextToNumber = 0, LeftPart = 2, RightPart, MidPart, CharOf, CodeOf, Length = 14, Upper, Lower,
  TrimLeft, TrimRight, Find, RepeatChar = 33, Spaces, Hex = 42, DeletePart = 63, InsertPart,
  Overwrite, Binary = 73, ConvertBase, Field = 95, CountOccurrences = 98, ReplaceAll = 100,
  Reverse = 102, FindLast,
};

TEST(BuiltinString, CopyDeleteInsertClamp) {
  struct CopyCase { int64_t start, count; const char* want; };
  // A start below 1 moves to 1 without shortening the count: start -5 with count 3 still gives
  // "hel", not "".
  const CopyCase copies[] = {
      {1, 2, "he"}, {0, 2, "he"}, {-5, 3, "hel"}, {5, 1, "o"}, {6, 1, ""}, {2, 0, ""},
      {2, -1, ""}, {3, 99, "llo"}, {1, 5, "hello"},
  };
  for (const CopyCase& c : copies)
    EXPECT_EQ(tailrun::CopyPart("hello", c.start, c.count), c.want) << c.start << "," << c.count;
  EXPECT_EQ(tailrun::CopyPart("", 1, 1), "");

  struct DeleteCase { int64_t start, count; const char* want; };
  // Unlike copying, a start of 0 is not moved to 1: nothing is deleted. Only a count running past
  // the end is cut.
  const DeleteCase deletes[] = {
      {2, 2, "hlo"}, {0, 2, "hello"}, {6, 1, "hello"}, {4, 99, "hel"}, {2, 0, "hello"}, {1, 5, ""},
  };
  for (const DeleteCase& c : deletes) {
    // DeletePart and InsertPart edit the string in place, so each case needs a fresh copy.
    std::string s = "hello";
    tailrun::DeletePart(s, c.start, c.count);
    EXPECT_EQ(s, c.want) << c.start << "," << c.count;
  }

  struct InsertCase { int64_t index; const char* want; };
  // The index is held between 1 and length + 1: 5 puts the text before the final "o", while 6 and
  // 99 both append.
  const InsertCase inserts[] = {{0, "XYhello"}, {1, "XYhello"}, {3, "heXYllo"}, {5, "hellXYo"}, {6, "helloXY"}, {99, "helloXY"}};
  for (const InsertCase& c : inserts) {
    std::string s = "hello";
    tailrun::InsertPart("XY", s, c.index);
    EXPECT_EQ(s, c.want) << c.index;
  }

  // The direct function takes the searched-for text first, the reverse of the built-in's
  // two-argument form. Positions count from 1, which leaves 0 free to mean "not found".
  EXPECT_EQ(tailrun::Find("l", "hello"), 3);
  EXPECT_EQ(tailrun::Find("", "hello"), 0);
  EXPECT_EQ(tailrun::Find("lo!", "hello"), 0);
}

TEST(BuiltinString, TextToNumber) {
  EXPECT_EQ(CallNum(TextToNumber, {T("  12.5abc")}), 12.5);
  EXPECT_EQ(CallNum(TextToNumber, {T("")}), 0);
  EXPECT_EQ(CallNum(TextToNumber, {N(42)}), 0);  // a number argument reads as ""
  // Trailing letters merely end the number, as in "12.5abc", but an exponent mark with no digits
  // after it raises an error.
  EXPECT_EQ(CallError(TextToNumber, {T("1e")}), ErrorKind::Convert);
}

TEST(BuiltinString, LeftRightMid) {
  EXPECT_EQ(CallStr(LeftPart, {T("hello"), N(0)}), "");
  EXPECT_EQ(CallStr(LeftPart, {T("hello"), N(9)}), "hello");
  EXPECT_EQ(CallStr(LeftPart, {T("hello"), N(2.5)}), "he");  // ties to even
  EXPECT_EQ(CallStr(LeftPart, {T("hello"), N(2.6)}), "hel");
  EXPECT_EQ(CallStr(RightPart, {T("hello"), N(2)}), "lo");
  EXPECT_EQ(CallStr(RightPart, {T("hello"), N(9)}), "hello");
  EXPECT_EQ(CallStr(RightPart, {T("hello"), N(0)}), "");
  EXPECT_EQ(CallStr(RightPart, {T("hello"), N(-1)}), "");
  EXPECT_EQ(CallStr(MidPart, {T("hello"), N(0), N(2)}), "he");
  EXPECT_EQ(CallStr(MidPart, {T("hello"), N(2), N(3)}), "ell");
  EXPECT_EQ(CallStr(MidPart, {T("hello"), N(4), N(99)}), "lo");
  EXPECT_EQ(CallStr(MidPart, {T("hello"), N(6), N(1)}), "");
  EXPECT_EQ(CallStr(MidPart, {N(5), N(1), N(1)}), "");  // a number where a string is expected
  // The count must fit a signed 32-bit integer before any clamping happens, so 3e9 raises an error
  // where 9 simply takes the whole text.
  EXPECT_EQ(CallError(LeftPart, {T("hello"), N(3e9)}), ErrorKind::InvalidOp);
}

TEST(BuiltinString, CharactersAndCodes) {
  EXPECT_EQ(CallStr(CharOf, {N(65)}), "A");
  EXPECT_EQ(CallStr(CharOf, {N(321)}), "A");   // low 8 bits
  // -191 + 256 = 65, so negative codes wrap to a byte just as 321 - 256 does.
  EXPECT_EQ(CallStr(CharOf, {N(-191)}), "A");
  // Code 0 yields a one-byte string, not an empty one. The expected value is built with an
  // explicit length because a plain literal would end at the zero byte.
  EXPECT_EQ(CallStr(CharOf, {N(0)}), std::string(1, '\0'));
  EXPECT_EQ(CallNum(CodeOf, {T("Abc")}), 65);
  // Bytes read as unsigned: a signed char would give -1 here.
  EXPECT_EQ(CallNum(CodeOf, {T("\xFF")}), 255);
  EXPECT_EQ(CallNum(CodeOf, {T("")}), 0);
  EXPECT_EQ(CallNum(Length, {T("hello")}), 5);
  EXPECT_EQ(CallNum(Length, {T(std::string("a\0b", 3))}), 3);
  EXPECT_EQ(CallNum(Length, {N(123)}), 0);
}

TEST(BuiltinString, CaseMapsAndTrimsWorkOnBytes) {
  // The characters @ [ ` { sit directly beside the ranges A-Z and a-z in ASCII, so a range test
  // that is off by one would change them. Bytes above 127 stay as they are.
  EXPECT_EQ(CallStr(Upper, {T("abz\xE4@[`{AZ")}), "ABZ\xE4@[`{AZ");
  EXPECT_EQ(CallStr(Lower, {T("ABZ\xC4@[`{az")}), "abz\xC4@[`{az");
  EXPECT_EQ(CallStr(TrimLeft, {T("  a b  ")}), "a b  ");
  EXPECT_EQ(CallStr(TrimRight, {T("  a b  ")}), "  a b");
  EXPECT_EQ(CallStr(TrimLeft, {T("\t x")}), "\t x");  // only byte 32
  EXPECT_EQ(CallStr(TrimRight, {T("x \t")}), "x \t");
  EXPECT_EQ(CallStr(TrimLeft, {T("   ")}), "");
  EXPECT_EQ(CallStr(TrimRight, {T("   ")}), "");
  EXPECT_EQ(CallStr(Reverse, {T("abc")}), "cba");
  EXPECT_EQ(CallStr(Reverse, {T("")}), "");
}

// Found positions count from the beginning of the text, not from the start position. With start
// 2.5 the search covers "ello", finds "l" at 2 and returns 2 + 2.5 - 1 = 3.5.
TEST(BuiltinString, FindBothForms) {
  // Two-argument form: the third expression is a numeric placeholder.
  EXPECT_EQ(CallNum(Find, {T("hello"), T("l"), N(0)}), 3);
  EXPECT_EQ(CallNum(Find, {T("hello"), T("lo"), N(0)}), 4);
  EXPECT_EQ(CallNum(Find, {T("hello"), T("x"), N(0)}), 0);
  EXPECT_EQ(CallNum(Find, {T("hello"), T(""), N(0)}), 0);
  // Three-argument form: start, text, searched-for.
  EXPECT_EQ(CallNum(Find, {N(4), T("hello"), T("l")}), 4);
  // Start 0 acts as 1; adding a plain 0 would give 0 + 1 - 1 = 0, which means "not found".
  EXPECT_EQ(CallNum(Find, {N(0), T("hello"), T("h")}), 1);
  EXPECT_EQ(CallNum(Find, {N(1), T("hello"), T("h")}), 1);
  EXPECT_EQ(CallNum(Find, {N(2), T("hello"), T("h")}), 0);
  EXPECT_EQ(CallNum(Find, {N(6), T("hello"), T("l")}), 0);
  EXPECT_EQ(CallNum(Find, {N(2), T("abcabc"), T("a")}), 4);
  // The start itself, not its rounding, is added to the found position.
  EXPECT_EQ(CallNum(Find, {N(2.5), T("hello"), T("l")}), 3.5);
}

TEST(BuiltinString, FindLastBothForms) {
  EXPECT_EQ(CallNum(FindLast, {T("hello"), T("l"), N(0)}), 4);
  // Matches may overlap here: the last "aa" in "aaa" begins at 2, although CountOccurrences finds
  // only one.
  EXPECT_EQ(CallNum(FindLast, {T("aaa"), T("aa"), N(0)}), 2);
  EXPECT_EQ(CallNum(FindLast, {T("abcabc"), T("abc"), N(0)}), 4);
  EXPECT_EQ(CallNum(FindLast, {T("hello"), T(""), N(0)}), 0);
  EXPECT_EQ(CallNum(FindLast, {T("hi"), T("hii"), N(0)}), 0);
  EXPECT_EQ(CallNum(FindLast, {T("hello"), T("x"), N(0)}), 0);
  // With a start position only the first n characters are searched.
  EXPECT_EQ(CallNum(FindLast, {N(3), T("hello"), T("l")}), 3);
  EXPECT_EQ(CallNum(FindLast, {N(2), T("hello"), T("l")}), 0);
  EXPECT_EQ(CallNum(FindLast, {N(99), T("hello"), T("l")}), 4);
  // The whole match must lie within the first n characters. "llo" begins at 3, but "hell" does not
  // contain all of it.
  EXPECT_EQ(CallNum(FindLast, {N(4), T("hello"), T("llo")}), 0);
  EXPECT_EQ(CallNum(FindLast, {N(0), T("hello"), T("h")}), 1);  // 0 counts as 1
}

TEST(BuiltinString, CountAndReplace) {
  // The scan resumes after the end of each match, so "aaaa" holds two "aa" and not three.
  EXPECT_EQ(CallNum(CountOccurrences, {T("aaaa"), T("aa")}), 2);
  EXPECT_EQ(CallNum(CountOccurrences, {T("aaa"), T("aa")}), 1);
  EXPECT_EQ(CallNum(CountOccurrences, {T("abcabc"), T("bc")}), 2);
  EXPECT_EQ(CallNum(CountOccurrences, {T("abc"), T("")}), 0);
  EXPECT_EQ(CallNum(CountOccurrences, {T(""), T("a")}), 0);
  EXPECT_EQ(CallStr(ReplaceAll, {T("a.b.c"), T("."), T("..")}), "a..b..c");
  EXPECT_EQ(CallStr(ReplaceAll, {T("aaa"), T("a"), T("aa")}), "aaaaaa");  // not rescanned
  EXPECT_EQ(CallStr(ReplaceAll, {T("aaaa"), T("aa"), T("b")}), "bb");
  EXPECT_EQ(CallStr(ReplaceAll, {T("abc"), T("b"), T("")}), "ac");
  // An empty search text matches nothing, here and in CountOccurrences, so the text comes back
  // unchanged.
  EXPECT_EQ(CallStr(ReplaceAll, {T("abc"), T(""), T("x")}), "abc");
}

TEST(BuiltinString, RepeatAndSpaces) {
  // The second argument's kind selects the character: a string supplies its first byte, a number
  // the low 8 bits of its value.
  EXPECT_EQ(CallStr(RepeatChar, {N(3), T("xyz")}), "xxx");
  EXPECT_EQ(CallStr(RepeatChar, {N(3), N(65)}), "AAA");
  EXPECT_EQ(CallStr(RepeatChar, {N(3), N(321)}), "AAA");
  EXPECT_EQ(CallStr(RepeatChar, {N(0), T("x")}), "");
  EXPECT_EQ(CallStr(RepeatChar, {N(-2), N(65)}), "");
  EXPECT_EQ(CallStr(RepeatChar, {N(2.5), T("x")}), "xx");
  // 32767 is the largest signed 16-bit count. 32768 wraps to -32768 and gives "" like any negative
  // count. The 2048-byte limit applies to the numeric form, as this string form returns all 32767
  // bytes.
  EXPECT_EQ(CallStr(RepeatChar, {N(32767), T("x")}).size(), 32767u);
  EXPECT_EQ(CallStr(RepeatChar, {N(32768), T("x")}), "");   // the count is 16-bit
  EXPECT_EQ(CallStr(RepeatChar, {N(5000), N(66)}), std::string(2048, 'B'));  // one 2048-byte buffer
  EXPECT_EQ(CallStr(Spaces, {N(3)}), "   ");
  EXPECT_EQ(CallStr(Spaces, {N(2.9)}), "  ");  // Trunc, not Round
  EXPECT_EQ(CallStr(Spaces, {N(-1)}), "");
}

TEST(BuiltinString, DeleteInsertOverwrite) {
  EXPECT_EQ(CallStr(DeletePart, {T("hello"), N(2), N(2)}), "hlo");
  EXPECT_EQ(CallStr(DeletePart, {T("hello"), N(0), N(2)}), "hello");
  EXPECT_EQ(CallStr(DeletePart, {T("hello"), N(4), N(99)}), "hel");
  EXPECT_EQ(CallStr(InsertPart, {T("XY"), T("hello"), N(0)}), "XYhello");
  EXPECT_EQ(CallStr(InsertPart, {T("XY"), T("hello"), N(99)}), "helloXY");
  EXPECT_EQ(CallStr(InsertPart, {T("XY"), T("hello"), N(3)}), "heXYllo");
  // The result equals deleting as many characters as the new text has, then inserting it: "hello"
  // loses "el" to become "hlo", and "XY" goes in at 2.
  EXPECT_EQ(CallStr(Overwrite, {T("hello"), T("XY"), N(2)}), "hXYlo");
  EXPECT_EQ(CallStr(Overwrite, {T("hello"), T("XY"), N(5)}), "hellXY");
  // Past the end there is nothing to delete and the insert position is clamped, so the text is
  // appended.
  EXPECT_EQ(CallStr(Overwrite, {T("hello"), T("XY"), N(9)}), "helloXY");
  EXPECT_EQ(CallStr(Overwrite, {T("hello"), T("XY"), N(0)}), "XYhello");  // nothing deleted before 1
}

TEST(BuiltinString, Field) {
  EXPECT_EQ(CallStr(Field, {T("a,b,c"), T(","), N(1)}), "a");
  EXPECT_EQ(CallStr(Field, {T("a,b,c"), T(","), N(2)}), "b");
  EXPECT_EQ(CallStr(Field, {T("a,b,c"), T(","), N(3)}), "c");
  EXPECT_EQ(CallStr(Field, {T("a,b,c"), T(","), N(4)}), "");
  // Adjacent separators enclose an empty field that still counts, which keeps "c" as field 3.
  EXPECT_EQ(CallStr(Field, {T("a,,c"), T(","), N(2)}), "");
  EXPECT_EQ(CallStr(Field, {T("a,,c"), T(","), N(3)}), "c");
  EXPECT_EQ(CallStr(Field, {T("a,b,c"), T(","), N(0)}), "");
  EXPECT_EQ(CallStr(Field, {T("a::bb::c"), T("::"), N(2)}), "bb");
  EXPECT_EQ(CallStr(Field, {T("a::bb::c"), T("::"), N(3)}), "c");
  // With an empty separator the whole text is field 1 and there are no others.
  EXPECT_EQ(CallStr(Field, {T("abc"), T(""), N(1)}), "abc");
  EXPECT_EQ(CallStr(Field, {T("abc"), T(""), N(2)}), "");
  EXPECT_EQ(CallStr(Field, {T(",x"), T(","), N(1)}), "");
  EXPECT_EQ(CallStr(Field, {T("a,b,c"), T(","), N(2.5)}), "b");
}

TEST(BuiltinString, HexBinaryConvertBase) {
  // Hex always shows eight digits of the 32-bit two's complement value, whereas Binary has no
  // padding and turns 0 into "".
  EXPECT_EQ(CallStr(Hex, {N(255)}), "000000FF");
  EXPECT_EQ(CallStr(Hex, {N(-1)}), "FFFFFFFF");
  EXPECT_EQ(CallStr(Hex, {N(0)}), "00000000");
  EXPECT_EQ(CallStr(Hex, {N(2147483647)}), "7FFFFFFF");
  EXPECT_EQ(CallStr(Hex, {N(-2147483648.0)}), "80000000");
  EXPECT_EQ(CallStr(Hex, {N(10.5)}), "0000000A");
  EXPECT_EQ(CallStr(Binary, {N(5)}), "101");
  EXPECT_EQ(CallStr(Binary, {N(0)}), "");
  EXPECT_EQ(CallStr(Binary, {N(255)}), "11111111");
  EXPECT_EQ(CallStr(ConvertBase, {T("FF"), N(16), N(10)}), "255");
  EXPECT_EQ(CallStr(ConvertBase, {T("0"), N(10), N(2)}), "");
  EXPECT_EQ(CallStr(ConvertBase, {T("255"), N(10), N(16)}), "FF");
  EXPECT_EQ(CallStr(ConvertBase, {T("Z"), N(36), N(10)}), "35");
  EXPECT_EQ(CallStr(ConvertBase, {T("777"), N(8), N(2)}), "111111111");
  // Digits are not checked: lower case counts from 42, bytes below "0" wrap.
  EXPECT_EQ(CallStr(ConvertBase, {T("ff"), N(16), N(10)}), "799");
  // A digit's value is computed in a byte: "-" is 45, and 45 - 48 wraps to 253, so the result is
  // 253 * 10 + 1 = 2531. Likewise "f" is 102 - 55 = 47, and 47 * 16 + 47 = 799.
  EXPECT_EQ(CallStr(ConvertBase, {T("-1"), N(10), N(10)}), "2531");
  EXPECT_EQ(CallStr(Binary, {N(-1)}), "100111100011");  // "-1" read as 2531
  // A target base of 0 raises the integer division error, a different kind from the ZeroDivide
  // that Ln(0) raises.
  EXPECT_EQ(CallError(ConvertBase, {T("10"), N(10), N(0)}), ErrorKind::IntZeroDivide);
}

TEST(BuiltinString, ResultJoinsTheEnclosingExpression) {
  // "<" + left_part("hello", 2) + ">" : one string pushed per call.
  Bytes b = Bytes().Text("<").Raw(FnTokens(LeftPart, {T("hello"), N(2)})).Op(54).Text(">").Op(54).End();
  // Token 54 joins strings as it adds numbers. If the call pushed nothing, or more than one value,
  // the joins would pair the wrong operands.
  Value v = EvalAll(b);
  EXPECT_EQ(v.kind, 1);
  EXPECT_EQ(v.str, "<he>");
  // length(upper("abc")) + 1
  b = Bytes().Raw(FnTokens(Length, {FnArg(Upper, {T("abc")})})).Num(1).Op(54).End();
  v = EvalAll(b);
  EXPECT_EQ(v.kind, 0);
  EXPECT_EQ(v.num, 4);
}

}  // namespace
}  // namespace tailrun::test

// The search under find, find-count and replace-all gives std::string::find's
// answers: texts of a small alphabet (many partial matches) around the
// 16-byte blocks it scans, every start, needles of 0..5 bytes.
TEST(TextSearch, AgreesWithStdFind) {
  // The fixed seed makes every run test the same texts, so a failure can be repeated.
  uint32_t seed = 12345;
  // The comma expression advances the seed, then returns bits 16 to 30; the low bits of such a
  // generator repeat after short periods.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 3000; ++round) {
    std::string hay(next() % 70, 'a'), needle(next() % 6, 'a');
    for (char& c : hay) c = static_cast<char>('a' + next() % 3);
    for (char& c : needle) c = static_cast<char>('a' + next() % 3);
    // Every seventh round ends both strings with a byte that occurs nowhere else, so a match can
    // only lie at the very end of the text. The check for an empty text is needed because back()
    // requires at least one character.
    if (round % 7 == 0 && !hay.empty()) hay.back() = '\xFF', needle = needle + '\xFF';
    // The range includes the end of the text, where an empty needle still matches, and one
    // position beyond, where std::string::find returns npos.
    for (size_t from = 0; from <= hay.size() + 1; ++from)
      ASSERT_EQ(tailrun::FindBytes(hay, needle, from), hay.find(needle, from))
          << "'" << hay << "' '" << needle << "' from " << from;
  }
}
