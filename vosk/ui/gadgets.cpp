/*
 * Implements the controls of a requester: text fields, buttons, combo boxes, sliders and lists.
 * Mouse and key events change a gadget's state and ask for a redraw; drawing then paints the
 * gadget's image and its text or rows over it. Compound controls find their parts in a ring of
 * chained gadgets in aftLoad, and later pass clicks, redraws and visibility along the pointers set
 * there. A list and its slider drive each other, and the slider ends the echo when its position
 * does not change. The active, rollover and popup gadgets are shared state kept by CRequester.
 */
#include "gadgets.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <strings.h>

#include "uihost.h"
#include "winfont.h"

namespace {

// One flag for all text fields. Selecting a field sets it, and the next key the field handles
// clears it, unless that key moves on to another field, whose Select sets it again.
bool g_replaceOnFirstKey;

// GetKeyState reports a key held down in the high bit and a lock key switched on in the low bit,
// which is why capsOn tests a different mask.
bool shiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool ctrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool capsOn() { return (GetKeyState(VK_CAPITAL) & 0x0001) != 0; }

// Calls f for the other gadgets in g's ring, not for g itself, so a gadget chained to itself gives
// no calls. A null link ends an open chain, and the guard ends a chain that loops without coming
// back to g. The next link is read after f returns, so f must not delete the gadget it is given.
template <class F>
void alongChain(CGadget* g, F f) {
  int guard = 0;
  for (CGadget* c = g->getChain(); c && c != g && guard < 10000; c = c->getChain(), ++guard) f(c);
}

unsigned textFormat(CGadget* g, unsigned align) {
  unsigned f = align;
  if (g->getAttribute(kAttrWrap))
    f |= kDtWordBreak;
  else
    f |= kDtSingleLine | kDtVCenter;
  return f;
}

// dx and dy shift the text inside the gadget's rectangle. myDrawBool uses a shift of 1, 1 in
// colour 0 as a shadow under the real text, so the shadow has to be drawn first.
void drawGadgetText(CGadget* g, const char* text, int colour, unsigned align, int dx = 0, int dy = 0) {
  if (!text || !*text) return;
  RECT r;
  g->getWindowRect(&r);
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  CWinFont::drawTextRect(&r, g->getFont(), colour, g->getAttribute(kAttrCapitals) ? 1 : 0, text, textFormat(g, align));
}

}  // namespace

int CEditGadget::replaceOnFirstKey() { return g_replaceOnFirstKey ? 1 : 0; }

// The order of the tests is the priority: a disabled gadget shows 7 even while pressed, and a
// pressed one shows its selected colour even under the pointer.
int gadgetTextColour(CGadget* g, bool pressed, bool isList) {
  if (g->isDisabled()) return 7;
  if (pressed) return g->getSelColor();
  if (!isList && g->testFlags(kGadRollover)) return 254;
  return g->getUnselColor();
}

// ---- CEditGadget ---------------------------------------------------------------------------

CEditGadget::CEditGadget()
    : m_maxChars(0), m_text(nullptr), m_first(0), m_cursor(0), m_above(nullptr), m_below(nullptr),
      m_release(nullptr), m_return(nullptr) {
  m_type = kKindEdit;
  // Allocates a one-byte empty string, so the methods that take strlen of m_text have something to
  // read before the real size is set.
  setNumChars(0);
}

CEditGadget::~CEditGadget() {
  // The shared active pointer would otherwise go on pointing at the deleted field.
  if (CRequester::getActiveGadget() == this) CRequester::setActiveGadget(nullptr);
  std::free(m_text);
}

// Drops the old text and sizes the buffer for n characters plus the terminator. The cap of 4096
// also keeps the text within the 4100-byte local buffers of textWidth, keyChar and myDrawEdit;
// raise them together.
void CEditGadget::setNumChars(int n) {
  if (n < 0) n = 0;
  if (n > 4096) n = 4096;
  m_maxChars = (int16_t)n;
  std::free(m_text);
  m_text = static_cast<char*>(std::calloc((size_t)n + 1, 1));
  m_first = m_cursor = 0;
}

char* CEditGadget::setString(const char* text) {
  if (!m_text) setNumChars(m_maxChars);
  if (!text) text = "";
  std::strncpy(m_text, text, (size_t)m_maxChars);
  // strncpy writes no terminator when the text fills all m_maxChars places, so it is set here.
  // Longer text is cut off.
  m_text[m_maxChars] = 0;
  int len = (int)std::strlen(m_text);
  if (m_cursor > len) m_cursor = (int16_t)len;
  if (m_first > len) m_first = 0;
  setRedraw();
  return m_text;
}

char* CEditGadget::getString(char* buffer) {
  if (buffer && m_text) std::strcpy(buffer, m_text);
  return m_text;
}

// m_style picks the filter for typed characters: '-' passes in style 2 and in the default, but not
// in 3 or 4. setString does not ask, so a program can store text that a user could not type.
bool CEditGadget::accepts(char c) const {
  unsigned char u = (unsigned char)c;
  switch (m_style) {
    case 1: return u >= 32 && u < 127;  // password: anything printable
    case 2: return std::isdigit(u) || std::strchr(" ().-", c);
    case 3: return std::isdigit(u);
    case 4: return std::isalnum(u) || c == '_';
    default: return std::isalnum(u) || (c && std::strchr(" ,-.", c));
  }
}

// Measures the half-open range from..to as it appears on the screen: asterisks for style 1 and
// upper case for kAttrCapitals. Measuring the stored text would put the cursor in the wrong place.
// The range is cut to the text, and an empty one gives 0.
int CEditGadget::textWidth(int from, int to) const {
  if (!m_text) return 0;
  int len = (int)std::strlen(m_text);
  if (from < 0) from = 0;
  if (to > len) to = len;
  if (to <= from) return 0;
  char buf[4100];
  int n = to - from;
  if (m_style == 1)
    std::memset(buf, '*', (size_t)n);
  else
    std::memcpy(buf, m_text + from, (size_t)n);
  buf[n] = 0;
  if (getAttribute(kAttrCapitals))
    for (int i = 0; i < n; ++i) buf[i] = (char)std::toupper((unsigned char)buf[i]);
  return CWinFont::getStrWidth(m_font, buf);
}

// Scrolls the text so that the cursor is in view, and returns 1 if m_cursor or m_first moved. A
// field 106 wide has 100 pixels for text. With characters 10 wide and the cursor at 15, m_first
// goes from 0 to 5, where the 10 characters before the cursor just fit.
int CEditGadget::Adjust() {
  int len = (int)std::strlen(m_text);
  // The width of the text up to each character, measured once: every
  // character adds its own width to a line.
  std::vector<int> upTo((size_t)len + 1, 0);
  for (int i = 0; i < len; ++i) upTo[(size_t)i + 1] = upTo[(size_t)i] + textWidth(i, i + 1);
  auto width = [&](int from, int to) { return to > from ? upTo[(size_t)to] - upTo[(size_t)from] : 0; };
  int visible = m_width - 6;
  bool changed = false;
  if (m_cursor > len) {
    m_cursor = (int16_t)len;
    changed = true;
  }
  // Fills room that has opened at the right, for example after a deletion. With 100 visible
  // pixels, characters 10 wide, m_first at 5 and 12 characters left, 70 pixels are in use; m_first
  // goes back to 2, where the text takes exactly 100.
  if (m_first > len || (m_first > 0 && width(m_first, len) < visible - 2)) {
    int best = m_first > len ? len : m_first;
    while (best > 0 && width(best - 1, len) <= visible) --best;
    if (best < m_first) {
      m_first = (int16_t)best;
      changed = true;
    }
  }
  if (m_cursor < m_first) {
    m_first = m_cursor;
    changed = true;
  }
  while (m_first < m_cursor && width(m_first, m_cursor) > visible) {
    ++m_first;
    changed = true;
  }
  return changed ? 1 : 0;
}

