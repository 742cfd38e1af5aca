// The requester and gadget classes of the screen toolkit, with the one-line
// members every module calls. The toolkit's drawing, input and file
// loading build on these fields.
#pragma once

#include <cstdint>

#include "platform/win.h"

class CRequester;
class CBOABitmap;

class CGadget {
 public:
  CGadget() = default;
  virtual ~CGadget() = default;

  int16_t getID() const { return m_id; }
  void setID(int16_t id) { m_id = id; }
  int16_t getX() const { return m_x; }
  void setX(int16_t x) { m_x = x; }
  int16_t getY() const { return m_y; }
  void setY(int16_t y) { m_y = y; }
  int16_t getWidth() const { return m_width; }
  virtual void setWidth(int16_t w) { m_width = w; }
  int16_t getHeight() const { return m_height; }
  virtual void setHeight(int16_t h) { m_height = h; }
  int16_t getType() const { return m_type; }
  int16_t getFont() const { return m_font; }
  virtual void setFont(int16_t font) { m_font = font; }
  int16_t getSelColor() const { return m_selColor; }
  void setSelColor(int16_t c) { m_selColor = c; }
  int16_t getUnselColor() const { return m_unselColor; }
  void setUnselColor(int16_t c) { m_unselColor = c; }
  CGadget* getNext() const { return m_next; }
  void setNext(CGadget* g) { m_next = g; }
  CGadget* getPrevious() const { return m_previous; }
  void setPrevious(CGadget* g) { m_previous = g; }
  CGadget* getChain() const { return m_chain; }
  void setChain(CGadget* g) { m_chain = g; }
  CRequester* getParent() const { return m_parent; }
  void setParent(CRequester* r) { m_parent = r; }

  int isSelected() const { return (m_state & 0x01) != 0; }
  int isToggled() const { return (m_styleFlags & 0x10) && (m_state & 0x08); }
  int isDisabled() const { return (m_state & 0x20) != 0; }
  int isEnabled() const { return (m_state & 0x20) == 0; }
  int isHidden() const { return (m_state & 0x40) != 0; }
  int isVisible() const { return (m_state & 0x40) == 0; }
  int isUnselectable() const { return (m_styleFlags & 0x80) != 0; }
  int isMultilineText() const { return (m_styleFlags & 0x8000) != 0; }
  uint16_t testFlags(uint16_t mask) const { return m_state & mask; }
  int isEdit() const { return m_type == 1; }
  int isSlider() const { return m_type == 2; }
  int isBool() const { return m_type == 4; }
  int isList() const { return m_type == 8; }
  int isCombo() const { return m_type == 16; }
  int isRadioButton() const { return m_type == 4 && m_style == 2; }
  int isCheckBox() const { return m_type == 4 && m_style == 4; }
  int isMenu() const { return m_type == 4 && m_style == 19; }
  int isSliderKnob() const { return m_type == 4 && m_style == 21; }
  int isSliderArrow() const { return m_type == 4 && m_style == 11 && m_unselColor < 2; }
  int isComboArrow() const { return m_type == 4 && m_style == 11 && m_unselColor == 2; }

  void Hide() { Show(0); }
  void hideChain() { showChain(0); }
  void Disable() { Enable(0, 0); }
  void deleteBitmap(int n) { setBitmap(n, nullptr); }

  virtual void Show(int show);
  void showChain(int show);
  void Enable(int enable, int mode);
  void setBitmap(int index, CBOABitmap* bitmap);
  CBOABitmap* getBitmap(int index) const { return index >= 0 && index < 4 ? m_bitmaps[index] : nullptr; }
  virtual char* getString(char*) { return nullptr; }
  virtual char* setString(const char*) { return nullptr; }

  uint16_t m_styleFlags = 0;
  uint16_t m_state = 0;
  int16_t m_style = 0;
  int16_t m_type = 0;

 protected:
  int16_t m_id = 0;
  int16_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  int16_t m_font = 0;
  int16_t m_selColor = 0;
  int16_t m_unselColor = 0;
  CGadget* m_next = nullptr;
  CGadget* m_previous = nullptr;
  CGadget* m_chain = nullptr;
  CRequester* m_parent = nullptr;
  CBOABitmap* m_bitmaps[4] = {};
};

typedef void (*RequesterHandler)(int16_t gadget);
typedef int (*RequesterKeyHandler)(int key);

class CRequester {
 public:
  CRequester() = default;
  virtual ~CRequester() = default;

  int16_t getId() const { return m_id; }
  int16_t getX() const { return m_x; }
  void setX(int16_t x) { m_x = x; }
  int16_t getY() const { return m_y; }
  void setY(int16_t y) { m_y = y; }
  int16_t getWidth() const { return m_width; }
  void setWidth(int16_t w) { m_width = w; }
  int16_t getHeight() const { return m_height; }
  void setHeight(int16_t h) { m_height = h; }
  int16_t getExitGadId() const { return m_exitGadId; }
  void setExitGadId(int16_t id) { m_exitGadId = id; }
  CRequester* getNext() const { return m_next; }
  void setNext(CRequester* r) { m_next = r; }
  CRequester* getPrevious() const { return m_previous; }
  void setPrevious(CRequester* r) { m_previous = r; }
  void setCallback(RequesterHandler h) { m_handler = h; }
  void setKeyboardHandler(RequesterKeyHandler h) { m_keyHandler = h; }

