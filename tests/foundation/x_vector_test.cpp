/*
 * Checks XVector, which holds heap pointers and takes a capacity step and an optional compare
 * function. Without a compare function, Insert keeps arrival order and Find matches pointers. With
 * one, Insert keeps the items sorted and Find matches by value. RemoveAt and Remove hand the item
 * back in an owning pointer, DeleteAll destroys what is left, and capacity grows and shrinks by
 * the step.
 */
#include "foundation/x_vector.h"

#include <gtest/gtest.h>

#include "foundation/x_string.h"

namespace {

// Counts destructions so the tests can see who owns what.
struct Tracked {
  Tracked(int v, int* destroyed) : value(v), destroyed_(destroyed) {}
  virtual ~Tracked() { ++*destroyed_; }
  int value;
  int* destroyed_;
};

// The sign of the difference gives the order, which is enough for the small values used here.
int ByValue(const Tracked* a, const Tracked* b) { return a->value - b->value; }

std::string Values(const XVector<Tracked>& v) {
  std::string out;
  for (const Tracked* t : v) out += std::to_string(t->value);
  return out;
}

// Insert without a compare function appends as Append does, and InsertAt past the end appends, so
// 99 lands after 3.
TEST(XVector, UnsortedKeepsInsertionOrderAndFindsByPointer) {
  int destroyed = 0;
  XVector<Tracked> v(2);
  auto* three = new Tracked(3, &destroyed);
  v.Append(new Tracked(1, &destroyed));
  v.Insert(three);
  v.InsertAt(0, new Tracked(9, &destroyed));
  v.InsertAt(99, new Tracked(5, &destroyed));
  EXPECT_EQ(Values(v), "9135");
  EXPECT_EQ(v.Find(three), 2);
  Tracked other(3, &destroyed);
  EXPECT_EQ(v.Find(&other), -1) << "equal value, different pointer";
  EXPECT_EQ(v.At(4), nullptr);
  EXPECT_EQ(v.At(-1), nullptr);
}

// An equal key goes after those already present, so firstTwo stays at index 1 and secondTwo
// follows it. Find goes by value, so a separate probe of 9 is found at index 4.
TEST(XVector, SortedInsertPlacesEqualsAfterEachOtherAndBisects) {
  int destroyed = 0;
  XVector<Tracked> v(4, ByValue);
  auto* firstTwo = new Tracked(2, &destroyed);
  auto* secondTwo = new Tracked(2, &destroyed);
  for (int x : {5, 1}) v.Insert(new Tracked(x, &destroyed));
  v.Insert(firstTwo);
  v.Insert(new Tracked(9, &destroyed));
  v.Insert(secondTwo);
  EXPECT_EQ(Values(v), "12259");
  EXPECT_EQ(v.At(1), firstTwo);
  EXPECT_EQ(v.At(2), secondTwo);
  Tracked probe(9, &destroyed);
  EXPECT_EQ(v.Find(&probe), 4);
  probe.value = 4;
  EXPECT_EQ(v.Find(&probe), -1);
}

// With step 2, five appends grow capacity 2, 4, 6. RemoveAt(0) leaves 4 items, which equals 6 - 2,
// so capacity drops to 4. Three items do not reach 4 - 2, so it stays 4. DeleteAll destroys three
// more, and third is still held, so the count reaches 1 + 3 = 4.
TEST(XVector, RemoveHandsOwnershipBackAndCapacityFollowsTheStep) {
  int destroyed = 0;
  XVector<Tracked> v(2);
  for (int x = 0; x < 5; ++x) v.Append(new Tracked(x, &destroyed));
  EXPECT_EQ(v.Capacity(), 6);
  {
    auto taken = v.RemoveAt(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->value, 0);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(v.RemoveAt(7), nullptr);
  auto third = v.Remove(v.At(2));
  EXPECT_EQ(third->value, 3);
  EXPECT_EQ(Values(v), "124");
  EXPECT_EQ(v.Capacity(), 4) << "shrinks once count falls to capacity - step";
  v.DeleteAll();
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(v.Count(), 0);
  EXPECT_EQ(v.Capacity(), 0);
}

TEST(XVector, SortsStringsWithTheStringCompare) {
  // CompareFn is case-sensitive, so "Zebra" sorts before the lower-case words.
  XVector<XString> v(0, XString::CompareFn);
  for (const char* s : {"pear", "apple", "Zebra", "fig"}) v.Insert(new XString(s));
  XString joined;
  for (const XString* s : v) joined += *s + ",";
  EXPECT_EQ(joined, "Zebra,apple,fig,pear,");
  const XString probe("fig");
  EXPECT_EQ(v.Find(&probe), 2);
}

}  // namespace