void CEditGadget::drawCursor() {
  if (!isSelected()) return;
  int x = getWindowX() + textWidth(m_first, m_cursor);
  int y = getWindowY();
  uiVLine(x, y + 1, y + m_height - 2, 255);
  uiVLine(x + 1, y + 1, y + m_height - 2, 255);
}

// The text is added here only when the image of this state is not myDrawEdit itself; otherwise it
// would be drawn twice.
void CEditGadget::drawState(RECT* r) {
  CGadget::drawState(r);
  const GadgetImage& im = m_image[getState()];
  if (!(im.type == kImageRoutine && im.value == reinterpret_cast<void*>(myDrawEdit)))
    myDrawEdit(this, getWindowX(), getWindowY(), m_width, m_height);
}

// When Adjust scrolls the text, the first drawing shows the old position, so the state is drawn
// again. The cursor comes last, or the text and image would cover it.
void CEditGadget::Draw(RECT* r) {
  drawState(r);
  if (Adjust()) drawState(r);
  if (isSelected()) drawCursor();
  m_flags &= (uint16_t)~kGadRedraw;
}

// An inert field never becomes selected or active, and trying to select one still clears the
// active gadget. The release routine is not called from here; deselect adds that.
void CEditGadget::Select(int on) {
  if (!(m_attr & kAttrInert)) {
    if (on)
      m_flags |= kGadSelected;
    else
      m_flags &= (uint16_t)~kGadSelected;
  }
  CRequester::setRolloverGadget(nullptr);
  if (on && !(m_attr & kAttrInert)) {
    CRequester::setActiveGadget(this);
    g_replaceOnFirstKey = true;
    uiSound(kSndEdit);
  } else {
    CRequester::setActiveGadget(nullptr);
  }
  setRedraw();
}

void CEditGadget::deselect() {
  Select(0);
  HandleReleaseFunc(m_id);
}

// Puts the cursor before the first character whose middle is at or right of the pointer, else at
// the end of the text. With the window at x = 100 and characters 10 wide, the first spans 107 to
// 117 with its middle at 112; a click at 115 passes it and gives position 1.
void CEditGadget::cursorFromPointer(int px) {
  int len = (int)std::strlen(m_text);
  int x = getWindowX() + 7;
  int pos = len;
  for (int i = m_first; i < len; ++i) {
    int cw = textWidth(i, i + 1);
    if (x + cw / 2 >= px) {
      pos = i;
      break;
    }
    x += cw;
  }
  if (pos == m_first && pos != len) return;
  m_cursor = (int16_t)pos;
}

// The first click in a field selects it and leaves the cursor alone; a click in a field already
// selected places the cursor. A click outside a selected field ends the editing and calls the
// release routine.
int CEditGadget::mouseDown(int x, int y, int, unsigned) {
  bool inside = xyInGadget(x, y);
  if (!isSelected()) {
    if (inside) Select(1);
    return 1;
  }
  if (inside) {
    cursorFromPointer(x);
    setRedraw();
    return 1;
  }
  Select(0);
  CRequester::setActiveGadget(nullptr);
  HandleReleaseFunc(m_id);
  return 0;
}

int CEditGadget::mouseDrag(int x, int y) {
  if (isSelected() && xyInGadget(x, y)) {
    cursorFromPointer(x);
    setRedraw();
  }
  return 1;
}

int CEditGadget::keyDown(unsigned key, unsigned) {
  if (!isSelected()) return 1;
  int len = (int)std::strlen(m_text);
  int oldFirst = m_first;
  bool changed = false;
  switch (key) {
    // At the start of the text Backspace empties the whole field. Elsewhere it removes the
    // character before the cursor, and the moved length of len - m_cursor + 1 takes the terminator
    // along.
    case VK_BACK:
      if (m_cursor == 0) {
        changed = len > 0;
        m_text[0] = 0;
      } else {
        std::memmove(m_text + m_cursor - 1, m_text + m_cursor, (size_t)(len - m_cursor + 1));
        --m_cursor;
        changed = true;
      }
      break;
    case VK_TAB: {
      g_replaceOnFirstKey = false;
      deselect();
      // Tab looks at the next gadget in the ring and no further: if that is not a text field, the
      // editing just ends.
      CGadget* next = m_chain;
      if (next && next->isEdit()) next->Select(1);
      return 1;
    }
    case VK_RETURN: {
      g_replaceOnFirstKey = false;
      CRequester* head = GetHeadRequester();
      Select(0);
      // The id and the release routine are copied first, because this object can no longer be read
      // once the return routine has removed it.
      int16_t id = m_id;
      auto release = m_release;
      if (m_return) m_return(id);
      // The return routine may have replaced the screen (and this field).
      if (GetHeadRequester() == head && release) release(id);
      return 1;
    }
    // Setting m_first to the end shows no text for the moment; Adjust below then moves it back
    // until the field is full again.
    case VK_END:
      if (m_cursor != len || m_first != len) {
        m_cursor = m_first = (int16_t)len;
        changed = true;
      }
      break;
    case VK_HOME:
      if (m_cursor != 0) {
        m_cursor = m_first = 0;
        changed = true;
      }
      break;
    case VK_LEFT:
      if (m_cursor > 0) {
        // With Ctrl the cursor skips spaces first and then the word before them: in "one two" it
        // goes from 7 to 4 and then to 0. Ctrl with Right takes the word first and then the
        // spaces, from 0 to 4.
        if (ctrlHeld()) {
          int c = m_cursor;
          while (c > 0 && m_text[c - 1] == ' ') --c;
          while (c > 0 && m_text[c - 1] != ' ') --c;
          m_cursor = (int16_t)c;
        } else {
          --m_cursor;
        }
      }
      break;
    case VK_RIGHT:
      if (m_cursor < len) {
        if (ctrlHeld()) {
          int c = m_cursor;
          while (c < len && m_text[c] != ' ') ++c;
          while (c < len && m_text[c] == ' ') ++c;
          m_cursor = (int16_t)c;
        } else {
          ++m_cursor;
        }
      }
      break;
    case VK_UP:
    case VK_DOWN: {
      g_replaceOnFirstKey = false;
      CEditGadget* other = key == VK_UP ? m_above : m_below;
      deselect();
      if (other) other->Select(1);
      return 1;
    }
    // Delete empties the whole field, not just the character at the cursor.
    case VK_DELETE:
      changed = len > 0;
      m_text[0] = 0;
      m_cursor = m_first = 0;
      break;
    default: break;
  }
  g_replaceOnFirstKey = false;
  if (Adjust() || changed || m_first != oldFirst)
    setRedraw();
  else
    setRedraw();  // the cursor moved: the field is drawn again with it
  return 1;
}

