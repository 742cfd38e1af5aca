/*
 * Reads and writes requester files, in which tagged blocks, at most two deep, hold requesters,
 * their gadgets and two name lists. For reading, bfind positions the file, takeBlock copies one
 * block into m_buf and the get_ calls walk m_pos through it; the first failure is latched in
 * m_damaged. For writing, the put_ calls build the file in m_out between openBlock and closeBlock,
 * and writeTo stores it last. The Load and Save methods of a class must keep the same field order.
 * The global name lists are shared by loading, saving and the generated #define header, and a
 * CReqFile::Load on an open file replaces them.
 */
#include "reqfile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "gadgets.h"
#include "vosk/host/glue.h"
#include "io/blockfile.h"
#include "platform/paths.h"

// Both variables are list heads: they carry no entry themselves, and the searches start at next.
tag_struct requester_tags = {0, 0, nullptr, nullptr};
tag_struct gadget_tags = {0, 0, nullptr, nullptr};

// Longest string the reader takes, and longest name of a name list.
constexpr int kMaxString = 255;
constexpr int kMaxTagName = 79;

// ---- name lists --------------------------------------------------------------------

int16_t create_tag(int16_t number, const char* name, tag_struct* list) {
  if (!list || !name) return 0;
  int16_t highest = 0;
  tag_struct* last = list;
  for (tag_struct* t = list->next; t; t = t->next) {
    if (t->name && strcasecmp(t->name, name) == 0) {
      if (number != 0) {
        t->number = number;
      } else if (t->number == 0) {
        // The running maximum covers only the entries before this one, so the whole list is
        // scanned again. With 3 before it and 7 behind it, the entry gets 8.
        int16_t hi = 0;
        for (tag_struct* u = list->next; u; u = u->next)
          if (u->number > hi) hi = u->number;
        t->number = (int16_t)(hi + 1);
      }
      return t->number;
    }
    if (t->number > highest) highest = t->number;
    last = t;
  }
  auto* t = static_cast<tag_struct*>(std::calloc(1, sizeof(tag_struct)));
  if (!t) return 0;
  size_t len = std::strlen(name);
  if (len > (size_t)kMaxTagName) len = kMaxTagName;
  // Room for the terminator is included, and calloc has already zeroed it: 20 characters take the
  // 21-byte buffer, 21 to 79 take the 80-byte one.
  t->capacity = len <= 20 ? 21 : 80;
  t->name = static_cast<char*>(std::calloc((size_t)t->capacity, 1));
  if (!t->name) {
    std::free(t);
    return 0;
  }
  std::memcpy(t->name, name, len);
  // A free number is one above the highest in the list: 10 after 4 and 9, and 1 for an empty list.
  t->number = number != 0 ? number : (int16_t)(highest + 1 > 1 ? highest + 1 : 1);
  last->next = t;
  return t->number;
}

// Frees the entries and their names but not the head, which is a static object here and can be
// filled again at once.
void delete_tag_list(tag_struct* list) {
  if (!list) return;
  tag_struct* t = list->next;
  while (t) {
    tag_struct* n = t->next;
    std::free(t->name);
    std::free(t);
    t = n;
  }
  list->next = nullptr;
}

// The result points into the list entry, so it ends with delete_tag_list. Copy it to keep it
// longer.
const char* find_tag_name(int16_t number, tag_struct* list) {
  if (!list) return nullptr;
  for (tag_struct* t = list->next; t; t = t->next)
    if (t->number == number) return t->name;
  return nullptr;
}

// A result of 0 can mean no such name or an entry that has no number yet.
int16_t find_tag_id(const char* name, tag_struct* list) {
  if (!list || !name) return 0;
  for (tag_struct* t = list->next; t; t = t->next)
    if (t->name && strcasecmp(t->name, name) == 0) return t->number;
  return 0;
}

// Either key is enough, and the first entry in list order that matches one of them wins. Number 0
// switches the number test off, so unnumbered entries are found by name only.
tag_struct* find_tag_structure(int16_t number, const char* name, tag_struct* list) {
  if (!list) return nullptr;
  for (tag_struct* t = list->next; t; t = t->next) {
    if (number != 0 && t->number == number) return t;
    if (name && t->name && strcasecmp(t->name, name) == 0) return t;
  }
  return nullptr;
}

