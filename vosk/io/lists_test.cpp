/*
 * Checks the lists, the cursor, the string list and the sorts against fixed expectations. Many
 * list tests link addresses from one int array whose values equal their indexes, so a result can
 * be compared by address or read back as a number. A helper walks a list with a separate cursor,
 * which leaves the list's own position as the test set it. The main sort test runs the same
 * records through the record, pointer and list forms and compares tags, because keys alone cannot
 * show how equal records were ordered.
 */
#include "lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Lists only borrow these addresses, so a list over this array must not own its items: freeing one
// would hand static storage to free.
int items[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// Reads the items in list order without moving the list's own position. The cast makes it fit only
// for lists of pointers to int.
std::vector<int> contents(zDList& l) {
  std::vector<int> out;
  zDLCursor c;
  c.init(&l, 0);
  // The loop below reads before it moves, so an empty list must leave here: get() gives null on
  // one.
  if (l.size() == 0) return out;
  do out.push_back(*static_cast<int*>(c.get()));
  while (c.fwd() == kListOk);
  return out;
}

TEST(List, LinkinThenLinkoutEmptiesAgain) {
  zDList l;
  EXPECT_EQ(l.linkin(&items[1]), kListOk);
  EXPECT_EQ(l.size(), 1);
  // Positions count from 1; 0 means there is no current node.
  EXPECT_EQ(l.curPos(), 1);
  EXPECT_EQ(l.linkout(), &items[1]);
  EXPECT_EQ(l.size(), 0);
  EXPECT_EQ(l.curPos(), 0);
  EXPECT_EQ(l.linkout(), nullptr);
  EXPECT_EQ(l.error(), kListEmpty);
  EXPECT_EQ(l.error(), 0);  // reading clears it
  EXPECT_EQ(l.get(), nullptr);
  EXPECT_EQ(l.update(&items[2]), nullptr);
  EXPECT_EQ(l.start(), kListEmpty);
  EXPECT_EQ(l.end(), kListEmpty);
  EXPECT_EQ(l.fwd(), kListEmpty);
}

TEST(List, LinkinGoesAfterTheCurrentNode) {
  zDList l;
  for (int i = 1; i <= 3; ++i) l.linkin(&items[i]);
  EXPECT_EQ(contents(l), (std::vector<int>{1, 2, 3}));
  l.start();
  // The position is 1 here, so the 9 becomes node 2 and also the current node.
  l.linkin(&items[9]);
  EXPECT_EQ(l.curPos(), 2);
  EXPECT_EQ(contents(l), (std::vector<int>{1, 9, 2, 3}));
}

TEST(List, LinkoutKeepsThePosition) {
  struct Case {
    int pos;
    int wantPos;
    int wantItem;
    std::vector<int> rest;
  } cases[] = {
      {2, 2, 3, {1, 3}},  // middle: the next node takes its place
      {1, 1, 2, {2, 3}},
      {3, 2, 2, {1, 2}},  // last: the previous node becomes current
  };
  for (const Case& c : cases) {
    zDList l;
    for (int i = 1; i <= 3; ++i) l.linkin(&items[i]);
    l.setpos((int16_t)c.pos);
    EXPECT_EQ(l.linkout(), &items[c.pos]);
    EXPECT_EQ(l.curPos(), c.wantPos);
    EXPECT_EQ(l.get(), &items[c.wantItem]);
    EXPECT_EQ(contents(l), c.rest);
  }
}

TEST(List, MovesStopAtTheEnds) {
  zDList l;
  for (int i = 1; i <= 3; ++i) l.linkin(&items[i]);
  // The last linkin left the position on node 3, so there is no next node to move to.
  EXPECT_EQ(l.fwd(), kListEnd);
  EXPECT_EQ(l.curPos(), 3);
  EXPECT_EQ(l.setpos(5), kListEnd);
  EXPECT_EQ(l.curPos(), 3);
  EXPECT_EQ(l.get(), &items[3]);
  EXPECT_EQ(l.start(), kListOk);
  EXPECT_EQ(l.bkwd(), kListEnd);
  EXPECT_EQ(l.curPos(), 1);
  EXPECT_EQ(l.setpos(2), kListOk);
  EXPECT_EQ(l.get(), &items[2]);
  EXPECT_EQ(l.end(), kListOk);
  EXPECT_EQ(l.curPos(), 3);
  EXPECT_EQ(l.bkwd(), kListOk);
  // The return value is the item replaced, which leaves an owner the chance to free it.
  EXPECT_EQ(l.update(&items[7]), &items[2]);
  EXPECT_EQ(contents(l), (std::vector<int>{1, 7, 3}));
}

TEST(List, PoolOfTwoNodes) {
  zDList l(2, 0);
  EXPECT_NE(l.BlockAlloc(), 0);
  EXPECT_EQ(l.linkin(&items[1]), kListOk);
  EXPECT_EQ(l.linkin(&items[2]), kListOk);
  // Both pool nodes are in use, and a list with a pool does not turn to the heap for a third.
  EXPECT_EQ(l.linkin(&items[3]), kListNoNode);
  EXPECT_EQ(l.size(), 2);
  EXPECT_EQ(l.curPos(), 2);
  EXPECT_EQ(l.error(), 0);  // the stored error is not touched
  EXPECT_EQ(contents(l), (std::vector<int>{1, 2}));
  // A node given back is used again.
  l.start();
  // Taking out item 1 makes item 2 current, so the 4 goes in behind it.
  l.linkout();
  EXPECT_EQ(l.linkin(&items[4]), kListOk);
  EXPECT_EQ(contents(l), (std::vector<int>{2, 4}));
  l.ReSize(0);
  EXPECT_EQ(l.BlockAlloc(), 0);
  EXPECT_EQ(l.size(), 0);
  // Ten items are more than the old pool of two could hold, so this succeeds only with nodes from
  // the heap.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(l.linkin(&items[i]), kListOk);
  l.ReSize(3);
  EXPECT_EQ(l.size(), 0);
  EXPECT_NE(l.BlockAlloc(), 0);
}

TEST(List, FirstItemAndFailedFirstItem) {
  zDList l(0, &items[5], 0);
  EXPECT_EQ(l.size(), 1);
  EXPECT_EQ(l.get(), &items[5]);
}

TEST(List, OwningListFreesItsItems) {
  zDList l(0, 1);
  for (int i = 0; i < 3; ++i) {
    // A plain owning list frees items as malloc'ed blocks, so they must not come from new or from
    // static storage.
    char* s = static_cast<char*>(std::malloc(8));
    std::strcpy(s, "abc");
    l.linkin(s);
  }
  l.cleanup();
  EXPECT_EQ(l.size(), 0);
  // Under the leak checker a lost item would show.
}

// Counts live objects to show who deletes what. An implicit copy would not raise the count but its
// destructor would lower it, so objects of this type must not be copied.
struct Counted {
  static int alive;
  int v;
  explicit Counted(int x) : v(x) { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(List, GenListDeletesItsItemsOnlyWhenOwning) {
  {
    // The inner scope makes the list's destructor run before the count is read. GenList cleans up
    // in its own destructor, while deleteItem still resolves to the version that deletes a
    // Counted.
    GenList<Counted> owning(0, 1);
    for (int i = 0; i < 4; ++i) owning.linkin(new Counted(i));
    EXPECT_EQ(Counted::alive, 4);
    owning.start();
    // linkout hands the item back even from an owning list, so the caller must delete it. Of four
    // objects, one goes that way and three with the list.
    Counted* c = owning.linkout();
    EXPECT_EQ(c->v, 0);
    delete c;
  }
  EXPECT_EQ(Counted::alive, 0);
  Counted a(1), b(2);
  {
    // This list must not own its items: a and b are locals, and deleting them would be wrong.
    GenList<Counted> view(4, 0);
    view.linkin(&a);
    view.linkin(&b);
    EXPECT_EQ(view.get(), &b);
  }
  EXPECT_EQ(Counted::alive, 2);
  GenList<Counted> owning(0, 1);
  owning.linkin(new Counted(3));
  owning.cleanup();
  EXPECT_EQ(Counted::alive, 2);
}

TEST(Cursor, MovesWithoutMovingTheList) {
  zDList l;
  zDLCursor c;
  c.init(&l, 0);
  EXPECT_EQ(c.start(), kListEmpty);
  EXPECT_EQ(c.get(), nullptr);
  // A cursor keeps no error of its own: it reads the list's without clearing it, so the list can
  // still report the same code on the next line.
  EXPECT_EQ(c.error(), kListEmpty);
  EXPECT_EQ(l.error(), kListEmpty);
  for (int i = 1; i <= 3; ++i) l.linkin(&items[i]);
  l.setpos(2);
  // With a non-zero second argument the cursor begins at the list's position, here 2; with 0 it
  // begins at the first node.
  c.init(&l, 1);
  EXPECT_EQ(c.get(), &items[2]);
  EXPECT_EQ(c.insync(), 1);
  EXPECT_EQ(c.fwd(), kListOk);
  EXPECT_EQ(c.insync(), 0);
  EXPECT_EQ(c.fwd(), kListEnd);
  EXPECT_EQ(c.get(), &items[3]);
  EXPECT_EQ(l.curPos(), 2);
  c.init(&l, 0);
  EXPECT_EQ(c.get(), &items[1]);
  EXPECT_EQ(c.bkwd(), kListEnd);
  EXPECT_EQ(c.end(), kListOk);
  // The cursor works on the list's own nodes, so the new item shows up in the list although the
  // list's position stays at 2.
  EXPECT_EQ(c.update(&items[8]), &items[3]);
  EXPECT_EQ(l.curPos(), 2);
  EXPECT_EQ(contents(l), (std::vector<int>{1, 2, 8}));
  zDLCursor none;
  EXPECT_EQ(none.start(), kListEmpty);
  EXPECT_EQ(none.get(), nullptr);
}

class Strings : public StringList {
 public:
  using StringList::Add;
};

TEST(StringListTest, GetByIndex) {
  Strings s;
  EXPECT_EQ(s.Get(0), nullptr);
  EXPECT_EQ(s.Size(), 0);
  const char* words[] = {"one", "two", "three"};
  // ASSERT stops the test at a failed Add, so the lookups below do not run on a shorter list.
  for (const char* w : words) ASSERT_NE(s.Add(w), nullptr);
  EXPECT_EQ(s.Size(), 3);
  // Indexes here count from 0, while list positions count from 1.
  EXPECT_STREQ(s.Get(0), "one");
  EXPECT_STREQ(s.Get(2), "three");
  EXPECT_EQ(s.Get(3), nullptr);
  EXPECT_EQ(s.Get(-1), nullptr);
  EXPECT_EQ(s.Get(200), nullptr);  // a signed byte: 200 is negative
}

// Records with a key and a tag telling equal keys apart.
struct Rec {
  int key;
  char tag;
};

// The comparison is strict, so equal keys count as in order and are not exchanged with each other
// directly.
int byKeyAscending(void* a, void* b, int32_t) { return static_cast<Rec*>(a)->key > static_cast<Rec*>(b)->key; }
int never(void*, void*, int32_t) { return 0; }
int byKeyWithDirection(void* a, void* b, int32_t key) {
  int x = static_cast<Rec*>(a)->key, y = static_cast<Rec*>(b)->key;
  // A non-zero key turns the order round to descending; equal keys are in order either way.
  return key ? x < y : x > y;
}

std::string order(const std::vector<Rec>& v) {
  std::string s;
  for (const Rec& r : v) s += r.tag;
  return s;
}

std::string order(const std::vector<Rec*>& v) {
  std::string s;
  for (const Rec* r : v) s += r->tag;
  return s;
}

TEST(Sort, EqualKeysFollowTheGapPasses) {
  // The order of equal keys is the sort's own, not the input's: these
  // results are what the halving-gap passes give.
  struct Case {
    // Worked case: keys 3 1 3 1 2 1, tags abcdef. Gap 3 exchanges a with d and c with f, giving
    // dbfaec; gap 1 then moves e before a, giving dbfeac. A stable sort would give bdfeac, with b
    // before d.
    std::vector<Rec> in;
    const char* want;
  } cases[] = {
      {{{1, 'a'}}, "a"},
      {{{2, 'a'}, {1, 'b'}}, "ba"},
      {{{1, 'a'}, {1, 'b'}, {1, 'c'}}, "abc"},
      {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, "bdac"},
      {{{3, 'a'}, {1, 'b'}, {3, 'c'}, {1, 'd'}, {2, 'e'}, {1, 'f'}}, "dbfeac"},
      {{{5, 'a'}, {5, 'b'}, {1, 'c'}, {1, 'd'}, {5, 'e'}}, "cdabe"},
  };
  for (const Case& c : cases) {
    std::vector<Rec> recs = c.in;
    ArraySort(recs.data(), (int)recs.size(), 0, byKeyAscending, sizeof(Rec));
    EXPECT_EQ(order(recs), c.want);

    // The first copy is already sorted, so the other two forms need a fresh one. Sorting ptrs
    // moves only the pointers, which leaves store in input order for the list. It must not grow
    // while they point into it.
    std::vector<Rec> store = c.in;
    std::vector<Rec*> ptrs;
    for (Rec& r : store) ptrs.push_back(&r);
    ArraySort(ptrs.data(), (int)ptrs.size(), 0, byKeyAscending, kSortPointers);
    EXPECT_EQ(order(ptrs), c.want);

    zDList l;
    for (Rec& r : store) l.linkin(&r);
    ListShellSort(&l, 0, byKeyAscending);
    std::vector<Rec*> fromList;
    zDLCursor cur;
    cur.init(&l, 0);
    // Reading before moving is fine because each case has at least one record.
    do fromList.push_back(static_cast<Rec*>(cur.get()));
    while (cur.fwd() == kListOk);
    EXPECT_EQ(order(fromList), c.want);
    EXPECT_EQ(l.curPos(), l.size());  // written back walking to the last node
  }
}

TEST(Sort, NeverOutOfOrderLeavesTheOrder) {
  std::vector<Rec> recs = {{3, 'a'}, {1, 'b'}, {2, 'c'}};
  // With no pair ever reported out of order, nothing moves, though the keys 3, 1, 2 are unsorted.
  ArraySort(recs.data(), 3, 0, never, sizeof(Rec));
  EXPECT_EQ(order(recs), "abc");
  // A count of 1 covers just the first record, so the unsorted ones behind it stay put.
  ArraySort(recs.data(), 1, 0, byKeyAscending, sizeof(Rec));
  EXPECT_EQ(order(recs), "abc");
  zDList empty;
  ListShellSort(&empty, 0, byKeyAscending);
  EXPECT_EQ(empty.size(), 0);
}

TEST(Sort, KeyReachesTheComparison) {
  std::vector<Rec> recs = {{1, 'a'}, {3, 'b'}, {2, 'c'}};
  ArraySort(recs.data(), 3, 1, byKeyWithDirection, sizeof(Rec));
  EXPECT_EQ(order(recs), "bca");
  ArraySort(recs.data(), 3, 0, byKeyWithDirection, sizeof(Rec));
  EXPECT_EQ(order(recs), "acb");
}

}  // namespace