int CEditGadget::keyChar(char c) {
  if (!isSelected()) return 1;
  if (ctrlHeld()) return 1;
  // The filter runs before the replacement below, so a rejected character does not wipe the old
  // text.
  if (!accepts(c)) return 1;
  // The first character typed after selecting replaces the old text, provided the cursor is at its
  // end. A cursor placed earlier in the text means the character is inserted there.
  if (g_replaceOnFirstKey && m_cursor == (int)std::strlen(m_text)) {
    m_text[0] = 0;
    m_cursor = m_first = 0;
  }
  if (!(m_attr & kAttrCapitals) && c >= 'A' && c <= 'Z' && !shiftHeld() && !capsOn()) c = (char)(c - 'A' + 'a');
  int len = (int)std::strlen(m_text);
  if (len < m_maxChars) {
    bool fits = true;
    // With this attribute the text may not grow wider than the field. The new character is
    // measured at the end of the visible text, wherever it will be inserted, since widths simply
    // add up.
    if (m_attr & kAttrVisibleWidth) {
      char probe[4100];
      int n = len - m_first;
      if (n < 0) n = 0;
      std::memcpy(probe, m_text + m_first, (size_t)n);
      probe[n] = m_style == 1 ? '*' : c;
      probe[n + 1] = 0;
      if (m_style == 1) std::memset(probe, '*', (size_t)n);
      fits = CWinFont::getStrWidth(m_font, probe) <= m_width - 6;
    }
    if (fits) {
      // Opens a gap at the cursor and moves the terminator too. The test len < m_maxChars leaves
      // room for it in the buffer of m_maxChars + 1 bytes.
      std::memmove(m_text + m_cursor + 1, m_text + m_cursor, (size_t)(len - m_cursor + 1));
      m_text[m_cursor++] = c;
    }
  }
  g_replaceOnFirstKey = false;
  Adjust();
  setRedraw();
  return 1;
}

void myDrawEdit(CGadget* g, int, int, int, int) {
  auto* e = static_cast<CEditGadget*>(g);
  char* text = e->getString(nullptr);
  if (!text) return;
  // While it is being edited the field shows the text from its scrolled position; otherwise it
  // shows the text from the start.
  int from = e->isSelected() ? e->getPos() : 0;
  int len = (int)std::strlen(text);
  if (from > len) from = len;
  char buf[4100];
  int n = len - from;
  if (e->getStyle() == 1)
    std::memset(buf, '*', (size_t)n);
  else
    std::memcpy(buf, text + from, (size_t)n);
  buf[n] = 0;
  drawGadgetText(g, buf, gadgetTextColour(g, false, false), kDtLeft);
}

// ---- CBoolGadget ------------------------------------------------------------------------------

CBoolGadget::CBoolGadget() : m_text(nullptr), m_number(0) { m_type = kKindBool; }

CBoolGadget::~CBoolGadget() { std::free(m_text); }

// Keeps its own copy. The old string is freed before the new one is read, so text must not point
// into this gadget's string. Null leaves the gadget without a string.
char* CBoolGadget::setString(const char* text) {
  std::free(m_text);
  m_text = nullptr;
  if (text) {
    size_t n = std::strlen(text);
    m_text = static_cast<char*>(std::malloc(n + 1));
    if (m_text) std::memcpy(m_text, text, n + 1);
  }
  setRedraw();
  return m_text;
}

// n counts bytes, the terminator included, so newString(256) has room for 255 characters. The
// block starts zeroed and reads as an empty string.
char* CBoolGadget::newString(int n) {
  std::free(m_text);
  m_text = n > 0 ? static_cast<char*>(std::calloc((size_t)n, 1)) : nullptr;
  return m_text;
}

char* CBoolGadget::getString(char* buffer) {
  if (buffer && m_text) std::strcpy(buffer, m_text);
  return m_text;
}

// A toggle gadget stays on after the mouse is released and keeps that in kGadToggledOn; for the
// others "on" means being pressed right now.
int CBoolGadget::isOn() const {
  return (m_attr & kAttrToggle) ? (m_flags & kGadToggledOn) != 0 : (m_flags & kGadSelected) != 0;
}

void CBoolGadget::Select(int on) {
  // A style 2 toggle that is on ignores the press. mouseUp toggles a selected gadget only, so a
  // click without a drag leaves the choice as it is.
  if (on && m_style == 2 && (m_attr & kAttrToggle) && (m_flags & kGadToggledOn)) return;
  CGadget::Select(on);
  if (on) {
    if (m_style == 2)
      uiSound(kSndRadio);
    else if (m_style == 4)
      uiSound(kSndCheck);
    else if (m_style != 19 && m_style != 21 && m_style != 11)
      uiSound(kSndButton);
  }
  setRedraw();
}

int CBoolGadget::mouseDown(int x, int y, int, unsigned) {
  if (!xyInGadget(x, y)) return 0;
  if (!isSelected()) {
    Select(1);
    CRequester::setActiveGadget(this);
  }
  return 1;
}

// The pressed look follows the pointer out of the gadget and back in. It goes through
// CGadget::Select, because CBoolGadget::Select would play the sound again at each return.
int CBoolGadget::mouseDrag(int x, int y) {
  if (CRequester::getActiveGadget() != this) return 1;
  bool inside = xyInGadget(x, y);
  if (inside != (isSelected() != 0)) {
    CGadget::Select(inside ? 1 : 0);
    setRedraw();
  }
  return 1;
}

int CBoolGadget::mouseUp(int x, int y, int, unsigned) {
  if (isSelected()) {
    CGadget::Select(0);
    setRedraw();
    // The click counts only if the button is released inside the gadget. Releasing it elsewhere
    // just ends the press, which lets a user back out.
    if (xyInGadget(x, y)) {
      if (m_attr & kAttrToggle) Toggle();
      setLastGadget();
    }
  }
  if (CRequester::getActiveGadget() == this) CRequester::setActiveGadget(nullptr);
  return 1;
}

// Switching one gadget on clears the toggled flag of the others in its ring, which makes the ring
// a group with one choice. With disable set the disabled flag follows along: the one switched on
// is enabled and the others are disabled. Switching off leaves the rest of the ring alone.
void CBoolGadget::setToggleState(int on, int disable) {
  if (on) {
    m_flags |= kGadToggledOn;
    if (disable) m_flags &= (uint16_t)~kGadDisabled;
  } else {
    m_flags &= (uint16_t)~kGadToggledOn;
    if (disable) m_flags |= kGadDisabled;
  }
  setRedraw();
  if (on && (m_attr & kAttrToggle)) {
    alongChain(this, [&](CGadget* c) {
      c->clearFlags(kGadToggledOn, 0);
      if (disable) c->setFlags(kGadDisabled, 1);
    });
  }
}