// Without a listed name the result is made up from the id, such as R12, in a static buffer that
// the next such call overwrites. The id is printed unsigned, so -1 gives R65535.
const char* get_requester_name(CRequester* r) {
  static char buf[32];
  if (!r) return "";
  if (const char* n = find_tag_name(r->getId(), &requester_tags)) return n;
  std::snprintf(buf, sizeof buf, "R%u", (unsigned)(uint16_t)r->getId());
  return buf;
}

const char* get_gadget_name(CGadget* g) {
  static char buf[32];
  if (!g) return "";
  if (const char* n = find_tag_name(g->getID(), &gadget_tags)) return n;
  std::snprintf(buf, sizeof buf, "G%u", (unsigned)(uint16_t)g->getID());
  return buf;
}

// ---- CReqFile: primitives ------------------------------------------------------------------

CReqFile::CReqFile() : m_pos(0), m_reading(false), m_damaged(0) {}
CReqFile::~CReqFile() {}

// Only the first reason is kept, since later failures are often just its consequences.
void CReqFile::fail(const char* why) {
  if (!m_damaged) m_error = why;
  m_damaged = 1;
}

// Call it straight after a successful bfind, whose block it takes whole. It replaces the previous
// payload, so everything wanted from that one must have been read before.
int CReqFile::takeBlock() {
  m_buf.clear();
  m_pos = 0;
  m_reading = true;
  int32_t n = bsize();
  // The file's size as the search took it when the file was opened (its
  // blocks were measured against it): no call to ask again for each block.
  const int32_t total = (int32_t)((uint32_t)ends[0] & ~kBlockHasSubBlocks);
  // An empty block passes here and leaves an empty buffer; the first get_short on it then reports
  // the damage.
  if (n < 0 || n > total) {
    fail("block longer than the file");
    return 0;
  }
  m_buf.resize((size_t)n);
  if (n > 0 && hugeread(m_buf.data(), n) != n) {
    fail("block cut short");
    m_buf.clear();
    return 0;
  }
  return 1;
}

// Low byte first: the bytes 34 12 give 0x1234, and FF FF give -1. Past the end it returns 0 and
// parks m_pos at the end, so callers may read several fields and test isDamaged once.
int16_t CReqFile::get_short() {
  if (m_pos + 2 > m_buf.size()) {
    fail("record cut short");
    m_pos = m_buf.size();
    return 0;
  }
  int16_t v = (int16_t)(m_buf[m_pos] | m_buf[m_pos + 1] << 8);
  m_pos += 2;
  return v;
}

// A failed read zeroes the caller's buffer, so it never holds stale bytes. A null buffer just
// skips n bytes.
int CReqFile::read_bytes(void* buffer, int n) {
  if (n < 0 || m_pos + (size_t)n > m_buf.size()) {
    fail("record cut short");
    m_pos = m_buf.size();
    if (buffer && n > 0) std::memset(buffer, 0, (size_t)n);
    return 0;
  }
  if (buffer) std::memcpy(buffer, m_buf.data() + m_pos, (size_t)n);
  m_pos += (size_t)n;
  return 1;
}

// With a buffer, which must hold 256 bytes, the text is copied there; without one the caller gets
// a malloc copy to free. An empty string returns null in both cases, so null alone is no sign of
// damage: ask isDamaged.
char* CReqFile::get_string(char* buffer) {
  size_t end = m_pos;
  while (end < m_buf.size() && m_buf[end] != 0) ++end;
  if (end >= m_buf.size()) {
    fail("string without its end");
    m_pos = m_buf.size();
    if (buffer) buffer[0] = 0;
    return nullptr;
  }
  size_t len = end - m_pos;
  if (len > (size_t)kMaxString) {
    fail("string longer than 255 characters");
    // The terminator was found, so the position can still move on to the next field.
    m_pos = end + 1;
    if (buffer) buffer[0] = 0;
    return nullptr;
  }
  const char* s = reinterpret_cast<const char*>(m_buf.data() + m_pos);
  m_pos = end + 1;
  if (buffer) {
    std::memcpy(buffer, s, len);
    buffer[len] = 0;
    return len ? buffer : nullptr;
  }
  if (len == 0) return nullptr;
  char* out = static_cast<char*>(std::malloc(len + 1));
  if (!out) return nullptr;
  std::memcpy(out, s, len);
  out[len] = 0;
  return out;
}

void CReqFile::beginWrite() {
  m_out.clear();
  m_open.clear();
  m_openHasSub.clear();
}

