// Lists and sorting: the circular doubly linked list every module builds its
// lists on, a second cursor over it, typed and string lists, and the two
// Shell sorts whose order of equal keys standings and draft orders rely on.
#pragma once

#include <cstdint>

struct zDLNode {
  zDLNode* next;
  zDLNode* prev;
  void* item;
};

// Results of the list operations.
enum : int16_t {
  kListOk = 0,
  kListNoNode = 12,  // no node could be had (pool exhausted, heap)
  kListEmpty = 60,
  kListEnd = 61,  // a move would leave the list
};

class zDLCursor;

class zDList {
 public:
  zDList() { init(0, nullptr, 0); }
  zDList(int16_t poolSize, unsigned char owns) { init(poolSize, nullptr, owns); }
  zDList(int16_t poolSize, void* firstItem, unsigned char owns) { init(poolSize, firstItem, owns); }
  virtual ~zDList();
  zDList(const zDList&) = delete;
  zDList& operator=(const zDList&) = delete;

  // Empties the list; with n nodes it has a pool of n (kept when n is the
  // pool size it has), with 0 its nodes come from the heap.
  void ReSize(int16_t n);
  int16_t BlockAlloc() const { return pool_ != nullptr; }

  int16_t linkin(void* item);
  void* linkout();
  void* get();
  void* update(void* item);
  int16_t start();
  int16_t end();
  int16_t fwd();
  int16_t bkwd();
  int16_t setpos(int16_t n);
  int16_t curPos() const { return pos_; }
  int16_t size() const { return size_; }
  int16_t error() {
    int16_t e = err_;
    err_ = 0;
    return e;
  }
  unsigned char ownsItems() const { return owns_; }

  // Removes every node from the start, freeing the items when the list owns
  // them; with freePool the node pool goes too.
  void cleanup(int freePool = 0);

 protected:
  void init(int16_t poolSize, void* firstItem, unsigned char owns);
  zDLNode* newNode();
  void deleteNode(zDLNode* node);
  // How an owned item is freed: a plain list's items are malloc'ed blocks.
  virtual void deleteItem(void* item);

  zDLNode* last_;
  zDLNode* cur_;
  int16_t size_;
  int16_t pos_;
  unsigned char owns_;
  unsigned char err_;
  zDLNode* pool_;
  zDLNode* free_;
  int16_t poolSize_;

  friend class zDLCursor;
};

// A second position on a list; it never moves the list's own.
class zDLCursor {
 public:
  zDLCursor() : list_(nullptr), pos_(0), node_(nullptr) {}
  void init(zDList* list, int atCurrent);
  int16_t start();
  int16_t end();
  int16_t fwd();
  int16_t bkwd();
  void* get();
  void* update(void* item);
  int16_t insync() const { return list_ && pos_ == list_->pos_ ? 1 : 0; }
  int16_t error() const { return list_ ? list_->err_ : 0; }
  int16_t curPos() const { return pos_; }

 private:
  zDList* list_;
  int16_t pos_;
  zDLNode* node_;
};

// A list whose items are T pointers. An owning list deletes its items as T
// (through T's own operator delete, so pooled objects go back to their pool).
template <class T>
class GenList : public zDList {
 public:
  GenList() : zDList() {}
  GenList(int16_t poolSize, unsigned char owns) : zDList(poolSize, owns) {}
  GenList(int16_t poolSize, T* firstItem, unsigned char owns) : zDList(poolSize, firstItem, owns) {}
  ~GenList() override { cleanup(1); }

  int16_t linkin(T* item) { return zDList::linkin(item); }
  T* linkout() { return static_cast<T*>(zDList::linkout()); }
  T* get() { return static_cast<T*>(zDList::get()); }
  T* update(T* item) { return static_cast<T*>(zDList::update(item)); }

 protected:
  void deleteItem(void* item) override { delete static_cast<T*>(item); }
};

// An owning list of heap copies of strings.
class StringList {
 public:
  StringList();
  ~StringList();
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;
  int16_t Size() const;
  const char* Get(int index) const;

 protected:
  char* Add(const char* string);
  zDList* list_;
};

// Sorting. compare (a, b, key) is non-zero when a and b are out of order.
using SortCompare = int (*)(void* a, void* b, int32_t key);
// Element size that marks an array of pointers: compare then gets the
// pointers themselves; any other size means records of that many bytes and
// compare gets their addresses.
constexpr int kSortPointers = 4;
void ArraySort(void* array, int count, int32_t key, SortCompare compare, int elementSize);
void ListShellSort(zDList* list, int32_t key, SortCompare compare);