void CBoolGadget::Toggle() {
  if ((m_attr & kAttrToggle) && (m_flags & kGadToggledOn))
    setToggleState(0, 0);
  else
    setToggleState(1, 0);
}

void CBoolGadget::drawState(RECT* r) {
  CGadget::drawState(r);
  const GadgetImage& im = m_image[getState()];
  // Adds the text over a plain image. Without a string nothing is added, which also holds for the
  // number styles 8 and 14 when myDrawBool is not their image.
  if (!(im.type == kImageRoutine && im.value == reinterpret_cast<void*>(myDrawBool)) && m_text)
    myDrawBool(this, getWindowX(), getWindowY(), m_width, m_height);
}

// Turns the packed number into text. Bit 31 says that there is a value; without it the buffer is
// left empty and the result is 0. The attributes choose between a decimal, a pair and a plain
// integer.
int numGadToString(CGadget* g, char* buffer) {
  if (!buffer) return 0;
  buffer[0] = 0;
  if (!g || !(g->isBool() || g->isCombo())) return 0;
  uint32_t v = (uint32_t)static_cast<CBoolGadget*>(g)->getNumber();
  if (!(v & 0x80000000u)) return 0;
  if (g->getAttribute(kAttrDecimal)) {
    // The low 4 bits are the digit after the point, the next 11 the whole part, and bit 15 the
    // sign: 0x80008035 gives "-3.5". The sign is printed apart from the number, so that "-0.5"
    // keeps its minus.
    int whole = (int)((v >> 4) & 0x7FF);
    int digit = (int)(v & 0x0F);
    std::sprintf(buffer, "%s%d.%d", (v & 0x8000) ? "-" : "", whole, digit);
  } else if (g->getAttribute(kAttrPair)) {
    // Bits 8 to 15 hold the first number, bits 16 to 23 the separator and the low byte the second
    // number, which is signed if bit 30 is set. 0x803A0C05 gives "12:05"; the padding zero is for
    // ':' alone.
    int a = (int)((v >> 8) & 0xFF);
    char sep = (char)((v >> 16) & 0xFF);
    int b = (v & 0x40000000u) ? (int)(int8_t)(v & 0xFF) : (int)(v & 0xFF);
    if (sep == ':' && b >= 0 && b < 10)
      std::sprintf(buffer, "%d%c0%d", a, sep, b);
    else
      std::sprintf(buffer, "%d%c%d", a, sep ? sep : ' ', b);
  } else {
    // Without bit 29 the two top marker bits are removed, so 0x80000007 gives 7. With it the whole
    // word is taken as a signed number, so 0xFFFFFFFB gives -5.
    uint32_t value = v;
    if (!(v & 0x20000000u)) value &= 0x3FFFFFFFu;
    std::sprintf(buffer, "%d", (int)value);
  }
  return 0x8000;
}

void myDrawBool(CGadget* g, int x, int y, int w, int h) {
  auto* b = static_cast<CBoolGadget*>(g);
  bool on = b->isOn() != 0;
  const char* text = b->text();
  int colour = gadgetTextColour(g, g->isSelected() != 0, false);
  switch (g->getStyle()) {
    case 1:
    case 2:
    case 13:
    case 16: drawGadgetText(g, text, colour, kDtCenter); break;
    case 3: drawGadgetText(g, text, on ? g->getSelColor() : colour, kDtLeft); break;
    case 5:
      if (!on && g->getFont() == 5) drawGadgetText(g, text, 0, kDtLeft, 1, 1);
      drawGadgetText(g, text, colour, kDtLeft);
      break;
    case 6:
      if (!g->getBitmap(0)) {
        uiHLine(x + 3, x + 3 + w - 5 - 1, y + 16, 0);
        uiHLine(x + 3, x + 3 + w - 5 - 1, y + 17, 68);
      }
      break;
    case 7:
    case 10: drawGadgetText(g, text, colour, kDtLeft); break;
    case 8: {
      char buf[64];
      if (numGadToString(g, buf)) {
        if (g->getFont() == 5) drawGadgetText(g, buf, 0, kDtRight, 1, 1);
        drawGadgetText(g, buf, colour, kDtRight);
      }
      break;
    }
    case 14: {
      // Two numbers share the word, with bit 31 again marking a value: bits 16 to 30 come before
      // the slash and the signed low half after it. 0x80030005 is drawn as "3/5".
      uint32_t v = (uint32_t)b->getNumber();
      if (v & 0x80000000u) {
        char buf[64];
        std::sprintf(buf, "%d/%d", (int)((v >> 16) & 0x7FFF), (int)(int16_t)(v & 0xFFFF));
        drawGadgetText(g, buf, colour, kDtRight);
      }
      break;
    }
    case 17:
      uiHLine(x, x + w - 1, y, 250);
      uiHLine(x + 1, x + w - 2, y + h - 2, 250);
      uiHLine(x + 1, x + w - 2, y + 1, 0);
      uiHLine(x, x + w - 1, y + h - 1, 0);
      uiVLine(x + 1, y + 1, y + h - 2, 0);
      uiVLine(x + w - 2, y + 1, y + h - 2, 0);
      uiVLine(x, y, y + h - 1, 248);
      uiVLine(x + w - 1, y, y + h - 1, 248);
      uiFill(x + 2, y + 2, w - 4, h - 4, 70);
      break;
    case 18:
      if (!on) {
        if (!g->getBitmap(0)) {
          uiFill(x, y, w, h, 109);
          uiHLine(x, x + w - 1, y, 77);
          uiHLine(x, x + w - 1, y + h - 1, 77);
          uiVLine(x, y, y + h - 1, 77);
          uiVLine(x + w - 1, y, y + h - 1, 77);
        }
      } else {
        uiFill(x, y, w, h, 7);
        uiHLine(x, x + w - 1, y + h - 1, 11);
      }
      drawGadgetText(g, text, on ? g->getSelColor() : colour, kDtLeft);
      break;
    case 22: drawGadgetText(g, text, colour, kDtRight); break;
    default: break;
  }
}

// ---- combo box ------------------------------------------------------------------------------------

CComboGadget::CComboGadget() : m_list(nullptr), m_arrow(nullptr) { m_type = kKindCombo; }

// Takes the first list and the first arrow found in the ring, so the ring must be linked before
// this runs. The arrow gets a pointer back so that its clicks and redraws reach the combo.
void CComboGadget::aftLoad() {
  alongChain(this, [&](CGadget* c) {
    if (c->isList() && !m_list) m_list = static_cast<CListGadget*>(c);
    if (c->isComboArrow() && !m_arrow) m_arrow = static_cast<CComboArrow*>(c);
  });
  if (m_arrow) m_arrow->setCombo(this);
}

void CComboGadget::showList() {
  // A list already showing is left alone, so the combo and its arrow can both ask for it.
  if (!m_list || !m_list->isHidden()) return;
  m_list->Show(1);
  m_list->setRedraw();
  CRequester::setPopupGadget(m_list);
}

void CComboGadget::arrowNotify() { showList(); }

