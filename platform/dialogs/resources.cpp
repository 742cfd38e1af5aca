// "vosk.res": written by dlgc, read here field by field.
#include "resources.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/internal.h"

namespace platform::resources {

namespace {

// Turns a Set of dialogs, menus and icons into bytes and back, and looks entries up by number or
// name. write and read walk the same fields in the same order through Writer and Reader, so a
// change to one needs the same change in the other. The loaded set is shared: loadFile replaces
// it, current tries to fill it at first use, and findDialog and findMenu fall back on the built-in
// set, parsed when first needed. The pointers they return belong to those sets.
constexpr char kMagic[4] = {'V', 'R', 'E', 'S'};
constexpr int kVersion = 1;
constexpr int kMaxDepth = 8;  // popups inside popups

class Writer {
 public:
  void u8(unsigned v) { out_.push_back((char)(v & 0xFF)); }
  void u16(unsigned v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void i16(int v) { u16((unsigned)(uint16_t)(int16_t)v); }
  // The length field has 16 bits, so a string must be at most 65535 bytes to be read back.
  void str(const std::string& s) {
    u16((unsigned)s.size());
    out_ += s;
  }
  void key(const Key& k) {
    if (k.name.empty()) {
      u8(0);
      u16((unsigned)k.id);
    } else {
      u8(1);
      str(k.name);
    }
  }
  void items(const std::vector<MenuItem>& list) {
    u16((unsigned)list.size());
    for (const MenuItem& m : list) {
      u32(m.flags);
      u32((uint32_t)m.id);
      str(m.text);
      // Written for plain items as well, as a count of 0, so an item takes at least 12 bytes: 4 +
      // 4 + 2 + 2.
      items(m.items);
    }
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// The first failure sticks: later reads give 0 or an empty string and do not move on, so a run of
// fields can be read and ok() checked after it. It holds a reference to the bytes, which must
// outlive it.
class Reader {
 public:
  explicit Reader(const std::string& b) : b_(b) {}
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  void fail(const std::string& why) {
    if (ok_) error_ = why + " at byte " + std::to_string(at_);
    ok_ = false;
  }
  bool need(size_t n, const char* what) {
    if (!ok_) return false;
    if (b_.size() - at_ < n) {
      fail(std::string("the file ends inside ") + what);
      return false;
    }
    return true;
  }
  unsigned u8(const char* what) {
    if (!need(1, what)) return 0;
    return (unsigned char)b_[at_++];
  }
  unsigned u16(const char* what) {
    if (!need(2, what)) return 0;
    unsigned v = (unsigned char)b_[at_] | (unsigned)(unsigned char)b_[at_ + 1] << 8;
    at_ += 2;
    return v;
  }
  uint32_t u32(const char* what) {
    unsigned lo = u16(what);
    unsigned hi = u16(what);
    return lo | (uint32_t)hi << 16;
  }
  int i16(const char* what) { return (int16_t)(uint16_t)u16(what); }
  std::string str(const char* what) {
    unsigned n = u16(what);
    if (!need(n, what)) return {};
    std::string s = b_.substr(at_, n);
    at_ += n;
    return s;
  }
  Key key(const char* what) {
    Key k;
    unsigned kind = u8(what);
    if (kind == 0)
      k.id = (int)u16(what);
    else if (kind == 1)
      k.name = str(what);
    else
      fail(std::string("a key of unknown kind in ") + what);
    // Refused because find takes an empty name to mean a key by number, and the entry would then
    // answer to id 0.
    if (kind == 1 && k.name.empty()) fail(std::string("an empty name in ") + what);
    return k;
  }
  // Each entry takes at least min bytes: a count past what is left is an
  // error before anything is made of it.
  bool count(unsigned n, size_t min, const char* what) {
    if (!need(0, what)) return false;
    // With 100 bytes left and at least 24 for a control, 4 can fit, so a count of 5 fails here.
    if ((b_.size() - at_) / min < n) {
      fail(std::string("the count of ") + what + " is past the end of the file");
      return false;
    }
    return true;
  }
  void items(std::vector<MenuItem>* list, int depth) {
    // The outermost list has depth 0. An item in a list at depth 8 would read its own list at
    // depth 9 and fail, so a list at depth 8 must be empty.
    if (depth > kMaxDepth) {
      fail("menus nested too deep");
      return;
    }
    unsigned n = u16("a menu");
    if (!count(n, 12, "menu items")) return;
    for (unsigned i = 0; i < n && ok_; ++i) {
      MenuItem m;
      m.flags = u32("a menu item");
      m.id = (int32_t)u32("a menu item");
      m.text = str("a menu item's text");
      items(&m.items, depth + 1);
      list->push_back(std::move(m));
    }
  }
  bool atEnd() const { return at_ == b_.size(); }

 private:
  const std::string& b_;
  size_t at_ = 0;
  bool ok_ = true;
  std::string error_;
};

// Made with new and never freed, so the set can still be used while other statics are destroyed at
// exit.
std::unique_ptr<Set>& loaded() {
  static std::unique_ptr<Set>* s = new std::unique_ptr<Set>;
  return *s;
}
bool triedDefault = false;

// The platform's own templates, compiled in (by dlgc, from the same
// sources as "vosk.res"): its dialogs open from any folder.
struct Builtin {
  // Kept as a pointer, not copied: the array must stay in place until builtinSet has parsed it.
  const unsigned char* bytes = nullptr;
  size_t size = 0;
  bool read = false;
  Set set;
};
Builtin& builtin() {
  static Builtin* b = new Builtin;
  return *b;
}
// Never null, so findDialog and findMenu use it unchecked. With no bytes, or damaged ones, the set
// is empty; damaged bytes are reported once and not tried again.
const Set* builtinSet() {
  Builtin& b = builtin();
  if (!b.read && b.bytes) {
    b.read = true;
    std::string error;
    if (!resources::read(std::string((const char*)b.bytes, b.size), &b.set, &error))
      std::fprintf(stderr, "resources: the built-in templates are damaged: %s\n", error.c_str());
  }
  return &b.set;
}

bool loadFile(const std::string& path, bool quiet) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (!quiet) std::fprintf(stderr, "resources: cannot read %s\n", path.c_str());
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  auto set = std::make_unique<Set>();
  std::string error;
  if (!read(all.str(), set.get(), &error)) {
    std::fprintf(stderr, "resources: %s is damaged: %s\n", path.c_str(), error.c_str());
    return false;
  }
  // The old set is freed here, and pointers found in it end with it. A file that fails to parse
  // does not get this far, and the old set stays in use.
  loaded() = std::move(set);
  return true;
}

// The first match wins. name may be a number held in a pointer, which must be ruled out before it
// is read as text. Otherwise it is a name, compared without regard to case, or '#' and digits,
// compared as text: "#12" finds id 12 and "#012" does not.
template <class T>
const T* find(const std::vector<T>& list, const char* name) {
  if (!name) return nullptr;
  for (const T& t : list) {
    if (IS_INTRESOURCE(name)) {
      if (t.key.name.empty() && t.key.id == (int)(uintptr_t)name) return &t;
    } else if (!t.key.name.empty() && strcasecmp(t.key.name.c_str(), name) == 0) {
      return &t;
    } else if (t.key.name.empty() && name[0] == '#' && std::to_string(t.key.id) == name + 1) {
      return &t;
    }
  }
  return nullptr;
}

}  // namespace

std::string write(const Set& set) {
  Writer w;
  for (char c : kMagic) w.u8((unsigned char)c);
  w.u16(kVersion);
  w.u16((unsigned)set.dialogs.size());
  for (const Dialog& d : set.dialogs) {
    w.key(d.key);
    w.str(d.caption);
    w.u32(d.style);
    w.u32(d.exStyle);
    w.str(d.face);
    w.u16((unsigned)d.points);
    w.i16(d.x);
    w.i16(d.y);
    w.i16(d.cx);
    w.i16(d.cy);
    w.u16((unsigned)d.controls.size());
    for (const Control& c : d.controls) {
      w.str(c.className);
      w.u32(c.style);
      w.u32(c.exStyle);
      w.u32((uint32_t)c.id);
      w.str(c.text);
      w.i16(c.x);
      w.i16(c.y);
      w.i16(c.cx);
      w.i16(c.cy);
    }
  }
  w.u16((unsigned)set.menus.size());
  for (const Menu& m : set.menus) {
    w.key(m.key);
    w.items(m.items);
  }
  w.u16((unsigned)set.icons.size());
  for (const Icon& i : set.icons) {
    w.u16((unsigned)i.id);
    w.u16((unsigned)i.width);
    w.u16((unsigned)i.height);
    // No length is stored: pixels and mask must each hold width x height bytes, or the reader
    // loses its place.
    w.bytes() += std::string(i.pixels.begin(), i.pixels.end());
    w.bytes() += std::string(i.mask.begin(), i.mask.end());
  }
  return w.bytes();
}

// Fills a local set and moves it into out at the very end, so a failure leaves out as it was.
bool read(const std::string& bytes, Set* out, std::string* error) {
  Reader r(bytes);
  Set set;
  for (char c : kMagic)
    if (r.u8("the header") != (unsigned char)c) r.fail("not a resource file");
  if (r.ok() && r.u16("the header") != kVersion) r.fail("a version this program does not read");
  unsigned dialogs = r.u16("the dialog count");
  if (r.count(dialogs, 34, "dialogs")) {
    for (unsigned i = 0; i < dialogs && r.ok(); ++i) {
      Dialog d;
      d.key = r.key("a dialog's key");
      d.caption = r.str("a dialog's caption");
      d.style = r.u32("a dialog");
      d.exStyle = r.u32("a dialog");
      d.face = r.str("a dialog's font");
      d.points = (int)r.u16("a dialog");
      d.x = r.i16("a dialog");
      d.y = r.i16("a dialog");
      d.cx = r.i16("a dialog");
      d.cy = r.i16("a dialog");
      unsigned n = r.u16("a control count");
      // 24 is a control with empty strings: 2 + 4 + 4 + 4 + 2 + 8.
      if (!r.count(n, 24, "controls")) break;
      for (unsigned k = 0; k < n && r.ok(); ++k) {
        Control c;
        c.className = r.str("a control's class");
        c.style = r.u32("a control");
        c.exStyle = r.u32("a control");
        c.id = (int32_t)r.u32("a control");
        c.text = r.str("a control's text");
        c.x = r.i16("a control");
        c.y = r.i16("a control");
        c.cx = r.i16("a control");
        c.cy = r.i16("a control");
        if (r.ok() && c.className.empty()) r.fail("a control without a class");
        d.controls.push_back(std::move(c));
      }
      if (r.ok() && (d.cx <= 0 || d.cy <= 0)) r.fail("a dialog without a size");
      set.dialogs.push_back(std::move(d));
    }
  }
  unsigned menus = r.u16("the menu count");
  if (r.count(menus, 5, "menus")) {
    for (unsigned i = 0; i < menus && r.ok(); ++i) {
      Menu m;
      m.key = r.key("a menu's key");
      r.items(&m.items, 0);
      set.menus.push_back(std::move(m));
    }
  }
  unsigned icons = r.u16("the icon count");
  if (r.count(icons, 6, "icons")) {
    for (unsigned i = 0; i < icons && r.ok(); ++i) {
      Icon c;
      c.id = (int)r.u16("an icon");
      c.width = (int)r.u16("an icon");
      c.height = (int)r.u16("an icon");
      size_t n = (size_t)c.width * c.height;
      if (r.ok() && (c.width == 0 || c.height == 0 || c.width > 256 || c.height > 256)) r.fail("an icon's size");
      // Pixels and mask are checked together before either loop runs: a 32 x 32 icon has n = 1024
      // and needs 2048 bytes.
      if (!r.need(2 * n, "an icon's pixels")) break;
      for (size_t k = 0; k < n; ++k) c.pixels.push_back((uint8_t)r.u8("an icon"));
      for (size_t k = 0; k < n; ++k) c.mask.push_back((uint8_t)r.u8("an icon"));
      set.icons.push_back(std::move(c));
    }
  }
  if (r.ok() && !r.atEnd()) r.fail("bytes after the last icon");
  if (!r.ok()) {
    if (error) *error = r.error();
    return false;
  }
  *out = std::move(set);
  return true;
}

void addBuiltin(const unsigned char* bytes, size_t size) {
  Builtin& b = builtin();
  b.bytes = bytes;
  b.size = size;
  // The next lookup that needs the built-in set parses the new bytes. Templates found in the
  // former set are no longer valid.
  b.read = false;
  b.set = Set{};
}

const Set* current() {
  if (!loaded() && !triedDefault) {
    triedDefault = true;
    // Beside the program, else beside its data folder.
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    bool found = false;
    if (n > 0) {
      exe[n] = 0;
      std::string dir(exe);
      dir = dir.substr(0, dir.rfind('/'));
      found = loadFile(dir + "/vosk.res", true);
    }
    if (!found) {
      std::string data = dataFolder();
      // The folder that holds the data folder: "games/data" gives "games", and a bare "data" gives
      // ".".
      std::string up = data.find('/') == std::string::npos ? "." : data.substr(0, data.rfind('/'));
      if (!loadFile(up + "/vosk.res", true)) std::fprintf(stderr, "resources: no vosk.res beside the program\n");
    }
  }
  return loaded().get();
}

const Dialog* findDialog(const char* name) {
  const Set* s = current();
  const Dialog* d = s ? find(s->dialogs, name) : nullptr;
  // The current set comes first, so its template stands in for a built-in one with the same key.
  return d ? d : find(builtinSet()->dialogs, name);
}

const Menu* findMenu(const char* name) {
  const Set* s = current();
  const Menu* m = s ? find(s->menus, name) : nullptr;
  return m ? m : find(builtinSet()->menus, name);
}

// Icons are keyed by number alone, so a plain name finds nothing, and the built-in set is not
// searched.
const Icon* findIcon(const char* name) {
  const Set* s = current();
  if (!s || !name) return nullptr;
  for (const Icon& i : s->icons)
    if (IS_INTRESOURCE(name) ? i.id == (int)(uintptr_t)name : (name[0] == '#' && std::to_string(i.id) == name + 1))
      return &i;
  return nullptr;
}

}  // namespace platform::resources

bool platform::loadResources(const char* path) {
  if (!path) return false;
  // Set before loading, so a failure here does not bring in the default file later. A set loaded
  // earlier stays in use.
  resources::triedDefault = true;
  return resources::loadFile(path, false);
}