int CReqFile::put_bytes(const void* data, int n) {
  if (n <= 0) return 1;
  const auto* p = static_cast<const unsigned char*>(data);
  m_out.insert(m_out.end(), p, p + n);
  return 1;
}

int CReqFile::put_short(int16_t v) {
  unsigned char b[2] = {(unsigned char)(v & 0xff), (unsigned char)((uint16_t)v >> 8)};
  return put_bytes(b, 2);
}

// Null is written as an empty string, and longer text is cut at 255 characters because get_string
// rejects more.
int CReqFile::put_string(const char* s) {
  if (!s) s = "";
  size_t len = std::strlen(s);
  if (len > (size_t)kMaxString) len = kMaxString;
  put_bytes(s, (int)len);
  unsigned char z = 0;
  return put_bytes(&z, 1);
}

// Writes the tag and four placeholder bytes for the length. Opening a block inside another marks
// the outer one as having sub-blocks; a third level is refused.
int CReqFile::openBlock(const char* tag) {
  if (!tag || std::strlen(tag) != 4 || m_open.size() >= 2) return 0;
  if (!m_openHasSub.empty()) m_openHasSub.back() = true;
  m_open.push_back(m_out.size());
  m_openHasSub.push_back(false);
  put_bytes(tag, 4);
  put_bytes("####", 4);
  return 1;
}

// Fills in the length of the innermost open block. An empty block is refused and stays open, which
// in turn makes writeTo refuse.
int CReqFile::closeBlock() {
  if (m_open.empty()) return 0;
  // The length leaves out the 8-byte header. Take an outer block at 0 and an inner one at 8 with
  // 10 payload bytes: the inner length is 26 - 16 = 10, stored at 12 to 15. The outer length is 26
  // - 8 = 18, stored at 4 to 7 as 0x80000012, the top bit telling of the sub-block.
  size_t start = m_open.back() + 8;
  size_t len = m_out.size() - start;
  if (len == 0) return 0;
  uint32_t v = (uint32_t)len | (m_openHasSub.back() ? 0x80000000u : 0);
  for (int i = 0; i < 4; ++i) m_out[start - 4 + i] = (unsigned char)(v >> (8 * i));
  m_open.pop_back();
  m_openHasSub.pop_back();
  return 1;
}

// An open block still has its placeholder instead of a length, so nothing is written until all are
// closed.
int CReqFile::writeTo(const char* path) {
  if (!path || !m_open.empty()) return 0;
  return platform::writeWholeFile(path, m_out.data(), m_out.size()) ? 1 : 0;
}

// ---- CReqFile: loading ------------------------------------------------------------------------

int CReqFile::load_tags(const char* path, tag_struct* list) {
  if (!isopen()) return 0;
  // Onward from here, then the block found last, then from the start: a
  // second requester loaded from the same file finds the lists again.
  if (bfind(path, 0) < 0 && bfind(path, -1) < 0 && bfind(path, 1) < 0) return 0;
  if (!takeBlock()) return 0;
  int count = get_short();
  if (count < 0) count = 0;
  char name[kMaxString + 1];
  int done = 0;
  for (int i = 0; i < count && !m_damaged; ++i) {
    int16_t number = get_short();
    get_string(name);
    if (m_damaged) break;
    // Cut here to the length create_tag stores; otherwise a long name that comes twice would not
    // match its own shortened entry.
    if (std::strlen(name) > (size_t)kMaxTagName) name[kMaxTagName] = 0;
    create_tag(number, name, list);
    ++done;
  }
  return done;
}

// Tries the plain name, then xopen with the same name, then a path on the CD drive.
int CReqFile::openShipped(const char* name) {
  if (!name) return 0;
  // A load seeks from block to block over the whole file: read only, it is
  // held in one buffer rather than read again for each seek.
  if (open(name) || xopen(name, hostio::kWholeBufferLimit)) return 1;
  int drive = GlueApp.GetCD();
  // Drive numbers 0 to 25 stand for the letters A to Z, so 3 becomes D.
  if (drive < 0 || drive > 25) return 0;
  char disc[300];
  std::snprintf(disc, sizeof disc, "%c:\\ridgeback98\\%s", 'A' + drive, name);
  return xopen(disc, hostio::kWholeBufferLimit);
}