int CComboGadget::mouseDown(int x, int y, int button, unsigned keyFlags) {
  int handled = CBoolGadget::mouseDown(x, y, button, keyFlags);
  if (handled) showList();
  return handled;
}

int CComboGadget::mouseUp(int x, int y, int button, unsigned keyFlags) {
  CBoolGadget::mouseUp(x, y, button, keyFlags);
  return 1;
}

void CComboGadget::setRedraw() {
  CGadget::setRedraw();
  // Calls the base version on purpose: the arrow's own setRedraw passes the request back to the
  // combo, and the two would call each other without end.
  if (m_arrow) m_arrow->CGadget::setRedraw();
}

CComboArrow::CComboArrow() : m_combo(nullptr) {}

int CComboArrow::mouseDown(int x, int y, int button, unsigned keyFlags) {
  int handled = CBoolGadget::mouseDown(x, y, button, keyFlags);
  if (handled && m_combo) m_combo->arrowNotify();
  return handled;
}

int CComboArrow::mouseDrag(int x, int y) { return CBoolGadget::mouseDrag(x, y); }

int CComboArrow::mouseUp(int x, int y, int button, unsigned keyFlags) {
  return CBoolGadget::mouseUp(x, y, button, keyFlags);
}

void CComboArrow::setRedraw() {
  if (m_combo)
    m_combo->setRedraw();
  else
    CGadget::setRedraw();
}

// ---- slider --------------------------------------------------------------------------------------

CSliderArrow::CSliderArrow() : m_slider(nullptr), m_inside(0) {}

int CSliderArrow::mouseDown(int x, int y, int button, unsigned keyFlags) {
  int handled = CBoolGadget::mouseDown(x, y, button, keyFlags);
  if (handled) {
    // The unselected colour serves as a mark here: CSliderGadget::aftLoad sets it to 0 on the
    // first arrow and 1 on the second.
    uiSound(m_unselColor == 0 ? kSndSliderUp : kSndSliderDown);
    if (m_slider) m_slider->arrowNotify(this, 0);
  }
  return handled;
}

int CSliderArrow::mouseDrag(int x, int y) {
  m_inside = xyInGadget(x, y);
  return CBoolGadget::mouseDrag(x, y);
}

int CSliderArrow::mouseUp(int x, int y, int button, unsigned keyFlags) {
  return CBoolGadget::mouseUp(x, y, button, keyFlags);
}

void CSliderArrow::setRedraw() {
  if (m_slider)
    m_slider->setRedraw();
  else
    CGadget::setRedraw();
}

CSliderKnob::CSliderKnob() : m_slider(nullptr) {}

int CSliderKnob::mouseDown(int x, int y, int button, unsigned keyFlags) {
  int handled = CBoolGadget::mouseDown(x, y, button, keyFlags);
  // The last argument is the phase of the movement: 0 for the press, 1 for a drag and 2 for the
  // release.
  if (handled && m_slider) m_slider->knobNotify(this, x, y, 0);
  return handled;
}

// Does not use the drag of CBoolGadget, so the knob stays pressed when the pointer slips off it
// and keeps following until the release.
int CSliderKnob::mouseDrag(int x, int y) {
  if (CRequester::getActiveGadget() == this && m_slider) m_slider->knobNotify(this, x, y, 1);
  return 1;
}

int CSliderKnob::mouseUp(int x, int y, int button, unsigned keyFlags) {
  CBoolGadget::mouseUp(x, y, button, keyFlags);
  if (m_slider) m_slider->knobNotify(this, x, y, 2);
  return 1;
}

void CSliderKnob::setRedraw() {
  if (m_slider)
    m_slider->setRedraw();
  else
    CGadget::setRedraw();
}

CSliderGadget::CSliderGadget()
    : m_pos(0), m_range(0), m_units(0), m_knobW(0), m_knobH(0), m_knobPos(0), m_grabX(0), m_grabY(0),
      m_lastPos(0), m_lastX(0), m_lastY(0), m_firstIn(0), m_knobMin(0), m_knobMax(0), m_knob(nullptr),
      m_up(nullptr), m_down(nullptr), m_bg(nullptr) {
  m_type = kKindSlider;
}

// The knob and arrows belong to the requester, which deletes them all.
CSliderGadget::~CSliderGadget() {}

// Links the slider with its parts. This needs exactly two arrows and one knob in the ring; with
// other numbers the pointers stay null, and clicks on the slider do nothing.
void CSliderGadget::aftLoad() {
  CSliderArrow* arrows[3] = {};
  int na = 0, nk = 0;
  CSliderKnob* knob = nullptr;
  alongChain(this, [&](CGadget* c) {
    if (c->isSliderArrow()) {
      if (na < 3) arrows[na] = static_cast<CSliderArrow*>(c);
      ++na;
    } else if (c->isSliderKnob()) {
      knob = static_cast<CSliderKnob*>(c);
      ++nk;
    }
  });
  if (na != 2 || nk != 1) return;
  bool horiz = isHorizontal();
  CSliderArrow* a = arrows[0];
  CSliderArrow* b = arrows[1];
  // Position decides, not order in the ring: the left or upper arrow becomes m_up, which counts
  // down.
  if ((horiz ? b->getX() < a->getX() : b->getY() < a->getY())) std::swap(a, b);
  m_up = a;
  m_down = b;
  m_knob = knob;
  if (horiz) {
    knob->setX((int16_t)(a->getX() + a->getWidth()));
    knob->setY((int16_t)(m_y + (m_height - knob->getHeight()) / 2));
    m_knobMin = a->getX() + a->getWidth();
    m_knobMax = b->getX() - knob->getWidth();
    m_knobPos = knob->getX();
  } else {
    knob->setY((int16_t)(a->getY() + a->getHeight()));
    knob->setX((int16_t)(m_x + (m_width - knob->getWidth()) / 2));
    // The knob runs between the arrows. With a 16 high arrow at y = 10, the other at y = 110 and a
    // knob 12 high, m_knobMin is 26 and m_knobMax is 98.
    m_knobMin = a->getY() + a->getHeight();
    m_knobMax = b->getY() - knob->getHeight();
    m_knobPos = knob->getY();
  }
  // If the arrows leave less room than the knob needs, the knob stays at one place instead of
  // getting a reversed range.
  if (m_knobMax < m_knobMin) m_knobMax = m_knobMin;
  a->setUnselColor(0);
  b->setUnselColor(1);
  m_knobW = knob->getWidth();
  m_knobH = knob->getHeight();
  m_pos = 0;
  m_lastX = knob->getX();
  m_lastY = knob->getY();
  a->setSlider(this);
  b->setSlider(this);
  knob->setSlider(this);
}

void CSliderGadget::setKnobPos(int k) {
  if (k < m_knobMin) k = m_knobMin;
  if (k > m_knobMax) k = m_knobMax;
  if (k == m_knobPos) return;
  m_knobPos = (int16_t)k;
  if (m_knob) {
    // Invalidate is called while the knob still has its old coordinates, so it applies to the
    // place being left; setRedraw below covers the new one.
    m_knob->Invalidate();
    if (isHorizontal())
      m_knob->setX((int16_t)k);
    else
      m_knob->setY((int16_t)k);
  }
  setRedraw();
}

