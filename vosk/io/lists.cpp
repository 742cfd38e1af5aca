/*
 * Implements a doubly linked ring with a current position, separate cursors over it, a list of
 * owned string copies, and sorting for arrays and lists. The ring keeps only last_, so the first
 * node is last_->next, and positions count from 1. Nodes come either from a fixed pool or from the
 * heap, and newNode and deleteNode hide the difference from the linking code. Cursors walk the
 * same nodes without moving the list's own position, which StringList and the in-place sort rely
 * on. ListShellSort normally copies the items out, sorts them with ArraySort and writes them back.
 */
#include "lists.h"

#include <cstdlib>
#include <cstring>
#include <new>

// ---- zDList --------------------------------------------------------------------

void zDList::init(int16_t poolSize, void* firstItem, unsigned char owns) {
  // Nothing is released here, so the list must not hold nodes or a pool yet. The fields have to be
  // cleared before ReSize, whose cleanup would otherwise walk and free stale pointers.
  last_ = cur_ = nullptr;
  size_ = pos_ = 0;
  owns_ = owns;
  err_ = 0;
  pool_ = free_ = nullptr;
  poolSize_ = 0;
  ReSize(poolSize);
  if (firstItem && linkin(firstItem) != kListOk) err_ = kListNoNode;
}

// A derived list has emptied itself by now (its own deleteItem is gone).
zDList::~zDList() { cleanup(1); }

// A pool is a hard limit: when its free list runs out the result is null, with no fallback to the
// heap.
zDLNode* zDList::newNode() {
  if (pool_) {
    zDLNode* n = free_;
    if (n) free_ = n->next;
    return n;
  }
  return new (std::nothrow) zDLNode;
}

void zDList::deleteNode(zDLNode* node) {
  if (!node) return;
  if (pool_) {
    node->next = free_;
    free_ = node;
  } else {
    delete node;
  }
}

void zDList::deleteItem(void* item) { std::free(item); }

void zDList::cleanup(int freePool) {
  while (size_ > 0) {
    // Items go from the front. The item pointer is read first because deleteNode may free the
    // node. cur_ stays stale until the loop ends, so a deleteItem must not use the list's current
    // position.
    zDLNode* first = last_->next;
    void* item = first->item;
    if (first == last_) {
      last_ = nullptr;
    } else {
      last_->next = first->next;
      first->next->prev = last_;
    }
    --size_;
    deleteNode(first);
    if (owns_ && item) deleteItem(item);
  }
  last_ = cur_ = nullptr;
  size_ = pos_ = 0;
  err_ = 0;
  if (freePool) {
    delete[] pool_;
    pool_ = free_ = nullptr;
    poolSize_ = 0;
  }
}

void zDList::ReSize(int16_t n) {
  if (n < 0) n = 0;
  // Resizing always empties the list. A pool of the same size is kept and its free chain rebuilt
  // below; otherwise it is freed, which leaves pool_ null for the new allocation.
  cleanup(n != poolSize_);
  if (n > 0) {
    if (!pool_) {
      pool_ = new (std::nothrow) zDLNode[n];
      if (!pool_) {
        poolSize_ = 0;
        free_ = nullptr;
        return;  // BlockAlloc tells the caller
      }
    }
    poolSize_ = n;
    for (int i = 0; i < n; ++i) pool_[i].next = i + 1 < n ? &pool_[i + 1] : nullptr;
    free_ = &pool_[0];
  }
}

// Inserts after the current node and makes the new one current: with A current in A B C, adding X
// gives A X B C and position 2. On failure the item still belongs to the caller.
int16_t zDList::linkin(void* item) {
  zDLNode* n = newNode();
  if (!n) return kListNoNode;
  n->item = item;
  if (!last_) {
    n->next = n->prev = n;
    last_ = cur_ = n;
    size_ = pos_ = 1;
    return kListOk;
  }
  n->prev = cur_;
  n->next = cur_->next;
  cur_->next->prev = n;
  cur_->next = n;
  if (cur_ == last_) last_ = n;
  cur_ = n;
  ++pos_;
  ++size_;
  return kListOk;
}