namespace {

// The script's "press R G": gadget G's centre as requester R's file places it.
bool LocateShippedGadget(int requester, int gadget, int* x, int* y) {
  CReqFile file;
  // Zero and -1 have special meanings for Load, so only positive ids are let through. Ids up to
  // 699 are looked up in the first file, 700 and above in the second.
  if (requester <= 0 || !file.openShipped(requester < 700 ? "req_new.req" : "req_new2.req")) return false;
  CRequester* r = file.Load(requester, nullptr);
  file.close();
  if (!r) return false;
  // When the gadget is not found, x and y keep the caller's values and only the result tells.
  CGadget* g = r->findAnyGadget((int16_t)gadget);
  if (g) {
    POINT c = g->getWindowCenter();
    *x = c.x;
    *y = c.y;
  }
  delete r;
  return g != nullptr;
}

// The comma expression is there for its side effect: the locator is registered when this unit's
// static objects are initialised.
const bool locatorInstalled = (platform::setGadgetLocator(LocateShippedGadget), true);

}  // namespace

// Loads the names, then the requester, then its bitmaps, and ends with the fix-up calls that need
// the finished object and the name lists. Number is an id, 0 for the next requester or -1 for all
// from here on. The caller owns the result.
CRequester* CReqFile::Load(int number, const char* archive) {
  m_damaged = 0;
  m_error.clear();
  if (!isopen()) return nullptr;
  delete_tag_list(&requester_tags);
  delete_tag_list(&gadget_tags);
  load_tags("TAG:REQ:", &requester_tags);
  load_tags("TAG:GAD:", &gadget_tags);
  // Names are optional. Without this reset, a damaged name list would make load_requester give up
  // on a sound requester.
  m_damaged = 0;
  // Handed down to the background bitmaps' Load when there is an archive. If it is still empty
  // afterwards, loadBitmaps gets null instead.
  char saved[kMaxString + 1] = {0};
  CRequester* r = load_requester(number, archive, saved);
  if (!r) return nullptr;
  r->loadBitmaps(archive, saved[0] ? saved : nullptr);
  r->fixPrevPtrs(&requester_tags, &gadget_tags);
  r->fixFunctions(0);
  r->aftLoad();
  return r;
}

// Loads the next requester if its id fits. Null with m_damaged clear means a different id or no
// further block, and load_requester relies on this to go on searching.
CRequester* CReqFile::load_requester2(int number, const char* archive, char* savedName) {
  if (bfind("REQ:REQ:", 0) < 0) return nullptr;
  if (!takeBlock()) return nullptr;
  size_t save = m_pos;
  int16_t id = get_short();
  // The id was only peeked at; CRequester::Load reads it again as its first field.
  m_pos = save;
  if (m_damaged) return nullptr;
  if (number != 0 && number != -1 && id != (int16_t)number) return nullptr;
  auto* r = new CRequester();
  if (!r->Load(this, archive, savedName) || m_damaged) {
    delete r;
    return nullptr;
  }
  return r;
}

// A given id is searched from the start of the file. Number 0 takes the next requester whatever
// its id, and -1 also takes those behind it and adds them to the first.
CRequester* CReqFile::load_requester(int number, const char* archive, char* savedName) {
  if (!isopen()) return nullptr;
  if (number != 0 && number != -1) {
    if (bfind("REQ:", 1) < 0) return nullptr;
    for (;;) {
      if (CRequester* r = load_requester2(number, archive, savedName)) return r;
      // Damage ends the search, while a mere mismatch moves on to the next outer block.
      if (m_damaged) return nullptr;
      if (bfind("REQ:", 0) < 0) return nullptr;
    }
  }
  if (bfind("REQ:", 0) < 0) return nullptr;
  CRequester* first = load_requester2(0, archive, savedName);
  if (!first || number == 0) return first;
  while (bfind("REQ:", 0) >= 0) {
    CRequester* r = load_requester2(0, archive, savedName);
    // A later requester that fails to load ends the loop, but those already loaded are still
    // returned.
    if (!r) break;
    first->addRequester(r);
  }
  return first;
}