// Puts the knob where m_pos belongs on the track. From 26 to 98 with a range of 50, position 25
// gives 26 + 72 * 25 / 50 = 62. With no range the knob rests at the start.
void CSliderGadget::fixKnobPos() {
  if (m_range <= 0)
    setKnobPos(m_knobMin);
  else if (m_pos >= m_range)
    setKnobPos(m_knobMax);
  else
    setKnobPos(m_knobMin + (int)((int64_t)(m_knobMax - m_knobMin) * m_pos / m_range));
}

void CSliderGadget::syncList() {
  alongChain(this, [&](CGadget* c) {
    if (c->isList()) static_cast<CListGadget*>(c)->setTopIndex(m_pos);
  });
}

int CSliderGadget::setPos(int p) {
  if (p > m_range) p = m_range;
  if (p < 0) p = 0;
  if (p != m_pos) {
    // Has to be stored before syncList: the list's setTopIndex may call setPos again with the same
    // number, and the test above then ends the exchange.
    m_pos = (int16_t)p;
    fixKnobPos();
    syncList();
    setLastGadget();
  }
  return m_pos;
}

void CSliderGadget::arrowNotify(CSliderArrow* arrow, int) {
  if (!m_knob) return;
  setPos(m_pos + (arrow == m_up ? -1 : 1));
}

void CSliderGadget::knobNotify(CSliderKnob*, int x, int y, int phase) {
  if (!m_knob || !m_parent) return;
  int rel = isHorizontal() ? x - m_parent->getX() : y - m_parent->getY();
  // The press stores the distance from the pointer to the knob's position, so the knob does not
  // jump. With the knob at 40 and a press at 45 it is -5, and a drag to 60 moves the knob to 55.
  if (phase == 0) {
    if (isHorizontal())
      m_grabX = (int16_t)(m_knobPos - rel);
    else
      m_grabY = (int16_t)(m_knobPos - rel);
    return;
  }
  if (phase == 1) {
    int k = rel + (isHorizontal() ? m_grabX : m_grabY);
    if (k < m_knobMin) k = m_knobMin;
    if (k > m_knobMax) k = m_knobMax;
    int span = m_knobMax - m_knobMin;
    // The inverse of fixKnobPos, rounded down: on a track from 26 to 98 with a range of 50, a knob
    // at 55 gives 29 * 50 / 72 = 20. A track without length divides by 1 instead of 0.
    int p = m_range <= 0 ? 0 : (int)((int64_t)(k - m_knobMin) * m_range / (span ? span : 1));
    setPos(p);
    // setPos has just moved the knob to the exact place of the position, 54 in that example. This
    // puts it back at 55 under the pointer, for a smooth drag.
    setKnobPos(k);
    return;
  }
  // On release the knob snaps to the place that belongs to m_pos.
  fixKnobPos();
}

int CSliderGadget::mouseUp(int x, int y, int, unsigned) {
  if (!m_knob || !xyInGadget(x, y)) return 1;
  // A click on the track moves by one page: the visible rows of the first list in the ring, or 5
  // where there is no list.
  int page = 5;
  bool found = false;
  alongChain(this, [&](CGadget* c) {
    if (!found && c->isList()) {
      page = static_cast<CListGadget*>(c)->getRowsVisible();
      found = true;
    }
  });
  int at = isHorizontal() ? x - (m_parent ? m_parent->getX() : 0) : y - (m_parent ? m_parent->getY() : 0);
  setPos(at < m_knobPos ? m_pos - page : m_pos + page);
  return 1;
}

void CSliderGadget::setRedraw() {
  CGadget::setRedraw();
  // The parts' own setRedraw would call this method again, so the base version is used for each of
  // them.
  if (m_knob) m_knob->CGadget::setRedraw();
  if (m_up) m_up->CGadget::setRedraw();
  if (m_down) m_down->CGadget::setRedraw();
}

void CSliderGadget::Show(int show) {
  CGadget::Show(show);
  if (m_knob) m_knob->CGadget::Show(show);
  if (m_up) m_up->CGadget::Show(show);
  if (m_down) m_down->CGadget::Show(show);
}

void myDrawSlider(CGadget*, int, int, int, int) {
  // Sliders are drawn by their images; the routine only sets the colours.
}

void myBGSlider(CGadget*, int x, int y, int w, int h) {
  uiVLine(x, y, y + h - 1, 0);
  uiVLine(x + 1, y, y + h - 1, 0);
  uiFill(x + 2, y, w - 5, h, 0);
}

// ---- list ---------------------------------------------------------------------------------------------

namespace {
// Shared by the lists in row mode: the routine supplies the text of a visible row. specialRow
// counts from 1 and names a row that cannot be selected; 0 means none.
ListRowFunc rowRoutine = nullptr;
int16_t specialRow = 0;
}  // namespace

void setListGetFunc(ListRowFunc fn) { rowRoutine = fn; }
ListRowFunc getListGetFunc() { return rowRoutine; }
void setSpecialListPos(int16_t row) { specialRow = row; }
int16_t getSpecialListPos() { return specialRow; }

void CListGadget::setRowMode(bool on) {
  m_rowMode = on;
  if (on) m_top = 0;
  setRedraw();
}

CListGadget::CListGadget()
    : m_rowW(0), m_rowH(0), m_sel(-1), m_lastSel(-1), m_limit(0x7FFF), m_roll(-1), m_roll1(-1), m_roll2(-1),
      m_partial(0), m_top(0), m_res1(-1), m_res2(0), m_getText(nullptr), m_slider(nullptr), m_combo(nullptr),
      m_dblClick(nullptr), m_rtClick(nullptr) {
  m_type = kKindList;
}

CListGadget::~CListGadget() {}

void CListGadget::aftLoad() {
  alongChain(this, [&](CGadget* c) {
    if (c->isSlider() && !m_slider) m_slider = static_cast<CSliderGadget*>(c);
    if (c->isCombo() && !m_combo) m_combo = static_cast<CComboGadget*>(c);
  });
}

void myFillList(CGadget* g) { CWinFont::selectFont(g ? g->getFont() : 0); }

void myDrawList(CGadget*, int, int, int, int) {}

void CListGadget::calcItemSize() {
  m_rowW = m_width;
  long h = CWinFont::getFontHeight(m_font);
  // A row is at least one pixel high, which keeps the row arithmetic away from zero.
  m_rowH = (int16_t)(h > 0 ? h : 1);
}

void CListGadget::setWidth(int16_t w) {
  m_width = w;
  m_rowW = w;
}

void CListGadget::setHeight(int16_t h) { m_height = h; }

void CListGadget::setFont(int16_t font) {
  m_font = font;
  calcItemSize();
}

// The range is the number of rows that do not fit: 12 items with 5 visible give 7, and a list that
// fits gives 0. The knob is then placed anew, as the same position now means another share of the
// track.
void CListGadget::syncSlider() {
  if (!m_slider) return;
  int r = getCount() - getRowsVisible();
  m_slider->setRange(r < 0 ? 0 : r);
  m_slider->fixKnobPos();
}

