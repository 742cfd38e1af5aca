/*
 * Shows a page of text over the current screen and puts the screen back afterwards. ShowHelp turns
 * a topic into a link file, a text file and an entry, finds the page's string through
 * FindHelpPage, and runs the same Layout twice: once to measure the height, once to draw. The
 * pixels under the page must be saved between those two passes. Topic 1 then waits for a key and
 * the other topics for the right mouse button.
 */
#include "help.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame.h"
#include "frame_input.h"
#include "io/files.h"
#include "league/fatal.h"
#include "league/logo_cells.h"
#include "ui/winfont.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "vosk/io/bytes.h"

namespace {

constexpr char kLineBreak = 1;
constexpr int kPieceMax = 100;
constexpr int kMargin = 5;
// Link files are small; their entries must start within 16-bit offsets.
constexpr size_t kLinkReach = 32767;
// Reading stops once this much is held; a longer file is cut without an error, and FindHelpPage
// rejects entries that then reach past the end.
constexpr size_t kLinkFileMax = 65536;
// The font the pages are drawn in, and its colour.
constexpr int kPageFont = 0, kPageColour = 1;

std::string pathOf(const char* base) {
  char name[300];
  if (RunFolder[0])
    makeFileName(name, RunFolder, base, ".DAT");
  else
    std::snprintf(name, sizeof name, "%s.DAT", base);
  return name;
}

bool readWhole(const std::string& path, std::vector<unsigned char>& out) {
  FILE* f = my_fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char buf[4096];
  size_t n;
  while ((n = my_fread(buf, 1, sizeof buf, f)) > 0 && out.size() < kLinkFileMax) out.insert(out.end(), buf, buf + n);
  my_fclose(f);
  return true;
}

// Text passes from run(), which cuts pieces, through flush(), which cuts words, to unit(), which
// wraps, and put(), which draws and advances. The HelpLayout is kept by reference and must outlive
// the object.
class Layout {
 public:
  Layout(int x0, int y0, int width, const HelpLayout& how)
      : how_(how), x0_(x0), right_(x0 + width - 1), x_(x0), y_(y0), y0_(y0) {}

  int run(const char* text) {
    std::string piece;
    for (size_t i = 0; text[i]; ++i) {
      if ((int)piece.size() == kPieceMax) flush(piece);
      char c = text[i];
      if (c == '%') {
        flush(piece);
        // A '%' at the very end is dropped. Before any other character but '%' both are dropped,
        // so "a%db" shows "ab".
        if (!text[i + 1]) break;
        ++i;
        if (text[i] == '%') piece += '%';
      } else if (c == kLineBreak || (c == ' ' && !piece.empty())) {
        piece += c;
        flush(piece);
      } else {
        piece += c;
      }
    }
    flush(piece);
    return y_ - y0_ + (x_ > x0_ ? how_.lineHeight : 0);
  }

 private:
  void newLine() {
    y_ += how_.lineHeight + 2;
    x_ = x0_;
  }

  void flush(std::string& piece) {
    std::string p = piece;
    piece.clear();
    while (!p.empty()) {
      // Blanks are looked for before breaks. A blank stays with the word before it, while a break
      // is removed and turned into a new line.
      size_t blank = p.find(' ');
      size_t brk = p.find(kLineBreak);
      if (blank != std::string::npos) {
        unit(p.substr(0, blank + 1));
        p.erase(0, blank + 1);
      } else if (brk != std::string::npos) {
        unit(p.substr(0, brk));
        p.erase(0, brk + 1);
        newLine();
      } else {
        unit(p);
        p.clear();
      }
    }
  }

  void put(const std::string& s) {
    if (s.empty()) return;
    // Without a draw function the position still advances, so measuring and drawing wrap at the
    // same places.
    if (how_.draw) how_.draw(x_, y_, s.c_str());
    x_ += how_.width(s.c_str());
  }

  void unit(std::string u) {
    // Punctuation stays on the line of the word before it.
    while (!u.empty() && (u[0] == ',' || u[0] == '.')) {
      // Put without a width check. In "yes , no" at 40 pixels, 6 a character, the comma goes at 24
      // and "no" wraps, as 36 + 12 passes 39.
      put(u.substr(0, 1));
      u.erase(0, 1);
    }
    int w = how_.width(u.c_str());
    if (x_ + w >= right_) newLine();
    // Blanks at the start of a line are dropped, so wrapped lines begin flush with the margin.
    if (!u.empty() && u[0] == ' ' && x_ == x0_) {
      size_t word = u.find_first_not_of(' ');
      u.erase(0, word == std::string::npos ? u.size() : word);
    }
    put(u);
  }

  const HelpLayout& how_;
  int x0_, right_;
  int x_, y_, y0_;
};

// The key wait of topic 1: a key ends it; pages 0 and 1 wait for one
// without limit, the others at most two seconds.
char waitForKey(bool limited) {
  DWORD start = TickClock();
  char result = 0;
  for (;;) {
    TheFrameInput.Poll(1);
    WaitForMessageQueueToEmpty(1);
    if (akey) {
      result = (char)(akey & 0xFF);
      // Cleared so that the same key is not taken again by whatever reads akey next.
      akey = 0;
      break;
    }
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps. The key is
    // tested first, so it wins at the limit.
    if (limited && TickClock() - start >= kHelpPageMs) break;
    FrameTick(TheFrameInput);
  }
  TheFrameInput.Poll(1);
  return result;
}

// The other topics: the right button pressed and let go (one held when the
// page opens is let go first).
void waitForRightButton() {
  for (int phase = 0; phase < 3;) {
    TheFrameInput.Poll(1);
    bool down = mouse_button2 != 0;
    if (phase == 0 && !down) phase = 1;
    else if (phase == 1 && down) phase = 2;
    else if (phase == 2 && !down) phase = 3;
    FrameTick(TheFrameInput);
    WaitForMessageQueueToEmpty(1);
  }
}

}  // namespace