// Reads the twelve shorts common to all gadgets, picks the class from them and lets it read the
// rest. Null comes back for damage and also for an id that does not match; only m_damaged tells
// them apart.
CGadget* CReqFile::load_gadget2(int number) {
  GadgetDiskData d;
  d.number = get_short();
  d.x = get_short();
  d.y = get_short();
  d.width = get_short();
  d.height = get_short();
  d.kind = get_short();
  d.attributes = (uint16_t)get_short();
  d.flags = (uint16_t)get_short();
  d.font = get_short();
  d.selColor = get_short();
  d.style = get_short();
  d.unselColor = get_short();
  // Short reads give zeros, so damage must be ruled out before these fields choose a class.
  if (m_damaged) return nullptr;
  CGadget* g = nullptr;
  switch (d.kind) {
    case kKindEdit: g = new CEditGadget(); break;
    case kKindSlider: g = new CSliderGadget(); break;
    case kKindList: g = new CListGadget(); break;
    case kKindCombo: g = new CComboGadget(); break;
    case kKindBool:
      // Arrows and knobs are stored as bool gadgets. Style 11 is an arrow, for a slider if
      // unselColor is 0 or 1 and for a combo if it is 2; any other value there leaves no class and
      // counts as damage. Style 21 is a knob.
      if (d.style == 11) {
        if (d.unselColor == 0 || d.unselColor == 1)
          g = new CSliderArrow();
        else if (d.unselColor == 2)
          g = new CComboArrow();
      } else if (d.style == 21) {
        g = new CSliderKnob();
      } else {
        g = new CBoolGadget();
      }
      break;
    default: break;
  }
  if (!g) {
    fail("gadget of a kind without a class");
    return nullptr;
  }
  // Must come before Load: CListGadget::Load, for one, uses m_width, which its own part of the
  // record does not supply.
  g->Initialize(&d);
  if (!g->Load(this) || m_damaged) {
    delete g;
    return nullptr;
  }
  // Records vary in length, so an unwanted gadget must be read to its end before the next one can
  // be reached.
  if (number != 0 && number != -1 && g->getID() != (int16_t)number) {
    delete g;
    return nullptr;
  }
  return g;
}

// Appends gadgets from the next gadget block to the requester's ring and returns the ring's first.
// Number -1 takes all, 0 the first in the block, and another number the first with that id.
CGadget* CReqFile::load_gadget(int number, CRequester* r) {
  if (!r) return nullptr;
  if (bfind("REQ:GAD:", 0) < 0) return nullptr;
  if (!takeBlock()) return nullptr;
  int count = get_short();
  for (int i = 0; i < count && !m_damaged; ++i) {
    CGadget* g = load_gadget2(number == 0 ? -1 : number);
    if (m_damaged) {
      delete g;
      break;
    }
    if (!g) continue;
    // File order: each gadget goes behind the ones read before it.
    if (!r->m_gadgets) {
      // A lone gadget is its own neighbour on both sides, which keeps the list circular from the
      // start.
      g->m_next = g->m_previous = g;
      r->m_gadgets = g;
    } else {
      r->insertGadget(g, r->m_gadgets);
    }
    if (number != -1) break;
  }
  CGadget* first = r->m_gadgets;
  if (!first) return nullptr;
  CGadget* g = first;
  do {
    g->m_parent = r;
    g = g->m_next;
  } while (g != first);
  // Turns chain numbers into pointers, and only now, because a gadget may name one that comes
  // later in the file. If gadget 5 has chain number 8, its m_chain becomes the gadget with id 8,
  // or null if the ring has none. Zero means no chain.
  do {
    if (g->m_chainNumber != 0) {
      CGadget* c = first;
      CGadget* found = nullptr;
      do {
        if (c->m_id == g->m_chainNumber) {
          found = c;
          break;
        }
        c = c->m_next;
      } while (c != first);
      g->m_chain = found;
    }
    g = g->m_next;
  } while (g != first);
  return first;
}

// ---- records of the classes ---------------------------------------------------------------------