// Forgets the item pointers without freeing what they point to; that stays with whoever added
// them. The limit goes back to 0x7FFF, its starting value.
void CListGadget::Reset() {
  m_items.clear();
  m_sel = -1;
  m_lastSel = -1;
  m_roll = m_roll1 = m_roll2 = -1;
  m_top = 0;
  m_partial = 0;
  m_limit = 0x7FFF;
  m_res1 = -1;
  m_res2 = 0;
  if (m_slider) {
    syncSlider();
    m_slider->setPos(0);
  }
  setRedraw();
}

void CListGadget::Add(void* item) {
  m_items.push_back(item);
  syncSlider();
}

void CListGadget::Insert(int row, void* item) {
  if (row < 0) row = 0;
  if (row > getCount()) row = getCount();
  m_items.insert(m_items.begin() + row, item);
  syncSlider();
}

void CListGadget::Replace(int row, void* item) {
  if (row >= 0 && row < getCount()) m_items[(size_t)row] = item;
  setRedraw();
}

void CListGadget::Remove(int row) {
  if (row < 0 || row >= getCount()) return;
  m_items.erase(m_items.begin() + row);
  if (m_sel >= getCount()) m_sel = -1;
  syncSlider();
  setRedraw();
}

void* CListGadget::getItemData(int row) const {
  if (row < 0 || row >= getCount()) return nullptr;
  return m_items[(size_t)row];
}

// Compares the text shown for each item, not the item itself, and ignores case. The first match
// wins; without a text routine the result is -1.
int CListGadget::Find(const char* text) {
  if (!text || !m_getText) return -1;
  for (int i = 0; i < getCount(); ++i) {
    const char* t = m_getText(this, i, m_items[(size_t)i]);
    if (t && strcasecmp(t, text) == 0) return i;
  }
  return -1;
}

// -1 clears the selection, while a row at or past m_limit is refused. m_partial is reset because a
// partial drawing covers the rollover rows alone and could miss the old or new selected row.
void CListGadget::setCurSel(int row) {
  if (row >= m_limit) return;
  m_lastSel = m_sel;
  m_sel = row;
  m_partial = 0;
  setRedraw();
}

// A point outside the list counts as its nearest row. With rows 16 high and m_top at 3, a point 40
// pixels down is visible row 2, so row 5. The result can lie past the last item, so callers check
// it against rowLimit.
int CListGadget::rowAt(int x, int y) const {
  int wy = getWindowY(), wx = getWindowX();
  if (x < wx) x = wx;
  if (y < wy) y = wy;
  if (y > wy + m_height) y = wy + m_height;
  (void)x;
  int visible = getRowsVisible();
  int r = m_rowH > 0 ? (y - wy) / m_rowH : 0;
  if (visible > 0 && r > visible - 1) r = visible - 1;
  return r + m_top;
}

void CListGadget::selectRow(int row, bool allowDeselect) {
  if (row >= m_limit) return;
  if (row == m_sel) {
    // A second click on the selected row clears it in a toggle list and does nothing in others.
    if (!(m_attr & kAttrToggle)) return;
    if (allowDeselect) {
      setCurSel(-1);
      m_flags &= (uint16_t)~kGadToggledOn;
      setLastGadget();
    }
    return;
  }
  if (row < 0 || row >= rowLimit()) return;
  // specialRow counts from 1 and row from 0, so a special row of 3 blocks row 2.
  if (m_rowMode && specialRow > 0 && row == specialRow - 1) return;
  setCurSel(row);
  if (m_attr & kAttrToggle) m_flags |= kGadToggledOn;
  setLastGadget();
}

int CListGadget::setCurSel(int x, int y) {
  int before = m_sel;
  selectRow(rowAt(x, y), true);
  return m_sel != before;
}

void CListGadget::Select(int on) {
  CGadget::Select(on);
  if (!on) return;
  uiSound(kSndList);
  // Lists in one ring act as columns of one table: the others take over this selection, while
  // those marked independent lose theirs. setCurSel does not call Select, so this does not go
  // round the ring again.
  alongChain(this, [&](CGadget* c) {
    if (!c->isList()) return;
    auto* l = static_cast<CListGadget*>(c);
    if (l->getAttribute(kAttrListIndependent)) {
      if (l->m_sel != -1) l->setCurSel(-1);
    } else if (l->m_sel != m_sel) {
      l->setCurSel(m_sel);
    }
  });
}

int CListGadget::mouseDown(int x, int y, int, unsigned) {
  if (!xyInGadget(x, y)) return 0;
  m_lastSel = -1;
  if (m_attr & kAttrInert) return 1;
  markIfOnRow(x, y);
  selectRow(rowAt(x, y), true);
  // Comes after selectRow because Select hands m_sel on to the other lists in the ring.
  Select(1);
  CRequester::setActiveGadget(this);
  return 1;
}

int CListGadget::mouseDrag(int x, int y) {
  if (!xyInGadget(x, y) || (m_attr & kAttrInert)) return 1;
  int row = rowAt(x, y);
  if (row != m_sel) {
    // A drag selects the rows it crosses but must not clear one, so deselecting is turned off.
    selectRow(row, false);
    Select(1);
  }
  return 1;
}

int CListGadget::mouseUp(int x, int y, int button, unsigned) {
  // Button 2 makes its selection on release, so that m_rtClick already finds the row under the
  // pointer selected.
  if (button == 2 && xyInGadget(x, y) && !(m_attr & kAttrInert)) {
    m_lastSel = -1;
    selectRow(rowAt(x, y), true);
    Select(1);
    if (m_rtClick) m_rtClick();
  }
  CGadget::Select(0);
  if (CRequester::getActiveGadget() == this) CRequester::setActiveGadget(nullptr);
  return 1;
}

int CListGadget::mouseDblClick(int x, int y, int button, unsigned keyFlags) {
  if (m_attr & kAttrInert) return 1;
  markIfOnRow(x, y);
  if (m_dblClick) m_dblClick(x, y, button, keyFlags);
  return 1;
}

// A click on a row leaves the mark the screens read back a choice by
// (ListScrollChanged); nothing else looks at it, and it draws nothing.
void CListGadget::markIfOnRow(int x, int y) {
  const int row = rowAt(x, y);
  if (row >= 0 && row < rowLimit() && row < m_limit) m_flags |= kGadMarked;
}

int CListGadget::mouseMove(int x, int y) {
  if (!xyInGadget(x, y)) return 0;
  setRolloverSel(rowAt(x, y), 1);
  return 1;
}

void CListGadget::setRolloverSel(int x, int y, int flag) {
  if (x < 0 && y < 0) {
    setRolloverSel(-1, flag);
    return;
  }
  setRolloverSel(xyInGadget(x, y) ? rowAt(x, y) : -1, flag);
}