// Removes the current node and hands its item to the caller without freeing it, even in an owning
// list. The next node slides into the same position: taking B from A B C leaves C current at 2.
// Taking the last node steps back instead.
void* zDList::linkout() {
  if (!last_) {
    err_ = kListEmpty;
    return nullptr;
  }
  zDLNode* n = cur_;
  void* item = n->item;
  if (size_ == 1) {
    last_ = cur_ = nullptr;
    size_ = pos_ = 0;
  } else {
    n->prev->next = n->next;
    n->next->prev = n->prev;
    if (n == last_) {
      last_ = n->prev;
      cur_ = n->prev;
      --pos_;
    } else {
      cur_ = n->next;
    }
    --size_;
  }
  deleteNode(n);
  return item;
}

void* zDList::get() {
  if (!last_) {
    err_ = kListEmpty;
    return nullptr;
  }
  return cur_->item;
}

// The replaced item is returned, not freed, so the caller has to dispose of it if it is no longer
// wanted.
void* zDList::update(void* item) {
  if (!last_) {
    err_ = kListEmpty;
    return nullptr;
  }
  void* old = cur_->item;
  cur_->item = item;
  return old;
}

int16_t zDList::start() {
  if (!last_) return kListEmpty;
  cur_ = last_->next;
  pos_ = 1;
  return kListOk;
}

int16_t zDList::end() {
  if (!last_) return kListEmpty;
  cur_ = last_;
  pos_ = size_;
  return kListOk;
}

int16_t zDList::fwd() {
  if (!last_) return kListEmpty;
  // The links form a ring, so this test is what stops the walk from wrapping round to the first
  // node.
  if (cur_ == last_) return kListEnd;
  cur_ = cur_->next;
  ++pos_;
  return kListOk;
}

int16_t zDList::bkwd() {
  if (!last_) return kListEmpty;
  if (cur_ == last_->next) return kListEnd;
  cur_ = cur_->prev;
  --pos_;
  return kListOk;
}

// Counts from 1, and anything below 1 also selects the first node. Past the end it returns
// kListEnd and stays on the last node, so setpos(5) on three items leaves position 3.
int16_t zDList::setpos(int16_t n) {
  int16_t r = start();
  if (r != kListOk) return r;
  for (int i = 1; i < n; ++i)
    if ((r = fwd()) != kListOk) return r;
  return kListOk;
}

// ---- zDLCursor ---------------------------------------------------------------------

void zDLCursor::init(zDList* list, int atCurrent) {
  list_ = list;
  node_ = nullptr;
  pos_ = 0;
  if (!list || !list->last_) return;
  if (atCurrent) {
    node_ = list->cur_;
    pos_ = list->pos_;
  } else {
    node_ = list->last_->next;
    pos_ = 1;
  }
}

int16_t zDLCursor::start() {
  if (!list_ || !list_->last_) return kListEmpty;
  node_ = list_->last_->next;
  pos_ = 1;
  return kListOk;
}

int16_t zDLCursor::end() {
  if (!list_ || !list_->last_) return kListEmpty;
  node_ = list_->last_;
  pos_ = list_->size_;
  return kListOk;
}

int16_t zDLCursor::fwd() {
  if (!list_ || !list_->last_) return kListEmpty;
  if (!node_) return start();
  if (node_ == list_->last_) return kListEnd;
  node_ = node_->next;
  ++pos_;
  return kListOk;
}

int16_t zDLCursor::bkwd() {
  if (!list_ || !list_->last_) return kListEmpty;
  if (!node_) return end();
  if (node_ == list_->last_->next) return kListEnd;
  node_ = node_->prev;
  --pos_;
  return kListOk;
}

void* zDLCursor::get() {
  if (!list_) return nullptr;
  // The error goes into the list itself, so all its cursors share one err_, and a later successful
  // get does not clear it.
  if (!list_->last_ || !node_) {
    list_->err_ = kListEmpty;
    return nullptr;
  }
  return node_->item;
}

void* zDLCursor::update(void* item) {
  if (!list_) return nullptr;
  if (!list_->last_ || !node_) {
    list_->err_ = kListEmpty;
    return nullptr;
  }
  void* old = node_->item;
  node_->item = item;
  return old;
}

// ---- StringList ----------------------------------------------------------------------

StringList::StringList() : list_(new zDList(0, 1)) {}

StringList::~StringList() { delete list_; }

int16_t StringList::Size() const { return list_ ? list_->size() : 0; }