int CRequester::Load(CReqFile* file, const char* archive, char* savedName) {
  if (!file) return 0;
  m_id = file->get_short();
  m_x = file->get_short();
  m_y = file->get_short();
  m_width = file->get_short();
  m_height = file->get_short();
  m_reserved[0] = file->get_short();
  m_reserved[1] = file->get_short();
  file->get_short();  // flags are not taken from the file
  m_flags = 0;
  int texts = file->get_short();
  if (file->isDamaged() || texts < 0) return 0;
  if (texts > 0) {
    // Zeroed memory keeps the text pointers of unread records null if the loop stops early.
    m_texts = static_cast<ReqTextRecord*>(std::calloc((size_t)texts, sizeof(ReqTextRecord)));
    if (!m_texts) return 0;
    m_textCount = texts;
    for (int i = 0; i < texts && !file->isDamaged(); ++i) {
      file->read_bytes(m_texts[i].data, 8);
      m_texts[i].text = file->get_string(nullptr);
    }
  }
  int rects = file->get_short();
  if (file->isDamaged() || rects < 0) return 0;
  // Pointing at the last link keeps the rectangles in file order without walking the list.
  reqrect_struct** tail = &m_rects;
  for (int i = 0; i < rects && !file->isDamaged(); ++i) {
    auto* rr = static_cast<reqrect_struct*>(std::calloc(1, sizeof(reqrect_struct)));
    if (!rr) return 0;
    rr->x = file->get_short();
    rr->y = file->get_short();
    rr->width = file->get_short();
    rr->height = file->get_short();
    rr->kind = (uint16_t)file->get_short();
    rr->reserved = file->get_short();
    *tail = rr;
    tail = &rr->next;
    // Only rectangles of this kind are followed by a bitmap record; Save makes the same test.
    if (rr->kind == kBackgroundKind) {
      rr->bitmap = new CBOABitmap();
      rr->bitmap->Load(file, archive, archive ? savedName : nullptr);
    }
  }
  if (file->isDamaged()) return 0;
  // Has to be last, since takeBlock replaces the buffer that the fields above come from. A missing
  // gadget block is not damage, so a requester without gadgets still loads.
  file->load_gadget(-1, this);
  return file->isDamaged() ? 0 : 1;
}

// Writes an outer block with two sub-blocks, the requester's record and its gadgets. The lists are
// walked twice because each count stands before its entries.
int CRequester::Save(CReqFile* file) {
  if (!file) return 0;
  file->openBlock("REQ:");
  file->openBlock("REQ:");
  file->put_short(m_id);
  file->put_short(m_x);
  file->put_short(m_y);
  file->put_short(m_width);
  file->put_short(m_height);
  file->put_short(m_reserved[0]);
  file->put_short(m_reserved[1]);
  file->put_short((int16_t)m_flags);
  file->put_short((int16_t)m_textCount);
  for (int i = 0; i < m_textCount; ++i) {
    file->put_bytes(m_texts[i].data, 8);
    file->put_string(m_texts[i].text);
  }
  int n = 0;
  for (reqrect_struct* rr = m_rects; rr; rr = rr->next) ++n;
  file->put_short((int16_t)n);
  for (reqrect_struct* rr = m_rects; rr; rr = rr->next) {
    file->put_short(rr->x);
    file->put_short(rr->y);
    file->put_short(rr->width);
    file->put_short(rr->height);
    file->put_short((int16_t)rr->kind);
    file->put_short(rr->reserved);
    if (rr->kind == kBackgroundKind) {
      if (rr->bitmap) {
        rr->bitmap->Save(file);
      } else {
        // The reader expects a bitmap record after every background rectangle, so an empty one
        // fills the place of a missing bitmap.
        CBOABitmap empty;
        empty.Save(file);
      }
    }
  }
  file->closeBlock();
  file->openBlock("GAD:");
  int count = 0;
  if (m_gadgets) {
    CGadget* g = m_gadgets;
    do {
      ++count;
      g = g->getNext();
    } while (g && g != m_gadgets);
  }
  file->put_short((int16_t)count);
  if (m_gadgets) {
    CGadget* g = m_gadgets;
    do {
      file->save_gadget(g);
      g = g->getNext();
    } while (g && g != m_gadgets);
  }
  file->closeBlock();
  file->closeBlock();
  return 1;
}

// Writes the twelve shorts in the order load_gadget2 reads them, then the part that belongs to the
// gadget's class.
int CReqFile::save_gadget(CGadget* g) {
  if (!g) return 0;
  put_short(g->m_id);
  put_short(g->m_x);
  put_short(g->m_y);
  put_short(g->m_width);
  put_short(g->m_height);
  put_short(g->m_type);
  put_short((int16_t)g->m_attr);
  put_short((int16_t)g->m_flags);
  put_short(g->m_font);
  put_short(g->m_selColor);
  put_short(g->m_style);
  put_short(g->m_unselColor);
  g->Save(this);
  return 1;
}