const char* HelpLinkFile(int16_t topic) {
  return topic < 21 ? "HELPLK1" : topic <= 40 ? "HELPLK2" : topic <= 67 ? "HELPLK3" : "HELPLK4";
}

const char* HelpTextFile(int16_t topic) {
  return topic < 21 ? "HELP1" : topic <= 40 ? "HELP2" : topic <= 67 ? "HELP3" : "HELP4";
}

// The bounds must match those of the two file names above. Topics 21, 41 and 68 each become entry
// 1 of their own file.
int HelpTopicIndex(int16_t topic) { return topic < 21 ? topic : topic <= 40 ? topic - 20 : topic <= 67 ? topic - 40 : topic - 67; }

// The file is a count n, n bytes with each entry's word count, then the little-endian words. For
// entries {0} and {5, 1, 2, 10}, entry 1 starts at 1 + 2 + 2 = 5; identifier 10 is its word 3,
// giving group 5, index 2.
bool FindHelpPage(const unsigned char* link, size_t size, int t, int pageId, HelpLink* out) {
  if (!link || size < 1 || t < 0) return false;
  int n = link[0];
  if (t >= n || size < 1 + (size_t)n) return false;
  size_t words = 0;
  for (int k = 0; k < t; ++k) words += link[1 + k];
  size_t at = 1 + (size_t)n + 2 * words;
  int count = link[1 + t];
  if (count < 1 || at > kLinkReach || at + 2 * (size_t)count > size) return false;
  const unsigned char* entry = link + at;
  HelpLink found{0, 0};
  for (int i = 1; i < count; ++i)
    if (GetLe16(entry + 2 * i) == (uint16_t)pageId) {
      found = HelpLink{(int16_t)GetLe16(entry), (int16_t)(i - 1)};
      break;
    }
  if (out) *out = found;
  return true;
}

int LayoutHelpText(const char* text, int x0, int y0, int width, const HelpLayout& how) {
  if (!text) return 0;
  Layout l(x0, y0, width, how);
  return l.run(text);
}

int HelpBlockWidth(const char* text) { return text && std::strlen(text) > 240 ? 320 : 160; }

char ShowHelp(int16_t topic, int16_t page) {
  // Topic 1 numbers its identifiers from 1, so page 9 is looked up as 10.
  int id = topic == 1 ? page + 1 : page;
  std::vector<unsigned char> link;
  if (!readWhole(pathOf(HelpLinkFile(topic)), link)) return 0;
  HelpLink where;
  if (!FindHelpPage(link.data(), link.size(), HelpTopicIndex(topic), id, &where)) return 0;
  FILE* f = my_fopen(pathOf(HelpTextFile(topic)).c_str(), "rb");
  char* text = f ? StringTableFile(f, where.group, where.index) : nullptr;
  if (f) my_fclose(f);
  if (!text) return 0;

  vm_dstptr = vm_buffptr;
  vm_srcptr = vm_dstptr;
  vm_clip = 0;
  vm_fill = 1;

  // The font that draws the page gives its widths and its line height.
  HelpLayout how;
  how.lineHeight = (int)CWinFont::getFontHeight(kPageFont);
  how.width = [](const char* s) { return CWinFont::getStrWidth(kPageFont, s); };
  int width = HelpBlockWidth(text);
  int h = LayoutHelpText(text, 0, 0, width, how);
  int x = (vm_width - width) / 2;
  // On a 640 by 480 screen a block 160 wide and 22 high lands at 240, 229.
  int y = (vm_height - h) >> 1;

  // What lies under the page, cut to the screen.
  RECT area{x - kMargin, y - kMargin, x + width + kMargin, y + h + kMargin};
  if (area.left < 0) area.left = 0;
  if (area.top < 0) area.top = 0;
  if (area.right > vm_width) area.right = vm_width;
  if (area.bottom > vm_height) area.bottom = vm_height;
  int aw = area.right - area.left, ah = area.bottom - area.top;
  void* saved = aw > 0 && ah > 0 ? vm_hmalloc(vm_getsize(aw, ah), 0) : nullptr;
  // Nothing has been drawn yet, so only the source pointer and the text need undoing.
  if (!saved) {
    vm_srcptr = vm_scrnptr;
    delete[] text;
    return 0;
  }
  // Must come before the drawing pass, or the page itself would be saved and put back.
  vm_get(saved, area.left, area.top, aw, ah);

  how.draw = [](int dx, int dy, const char* s) {
    CWinFont::drawText(dx, dy, 32000, 32000, kPageFont, kPageColour, 0, 0, s);
  };
  LayoutHelpText(text, x, y, width, how);
  vm_srcptr = vm_scrnptr;
  FrameTick(TheFrameInput);

  char result = 0;
  if (topic == 1) {
    // Keys pressed before the page came up do not end it.
    while (vm_getkey()) {
    }
    // Identifier 3 is page 2, the first page with a time limit.
    result = waitForKey(id >= 3);
  } else {
    waitForRightButton();
  }

  vm_put(saved, area.left, area.top, aw, ah);
  vm_free(saved);
  update(&area);
  delete[] text;
  return result;
}

int LogoCellNumber(int logo) { return logocells::LogoCell(logo); }