  uint32_t testFlags(uint32_t mask) const { return m_flags & mask; }
  int isHidden() const { return (m_flags & 0x40) != 0; }
  int isVisible() const { return (m_flags & 0x40) == 0; }
  int isEnabled() const { return (m_flags & 0x20) == 0; }
  int isDisabled() const { return (m_flags & 0x20) != 0; }

  void hideGadget(int16_t id) { showGadget(id, 0); }
  void disableGadget(int16_t id) { enableGadget(id, 0); }
  void hideMenu(int16_t id) { showMenu(id, 0); }
  void hideChain(int16_t id) { showMenu(id, 0); }
  void hideDialog(int16_t id) { showDialog(id, 0); }
  void hideAll() { setFlags(0x40, 17); }
  void Hide() { Show(0); }
  void Disable() { Enable(0); }

  void showGadget(int16_t id, int show);
  void enableGadget(int16_t id, int enable);
  void showMenu(int16_t id, int show);
  void showDialog(int16_t id, int show);
  void setFlags(uint32_t flags, int mode);
  void Show(int show);
  void Enable(int enable);
  CGadget* findAnyGadget(int16_t id) const;
  void addGadget(CGadget* g);
  CGadget* firstGadget() const { return m_gadgets; }

  static void init();
  static const RGBQUAD* getPalette() { return m_palette; }
  static CGadget* getRolloverGadget() { return m_pRolloverG; }
  static CGadget* getActiveGadget() { return m_pActiveG; }
  static CGadget* getLastGadget() { return m_pLastG; }
  static CGadget* getPopupGadget() { return m_pPopupG; }
  static void setActiveGadget(CGadget* g) { m_pActiveG = g; }
  static void setRolloverGadget(CGadget* g) { m_pRolloverG = g; }
  static void setLastGadget(CGadget* g) { m_pLastG = g; }
  static void setPopupGadget(CGadget* g) { m_pPopupG = g; }

  static RGBQUAD m_palette[256];
  static CGadget* m_pRolloverG;
  static CGadget* m_pActiveG;
  static CGadget* m_pLastG;
  static CGadget* m_pPopupG;

 protected:
  int16_t m_id = 0;
  int16_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  uint32_t m_flags = 0;
  int16_t m_exitGadId = 0;
  CRequester* m_next = nullptr;
  CRequester* m_previous = nullptr;
  CGadget* m_gadgets = nullptr;
  RequesterHandler m_handler = nullptr;
  RequesterKeyHandler m_keyHandler = nullptr;
};

// A cell of a VOZ archive.
class CBOABitmap {
 public:
  const char* GetFilename() const { return m_filename; }
  const char* GetCellName() const { return m_cellName; }
  unsigned char* GetCellPtr() const { return m_cell; }
  int IsCellLoaded() const { return m_cell != nullptr; }
  int16_t GetFirstPaletteIndex() const { return m_firstPal; }
  int16_t GetNumPaletteEntries() const { return m_numPal; }
  uint16_t GetFlags() const { return m_flags; }
  void SetFlags(uint16_t bits) { m_flags |= bits; }
  void ClearFlags(uint16_t bits) { m_flags &= ~bits; }
  uint16_t TestFlags(uint16_t bits) const { return m_flags & bits; }
  int HasPalette() const { return (m_cellFlags & 0x01) != 0; }
  int IsTransparent() const { return (m_cellFlags & 0x02) != 0; }
  void Draw() { Draw(m_x, m_y, nullptr); }
  void Draw(int16_t x, int16_t y, const RECT* clip);
  int16_t GetX() const { return m_x; }
  int16_t GetY() const { return m_y; }

  char m_filename[260] = {};
  char m_cellName[32] = {};
  unsigned char* m_cell = nullptr;
  int16_t m_width = 0, m_height = 0;
  int16_t m_x = 0, m_y = 0;
  int16_t m_firstPal = 0, m_numPal = 0;
  uint16_t m_flags = 0;
  uint16_t m_cellFlags = 0;
};

class CBOAFile {
 public:
  static const char* GetExt() { return "VOZ"; }
  static const char* GetFilter() { return "VOZ Files"; }
  void DeleteCell(int16_t cell);
  int16_t GetCurCell() const { return m_curCell; }
  void SetCurCell(int16_t c) { m_curCell = c; }
  int IsFileHeaderLoaded() const { return m_headerCount > 0; }
  int IsCellHeadersLoaded() const { return m_cellHeaders != nullptr; }

  int16_t m_curCell = 0;
  int16_t m_headerCount = 0;
  void* m_cellHeaders = nullptr;
  CBOABitmap** m_cells = nullptr;
  int16_t m_cellCount = 0;
};

class CFXSingleBitmap {
 public:
  CBOABitmap* getBitmap() const { return m_bitmap; }
  int16_t getType() const { return m_type; }
  CBOABitmap* m_bitmap = nullptr;
  int16_t m_type = 0;
};

class CWinFont {
 public:
  HFONT getHFont() const { return m_hFont; }
  HFONT m_hFont = nullptr;
};