const char* StringList::Get(int index) const {
  signed char i = (signed char)index;
  if (!list_ || i < 0 || i >= list_->size()) return nullptr;
  // A separate cursor leaves the list's current node alone. Add inserts after that node, so moving
  // it here would change where the next string lands.
  zDLCursor c;
  c.init(list_, 0);
  for (int k = 0; k < i; ++k)
    if (c.fwd() != kListOk) return nullptr;
  return static_cast<const char*>(c.get());
}

char* StringList::Add(const char* string) {
  if (!list_ || !string) return nullptr;
  size_t n = std::strlen(string) + 1;
  // The copy must come from malloc because zDList::deleteItem releases items with free.
  char* copy = static_cast<char*>(std::malloc(n));
  if (!copy) return nullptr;
  std::memcpy(copy, string, n);
  if (list_->linkin(copy) != kListOk) {
    std::free(copy);
    return nullptr;
  }
  return copy;
}

// ---- sorting ---------------------------------------------------------------------------

void ArraySort(void* array, int count, int32_t key, SortCompare compare, int elementSize) {
  if (!array || !compare || count < 2 || elementSize <= 0) return;
  if (elementSize == kSortPointers) {
    void** a = static_cast<void**>(array);
    int gap = count;
    while (gap > 1) {
      gap /= 2;
      bool swapped;
      do {
        swapped = false;
        for (int i = 0; i < count - gap; ++i) {
          // In this mode compare gets the stored pointers themselves; in the byte mode below it
          // gets the addresses of the elements inside the array.
          if (compare(a[i], a[i + gap], key)) {
            void* t = a[i];
            a[i] = a[i + gap];
            a[i + gap] = t;
            swapped = true;
          }
        }
      } while (swapped);
    }
    return;
  }
  unsigned char* base = static_cast<unsigned char*>(array);
  unsigned char* tmp = new (std::nothrow) unsigned char[elementSize];
  // Without the swap buffer the array keeps its existing order, and the caller is not told.
  if (!tmp) return;
  int gap = count;
  while (gap > 1) {
    gap /= 2;
    bool swapped;
    do {
      swapped = false;
      for (int i = 0; i < count - gap; ++i) {
        unsigned char* x = base + (size_t)i * elementSize;
        unsigned char* y = base + (size_t)(i + gap) * elementSize;
        if (compare(x, y, key)) {
          std::memcpy(tmp, x, elementSize);
          std::memcpy(x, y, elementSize);
          std::memcpy(y, tmp, elementSize);
          swapped = true;
        }
      }
    } while (swapped);
  }
  delete[] tmp;
}

namespace {

// The same sort over the list itself, when no array can be had.
void sortInPlace(zDList* list, int32_t key, SortCompare compare) {
  int count = list->size();
  int gap = count;
  while (gap > 1) {
    gap /= 2;
    bool swapped;
    do {
      swapped = false;
      zDLCursor a, b;
      a.init(list, 0);
      b.init(list, 0);
      // b starts gap nodes ahead of a and both advance together, so every pass compares the same
      // pairs as ArraySort. Only the items change places; the nodes stay linked as they were.
      for (int k = 0; k < gap; ++k) b.fwd();
      for (int i = 0; i < count - gap; ++i) {
        void* x = a.get();
        void* y = b.get();
        if (compare(x, y, key)) {
          a.update(y);
          b.update(x);
          swapped = true;
        }
        a.fwd();
        b.fwd();
      }
    } while (swapped);
  }
}

}  // namespace

void ListShellSort(zDList* list, int32_t key, SortCompare compare) {
  if (!list || !compare || list->size() == 0) return;
  int count = list->size();
  void** items = new (std::nothrow) void*[count];
  if (!items) {
    sortInPlace(list, key, compare);
    return;
  }
  // Reading and writing back move the current position, which ends on the last node because fwd
  // stops there. The in-place route leaves it where it was.
  list->start();
  for (int i = 0; i < count; ++i) {
    items[i] = list->get();
    list->fwd();
  }
  ArraySort(items, count, key, compare, kSortPointers);
  list->start();
  for (int i = 0; i < count; ++i) {
    // The returned old pointers can be dropped because the array holds the same items in a new
    // order, so none is lost.
    list->update(items[i]);
    list->fwd();
  }
  delete[] items;
}