// Moves the rollover highlight and keeps the two rows lit before it. Going from row 2 to 5 leaves
// m_roll at 5 and m_roll1 at 2, so Draw can repaint both without the rest of the list.
void CListGadget::setRolloverSel(int row, int flag) {
  // A partial drawing is still due. Further moves are dropped until Draw has run, since the three
  // stored rows could not remember all the rows to repaint.
  if (m_partial) return;
  if (row >= m_limit || row >= rowLimit()) row = -1;
  if (row == m_roll) return;
  m_roll2 = m_roll1;
  m_roll1 = m_roll;
  m_roll = row;
  CGadget::setRolloverSel(row, flag);
  setRedraw();
  if (!(m_attr & kAttrNoRowRedraw) && CRequester::getPopupGadget() != this) m_partial = 1;
  if (flag) {
    alongChain(this, [&](CGadget* c) {
      // Passing flag 0 keeps the other lists from passing the row on in turn.
      if (c->isList() && !c->getAttribute(kAttrListIndependent))
        static_cast<CListGadget*>(c)->setRolloverSel(row, 0);
    });
  }
}

void CListGadget::setTopIndex(int row) {
  // A row list's window is the screen's to move: its rows follow.
  if (m_rowMode) {
    m_partial = 0;
    CGadget::setRedraw();
    return;
  }
  if (row < 0) row = 0;
  m_top = row;
  m_partial = 0;
  setRedraw();
  // m_top is set before the slider is told, and a slider already at this position does not answer.
  if (m_slider) m_slider->setPos(row);
}

// The attribute has the opposite sense: a nonzero flag allows single rows to be redrawn by taking
// kAttrNoRowRedraw away.
void CListGadget::setSelectiveUpdating(int flag, int chain) {
  toggleAttribute(kAttrNoRowRedraw, flag ? 0 : 1);
  if (chain)
    alongChain(this, [&](CGadget* c) {
      if (c->isList()) c->toggleAttribute(kAttrNoRowRedraw, flag ? 0 : 1);
    });
}

void CListGadget::setRedraw() {
  CGadget::setRedraw();
  if (m_slider) m_slider->setRedraw();
}

void CListGadget::Show(int show) {
  CGadget::Show(show);
  if (m_slider) m_slider->Show(show);
}

void CListGadget::drawRow(int row) {
  // The test against m_top also throws out the -1 of an unused rollover slot, so Draw can pass all
  // three slots unchecked.
  if ((!m_rowMode && !m_getText) || (m_rowMode && !rowRoutine) || row < m_top || row >= rowLimit() || m_rowH <= 0)
    return;
  int vis = row - m_top;
  // A row that would be cut off at the bottom is left out: a list 100 high with rows of 16 draws
  // six, which end at 96.
  if ((vis + 1) * m_rowH > m_height) return;
  RECT rel{0, vis * m_rowH, m_rowW, (vis + 1) * m_rowH};
  // A row drawn alone gets back what lies under it: the list's own image
  // where it has one, else the requester's background.
  if (m_partial && !(m_attr & kAttrNoBackground)) {
    int x, y;
    getDrawPos(x, y);
    CBOABitmap* own = getBitmap(0);
    if (own && own->HasPixels()) {
      // The same area in the image's own coordinates, found by taking the drawing position off the
      // window position.
      RECT part{getWindowX() + rel.left - x, getWindowY() + rel.top - y, getWindowX() + rel.right - x,
                getWindowY() + rel.bottom - y};
      own->Draw(x + part.left, y + part.top, &part);
    } else {
      drawBkgnd(0, 0, &rel);
    }
  }
  // In row mode the shared routine gets the position within the window; otherwise the list's
  // routine gets the real row and its item.
  const char* text = m_rowMode ? rowRoutine(m_id, (int16_t)vis) : m_getText(this, row, m_items[(size_t)row]);
  if (!text) return;
  int colour = isDisabled() ? 7 : row == m_sel ? m_selColor : row == m_roll ? 254 : m_unselColor;
  RECT r{getWindowX() + 2, getWindowY() + rel.top, getWindowX() + m_rowW - 2, getWindowY() + rel.bottom};
  unsigned align = m_style == 0 ? kDtLeft : m_style == 2 ? kDtRight : kDtCenter;
  CWinFont::drawTextRect(&r, m_font, colour, getAttribute(kAttrCapitals) ? 1 : 0, text,
                         align | kDtSingleLine | kDtVCenter);
}

void CListGadget::Draw(RECT* r) {
  // Only the lit rows when the list alone is brought up to date; a whole
  // redraw of its requester has drawn over the other rows too.
  bool partial = m_partial != 0 && !(m_parent && m_parent->testFlags(kReqWholeRun));
  if (!partial) CGadget::drawState(r);
  if (m_getText || m_rowMode) {
    if (partial) {
      // Older rows come first and the lit one last. Repeated rows are just drawn twice.
      drawRow(m_roll2);
      drawRow(m_roll1);
      drawRow(m_roll);
    } else {
      for (int row = m_top; row < rowLimit(); ++row) {
        if ((row - m_top + 1) * m_rowH > m_height) break;
        drawRow(row);
      }
    }
  }
  // Lets setRolloverSel accept the next movement of the pointer.
  m_partial = 0;
  m_flags &= (uint16_t)~kGadRedraw;
}

// ---- gadgets made in the program ---------------------------------------------------------------

namespace {
// Common setup of gadgets made by the program rather than loaded. Each takes the next free number
// and moves the counter on. It is chained to itself, a ring of one, and starts as a 30 by 30
// square that the caller should place. With a null r it joins no requester.
void prepareMade(CGadget* g, CRequester* r) {
  g->toggleAttribute(kAttrInert, 0);
  g->setFlags(kGadMade | kGadRedraw, 1);
  g->setImageRoutine(0, g->classRoutine());
  g->setImageRoutine(1, g->classRoutine());
  int16_t n = NextFreeGadgetNumber();
  g->setID(n);
  SetNextFreeGadgetNumber((int16_t)(n + 1));
  g->setChain(g);
  g->setX(30);
  g->setY(30);
  g->setWidth(30);
  g->setHeight(30);
  if (r) r->addGadget(g);
}
}  // namespace

CGadget* add_boolean(CRequester* r) {
  auto* g = new CBoolGadget();
  prepareMade(g, r);
  g->newString(256);
  return g;
}

CGadget* add_slider(CRequester* r) {
  auto* g = new CSliderGadget();
  prepareMade(g, r);
  // No knob or arrows are made here, so mouseUp ignores clicks on the track until aftLoad has
  // linked some.
  g->toggleAttribute(kAttrHorizontal, 1);
  g->setRange(100);
  g->setNumUnits(10);
  g->setBackgroundRoutine(myBGSlider);
  return g;
}

CGadget* add_combo(CRequester* r) {
  auto* g = new CComboGadget();
  prepareMade(g, r);
  g->newString(256);
  return g;
}

CGadget* add_text(CRequester* r) {
  auto* g = new CEditGadget();
  prepareMade(g, r);
  g->setNumChars(256);
  return g;
}

CGadget* add_list(CRequester* r) {
  auto* g = new CListGadget();
  prepareMade(g, r);
  g->setWidth(g->getWidth());
  g->setHeight(g->getHeight());
  // The row height comes from the font. setFont measures again, so a later change of font through
  // it keeps the rows right.
  g->calcItemSize();
  return g;
}
