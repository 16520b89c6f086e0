// The toolkit's memory stream and string list on their own.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/errors.h"
#include "toolkit/streams.h"
#include "toolkit/string_list.h"

namespace tailrun {
namespace {

TEST(TMemoryStream, GapsAreZeroAndNegativePositionsMoveNothing) {
  TMemoryStream s;
  s.SetPosition(5);
  EXPECT_EQ(s.Write("ab", 2), 2);
  EXPECT_EQ(s.Size(), 7);
  uint8_t b[8];
  s.SetPosition(0);
  EXPECT_EQ(s.Read(b, 8), 7);
  EXPECT_EQ(std::memcmp(b, "\0\0\0\0\0ab", 7), 0);
  s.Seek(-10, 1);
  EXPECT_EQ(s.Read(b, 1), 0);
  EXPECT_EQ(s.Write("x", 1), 0);
  s.SetPosition(7);
  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);  // a position past the new end moves to it
  s.SetSize(6);
  s.SetPosition(0);
  EXPECT_EQ(s.Read(b, 8), 6);
  EXPECT_EQ(b[5], 0);
  s.Clear();
  EXPECT_EQ(s.Memory(), nullptr);
  EXPECT_EQ(s.Size(), 0);
}

TEST(TMemoryStream, CopyFromNeedsEnoughSourceBytes) {
  TMemoryStream a, b;
  a.Write("12345", 5);
  a.SetPosition(2);
  EXPECT_EQ(b.CopyFrom(a, 0), 5);  // the whole source, from its start
  a.SetPosition(4);
  EXPECT_THROW(b.CopyFrom(a, 3), RuntimeError);
  EXPECT_EQ(b.CopyFrom(a, -1), 0);
}

TEST(TStringList, SortedListsFindAndRefuse) {
  TStringList l;
  for (const char* s : {"b", "C", "a"}) l.Add(s);
  l.SetSorted(true);
  EXPECT_EQ(l.Get(0), "a");
  EXPECT_EQ(l.Get(2), "C");
  EXPECT_EQ(l.IndexOf("c"), 2);
  EXPECT_EQ(l.Add("B"), 1);  // duplicates ignored: the existing item's index
  EXPECT_EQ(l.Count(), 3);
  // Where list and combo boxes insert into their sorted items: after the
  // equal ones, whatever their case.
  EXPECT_EQ(l.PositionAfterEqual(""), 0);
  EXPECT_EQ(l.PositionAfterEqual("A"), 1);
  EXPECT_EQ(l.PositionAfterEqual("b"), 2);
  EXPECT_EQ(l.PositionAfterEqual("bb"), 2);
  EXPECT_EQ(l.PositionAfterEqual("z"), 3);
  EXPECT_THROW(l.Insert(0, "z"), RuntimeError);
  EXPECT_THROW(l.Put(0, "z"), RuntimeError);
  l.SetDuplicates(dupError);
  EXPECT_THROW(l.Add("A"), RuntimeError);
  EXPECT_THROW(l.Get(3), RuntimeError);
  EXPECT_THROW(l.Delete(-1), RuntimeError);
  l.SetText("x\r\r\ny");
  EXPECT_EQ(l.Count(), 3);  // x, an empty line, y (sorted)
  EXPECT_EQ(l.Text(), "\r\nx\r\ny\r\n");
}

}  // namespace
}  // namespace tailrun