// Entries without a number are left out of both the count and the body; the two loops must use the
// same test or the reader loses its place.
int CReqFile::save_tags(tag_struct* list) {
  int n = 0;
  for (tag_struct* t = list ? list->next : nullptr; t; t = t->next)
    if (t->number != 0) ++n;
  put_short((int16_t)n);
  for (tag_struct* t = list ? list->next : nullptr; t; t = t->next)
    if (t->number != 0) {
      put_short(t->number);
      put_string(t->name);
    }
  return n;
}

namespace {
// An empty list still writes its two-byte count, so the sub-block is not empty and closeBlock
// accepts it.
void saveTagBlock(CReqFile* f) {
  f->openBlock("TAG:");
  f->openBlock("REQ:");
  f->save_tags(&requester_tags);
  f->closeBlock();
  f->openBlock("GAD:");
  f->save_tags(&gadget_tags);
  f->closeBlock();
  f->closeBlock();
}
}  // namespace

// Saves the names and this one requester; saveRing is the one that follows the ring. Both append
// to m_out, so beginWrite belongs before them and writeTo after.
int CReqFile::save_all_requesters(CRequester* r) {
  if (!r) return 0;
  saveTagBlock(this);
  return r->Save(this);
}

// A null ring still writes the name block and counts as success.
int CReqFile::saveRing(CRequester* first) {
  saveTagBlock(this);
  if (!first) return 1;
  CRequester* r = first;
  do {
    if (!r->Save(this)) return 0;
    r = r->getNext();
  } while (r && r != first);
  return 1;
}

int CGadget::loadImage(CReqFile* file, int state) {
  m_image[state].type = file->get_short();
  m_image[state].value = nullptr;
  if (m_image[state].type == kImageBitmap) {
    auto* b = new CBOABitmap();
    b->Load(file, nullptr, nullptr);
    m_image[state].value = b;
  } else {
    // Other image types carry one short that is read only to keep the position; saveImage writes 0
    // there.
    file->get_short();
  }
  return !file->isDamaged();
}

void CGadget::saveImage(CReqFile* file, int state) {
  file->put_short(m_image[state].type);
  if (m_image[state].type == kImageBitmap) {
    auto* b = static_cast<CBOABitmap*>(m_image[state].value);
    if (b) {
      b->Save(file);
    } else {
      CBOABitmap empty;
      empty.Save(file);
    }
  } else {
    file->put_short(0);
  }
}

// Reads the part shared by all gadget classes, which the derived Load methods call first. The
// flags from the common fields are cleared here, so they do not survive loading.
int CGadget::Load(CReqFile* file) {
  m_flags = 0;
  m_extFlags = (uint16_t)file->get_short();
  loadImage(file, 0);
  loadImage(file, 1);
  // Images 0 and 1 are always stored, while 2 to 4 depend on bits 0 to 2 of m_extFlags. A value of
  // 5 has bits 0 and 2 set, so images 2 and 4 follow.
  for (int s = 2; s < 5; ++s)
    if (m_extFlags & (1u << (s - 2))) loadImage(file, s);
  m_chainNumber = file->get_short();
  return !file->isDamaged();
}

int CGadget::Save(CReqFile* file) {
  file->put_short((int16_t)m_extFlags);
  saveImage(file, 0);
  saveImage(file, 1);
  for (int s = 2; s < 5; ++s)
    if (m_extFlags & (1u << (s - 2))) saveImage(file, s);
  // A linked gadget's present id goes before the stored number, so the link survives a
  // renumbering.
  file->put_short(m_chain ? m_chain->m_id : m_chainNumber);
  return 1;
}

int CEditGadget::Load(CReqFile* file) {
  if (!CGadget::Load(file)) return 0;
  int16_t font = file->get_short();
  int16_t max = file->get_short();
  if (file->isDamaged()) return 0;
  setFont(font);
  // A negative limit is taken as 0.
  setNumChars(max < 0 ? 0 : max);
  return 1;
}

int CEditGadget::Save(CReqFile* file) {
  CGadget::Save(file);
  file->put_short(m_font);
  file->put_short(m_maxChars);
  return 1;
}

int CSliderGadget::Load(CReqFile* file) {
  if (!CGadget::Load(file)) return 0;
  m_range = file->get_short();
  m_units = file->get_short();
  m_knobW = file->get_short();
  m_knobH = file->get_short();
  return !file->isDamaged();
}

int CSliderGadget::Save(CReqFile* file) {
  CGadget::Save(file);
  file->put_short(m_range);
  file->put_short(m_units);
  file->put_short(m_knobW);
  file->put_short(m_knobH);
  return 1;
}

int CBoolGadget::Load(CReqFile* file) {
  if (!CGadget::Load(file)) return 0;
  // Releases any earlier text before the new copy, which this gadget then owns. An empty string
  // leaves m_text null.
  std::free(m_text);
  m_text = file->get_string(nullptr);
  return !file->isDamaged();
}

int CBoolGadget::Save(CReqFile* file) {
  CGadget::Save(file);
  file->put_string(m_text);
  return 1;
}

int CSliderKnob::Load(CReqFile* file) {
  if (!CBoolGadget::Load(file)) return 0;
  // Set after the base load, so a knob has this attribute whatever its record says.
  m_attr |= kAttrAtGadget;
  return 1;
}

int CListGadget::Load(CReqFile* file) {
  if (!CGadget::Load(file)) return 0;
  // Save repeats the width and height here. They are skipped, as the gadget's size is already set
  // from the common fields.
  file->get_short();
  file->get_short();
  if (file->isDamaged()) return 0;
  setItemWidth(m_width);
  calcItemSize();
  return 1;
}

int CListGadget::Save(CReqFile* file) {
  CGadget::Save(file);
  file->put_short(m_width);
  file->put_short(m_height);
  return 1;
}

// ---- header file ---------------------------------------------------------------------------

int CReqHeaderFile::plainName(const char* name, int16_t number) {
  if (!name || !*name) return 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "G%d", (int)number);
  size_t n = std::strlen(name), t = std::strlen(tail);
  return n >= t && std::strcmp(name + n - t, tail) == 0;
}

// Builds the header text with one #define for each requester in the ring and one for each gadget
// with a name of its own. Names come from the global lists, so these must belong to the requesters
// passed in. A null ring gives the banner alone.
std::string CReqHeaderFile::headerText(CRequester* first, const char* headerName, const char* reqName) {
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line,
                "//\r\n//\r\n//  %s\r\n//\r\n//  This file contains the #define statements for all of the\r\n"
                "//  requesters and gadgets that are saved in %s.\r\n//\r\n//\r\n\r\n",
                headerName, reqName);
  out += line;
  if (!first) return out;
  CRequester* r = first;
  do {
    // Copied because get_requester_name may return its static buffer.
    std::string rname = get_requester_name(r);
    std::snprintf(line, sizeof line, "#define %-30s%5d  // REQUESTER \r\n", rname.c_str(), (int)r->getId());
    out += line;
    if (CGadget* g0 = r->getGadgets()) {
      CGadget* g = g0;
      do {
        // Kinds not tested here, combos among them, are labelled UNKNOWN TYPE.
        const char* kind = g->getType() == kKindEdit     ? "G_EDIT"
                           : g->getType() == kKindSlider ? "G_SLIDER"
                           : g->getType() == kKindBool   ? "G_BOOL"
                           : g->getType() == kKindList   ? "G_LIST"
                                                         : "UNKNOWN TYPE";
        std::string gname;
        if (const char* n = find_tag_name(g->getID(), &gadget_tags)) {
          gname = n;
        } else {
          gname = rname + "_" + get_gadget_name(g);
        }
        if (!plainName(gname.c_str(), g->getID())) {
          std::snprintf(line, sizeof line, "#define %-30s%5d  // %s \r\n", gname.c_str(), (int)g->getID(), kind);
          out += line;
        }
        g = g->getNext();
      } while (g && g != g0);
    }
    out += "\r\n";
    r = r->getNext();
  } while (r && r != first);
  return out;
}

// Upper-cases fileName in place, so the caller must pass a writable buffer and will see it
// changed.
int CReqHeaderFile::save_header_file(CRequester* r, char* fileName) {
  if (!fileName) return 0;
  for (char* p = fileName; *p; ++p) *p = (char)std::toupper((unsigned char)*p);
  std::string reqName = fileName;
  size_t dot = reqName.rfind('.');
  // The banner names the matching requester file: menus.h has become MENUS.H and gives MENUS.REQ.
  // A name without a dot is used as it is.
  if (dot != std::string::npos) reqName = reqName.substr(0, dot + 1) + "REQ";
  std::string text = headerText(r, fileName, reqName.c_str());
  return platform::writeWholeFile(fileName, text.data(), text.size()) ? 1 : 0;
}
