// The requester toolkit: requesters (screens, popups, dialogs) with rings of
// gadgets, the requester chain on screen, the input events and their
// dispatch. Every module builds its screens from these classes.
#pragma once

#include <cstdint>

#include "platform/win.h"
#include "voz.h"

// Forward declarations: gadgets and requesters point at each other, and CGadget takes events by
// pointer before their classes are defined, so incomplete types are enough here.
class CRequester;
class CReqFile;
class CInputEvent;
class CKeyboardEvent;
class CMouseEvent;

// ---- gadget flags ---------------------------------------------------------------

// Attributes (fixed properties).
constexpr uint16_t kAttrHorizontal = 0x0001;
constexpr uint16_t kAttrCapitals = 0x0004;
constexpr uint16_t kAttrListIndependent = 0x0008;
// Lets a gadget count as toggled at all: isToggled() wants this attribute and kGadToggledOn
// together, so the state bit alone has no effect there.
constexpr uint16_t kAttrToggle = 0x0010;
constexpr uint16_t kAttrLoadMode1 = 0x0020;
constexpr uint16_t kAttrNoBackground = 0x0040;
// Read by isUnselectable(). It is a fixed property, separate from the kGadDisabled state bit, so
// isEnabled() can be true for a gadget that is unselectable.
constexpr uint16_t kAttrInert = 0x0080;
constexpr uint16_t kAttrNoRowRedraw = 0x0100;
constexpr uint16_t kAttrVisibleWidth = 0x0200;
constexpr uint16_t kAttrDecimal = 0x0400;
constexpr uint16_t kAttrPair = 0x0800;
constexpr uint16_t kAttrRolloverImage = 0x1000;
constexpr uint16_t kAttrAtGadget = 0x2000;
// Uses the top bit of the 16-bit word, which is why attribute words are unsigned. Kept in an
// int16_t it would make the value negative and sign-extend when widened.
constexpr uint16_t kAttrWrap = 0x8000;

// State flags.
constexpr uint16_t kGadSelected = 0x0001;
// A list clicked on one of its rows; the screens clear it as they read it.
constexpr uint16_t kGadMarked = 0x0002;
constexpr uint16_t kGadRedraw = 0x0004;
// Independent of kGadSelected: selection is bit 0x0001 and the toggle state is bit 0x0008, so a
// gadget can carry either one without the other.
constexpr uint16_t kGadToggledOn = 0x0008;
constexpr uint16_t kGadMade = 0x0010;
constexpr uint16_t kGadDisabled = 0x0020;
constexpr uint16_t kGadHidden = 0x0040;
constexpr uint16_t kGadRollover = 0x0200;

// Gadget kinds.
constexpr int16_t kKindEdit = 1;
// The kinds are powers of two, but the is...() tests compare with ==, so a gadget has exactly one
// kind. A combined value such as 3 would be neither an edit nor a slider.
constexpr int16_t kKindSlider = 2;
constexpr int16_t kKindBool = 4;
constexpr int16_t kKindList = 8;
constexpr int16_t kKindCombo = 16;

// Image types.
constexpr int16_t kImageNone = 0;
constexpr int16_t kImageBitmap = 2;
// The image value is then a GadgetDrawFunc and not a bitmap, so code must look at the type before
// it casts or frees the value.
constexpr int16_t kImageRoutine = 3;

// Requester flags.
constexpr uint32_t kReqExitPopup = 0x02;
constexpr uint32_t kReqFullRedraw = 0x04;
constexpr uint32_t kReqModal = 0x08;
constexpr uint32_t kReqDisabled = 0x20;
constexpr uint32_t kReqHidden = 0x40;
constexpr uint32_t kReqMade = 0x80;
constexpr uint32_t kReqPartialRun = 0x100;
constexpr uint32_t kReqPartialPending = 0x200;
constexpr uint32_t kReqWholeRun = 0x400;  // drawing every gadget over a fresh background

// Has the same unsigned 16-bit type as reqrect_struct::kind. Held in an int16_t it would read as
// -17477 and would no longer compare equal to this constant, 48059.
constexpr uint16_t kBackgroundKind = 0xBBBB;

// Sound numbers of the toolkit (indexes into the module's wave table).
enum ToolkitSound : int {
  // The values are positions in a table, so they must follow that table's order; renumbering one
  // here changes which wave is played.
  kSndRollover = 3,
  kSndButton = 33,
  kSndRadio = 34,
  kSndEdit = 35,
  kSndCheck = 36,
  kSndPopup = 37,
  kSndList = 38,
  kSndSliderUp = 39,
  kSndSliderDown = 40,
};

// The inline "class CGadget" also declares the class name here, before its definition further
// down.
typedef void (*GadgetDrawFunc)(class CGadget* g, int x, int y, int w, int h);

// The 24-byte gadget header of a requester file.
struct GadgetDiskData {
  // Twelve 2-byte fields give 24 bytes without padding. A wider field or an extra one would change
  // the size and no longer match the stored header.
  int16_t number, x, y, width, height, kind;
  uint16_t attributes, flags;
  int16_t font, selColor, style, unselColor;
};

// A tagged pointer: type tells how value is to be read. The two must change together, or a routine
// address could be handled as a bitmap or the other way round.
struct GadgetImage {
  int16_t type;
  void* value;  // CBOABitmap* (type 2) or GadgetDrawFunc (type 3)
};

// ---- CGadget -----------------------------------------------------------------------

class CGadget {
 public:
  CGadget();
  // Virtual because gadgets are held and passed as CGadget pointers; deleting a derived gadget
  // through one has to reach the derived destructor.
  virtual ~CGadget();
  // Copying is barred because a copy would share the ring links and the image pointers of the
  // original, and two gadgets would then claim the same place and the same bitmaps.
  CGadget(const CGadget&) = delete;
  CGadget& operator=(const CGadget&) = delete;

  // Virtual operations in slot order.
  virtual int Load(CReqFile* file);
  // Hook for derived classes that need work after loading; the base has none, so overrides need
  // not call it.
  virtual void aftLoad() {}
  virtual int Save(CReqFile* file);
  virtual void Draw(RECT* r);
  virtual void drawState(RECT* r);
  // The outer entry for an event. A class can override this to see events first and still pass
  // them to dispatchEvent(), or override only the single handlers below.
  virtual int handleEvent(CInputEvent* e) { return dispatchEvent(e); }
  virtual int dispatchEvent(CInputEvent* e);
  virtual int mouseDblClick(int, int, int, unsigned) { return 1; }
  virtual int mouseDown(int, int, int, unsigned) { return 1; }
  virtual int mouseDrag(int, int) { return 1; }
  // Unlike the other mouse and key handlers, which return 1 by default, this one returns the hit
  // test, so the result depends on whether the point lies in the gadget.
  virtual int mouseMove(int x, int y) { return xyInGadget(x, y); }
  virtual int mouseUp(int, int, int, unsigned) { return 1; }
  virtual int keyDown(unsigned, unsigned) { return 1; }
  virtual int keyUp(unsigned, unsigned) { return 1; }
  virtual int keyChar(char) { return 1; }
  virtual void setRedraw();
  virtual void Select(int on);
  virtual void setLastGadget();
  virtual void setWidth(int16_t w) { m_width = w; }
  virtual void setHeight(int16_t h) { m_height = h; }
  virtual void setFont(int16_t font) { m_font = font; }
  // Overloaded with the row form below. A derived class that overrides only one of the two hides
  // the other from calls made through its own type.
  virtual void setRolloverSel(int x, int y, int flag);
  virtual void setRolloverSel(int row, int flag);
  // The base keeps no text and returns null, as getString() does, so a caller that may hold a
  // gadget of another kind must check the result. The base getString() also leaves the buffer
  // untouched.
  virtual char* setString(const char*) { return nullptr; }
  virtual char* getString(char*) { return nullptr; }
  virtual int getState();
  virtual void Show(int show);

  // File and set-up.
  void Initialize(const GadgetDiskData* d);
  // Routine addresses are only valid in the running program and cannot come from a file, so they
  // have to be filled in here.
  void fixFunctions();

  // Geometry.
  int getWindowX() const;
  int getWindowY() const;
  void getWindowCenter(POINT* p) const;
  POINT getWindowCenter() const;
  void getClientRect(RECT* r) const;
  void getWindowRect(RECT* r) const;
  void setWindowRect(const RECT* r);
  int xyInGadget(int x, int y) const;
  void adjustBounds();

  // Images.
  int hasBitmap() const;
  CBOABitmap* getBitmap(int state) const;
  void setBitmap(int state, CBOABitmap* bitmap);
  int compareBitmap(int state, const CBOABitmap* bitmap) const;
  void swapBitmaps(int a, int b);
  // Checks the index against the five image slots, 0 to 4. A state of 5 or -1 gives 0, the same as
  // kImageNone, without reading outside the array.
  int16_t getImageType(int state) const { return state >= 0 && state < 5 ? m_image[state].type : 0; }
  void setImageRoutine(int state, GadgetDrawFunc fn);
  void drawBitmap(int x, int y, RECT* r, CBOABitmap* bitmap);
  void drawBkgnd(int x, int y, RECT* r);
  CBOABitmap* getBkgndBitmap() const;
  void drawBorder(int fill);
  void getDrawPos(int& x, int& y);
  CGadget* getMenu() const;

  // Flags.
  void setFlags(uint16_t bits, int mode);
  // Passes both arguments on unchanged, so the effect is decided by mode and not by which of the
  // two names is called.
  void clearFlags(uint16_t bits, int mode) { setFlags(bits, mode); }
  void setExtFlags(uint16_t bits, int mode);
  uint16_t getExtFlags() const { return m_extFlags; }
  void toggleAttribute(uint16_t bits, int mode);
  // Returns the masked bits and not 0 or 1: getAttribute(kAttrDecimal) gives 0x0400 when set. Test
  // it against zero, never against 1. With several bits in the mask, nonzero means at least one is
  // set.
  uint16_t getAttribute(uint16_t bits) const { return m_attr & bits; }
  void showRollover(int on);
  void Invalidate();
  void showChain(int show);
  void Enable(int enable, int chain);
  void unChain();
  int isChainedTo(const CGadget* g) const;
  CGadget* findGadget(int16_t number);
  CGadget* findAnyGadget(int16_t number);
  CGadget* findGadget(int x, int y);
  CGadget* findAnyGadget(int x, int y);
  // Overwrites the unselected colour without saving it, and makeTextUnGhost() puts back 7 whatever
  // was there before: a text with colour 3 goes to 9 and then to 7.
  void makeTextGhost() { m_unselColor = 9; }
  void makeTextUnGhost() { m_unselColor = 7; }
  int isText() const;
  int isNumber() const;

  // One-line members every module calls.
  int16_t getID() const { return m_id; }
  void setID(int16_t id) { m_id = id; }
  int16_t getX() const { return m_x; }
  void setX(int16_t x) { m_x = x; }
  int16_t getY() const { return m_y; }
  void setY(int16_t y) { m_y = y; }
  int16_t getWidth() const { return m_width; }
  int16_t getHeight() const { return m_height; }
  int16_t getType() const { return m_type; }
  int16_t getFont() const { return m_font; }
  int16_t getSelColor() const { return m_selColor; }
  void setSelColor(int16_t c) { m_selColor = c; }
  int16_t getUnselColor() const { return m_unselColor; }
  void setUnselColor(int16_t c) { m_unselColor = c; }
  int16_t getStyle() const { return m_style; }
  void setStyle(int16_t s) { m_style = s; }
  CGadget* getNext() const { return m_next; }
  // Sets one direction only. To link a gadget into the ring, the neighbour's previous pointer must
  // be set as well, or walks in the two directions disagree.
  void setNext(CGadget* g) { m_next = g; }
  CGadget* getPrevious() const { return m_previous; }
  void setPrevious(CGadget* g) { m_previous = g; }
  CGadget* getChain() const { return m_chain; }
  // Leaves m_chainNumber alone, just as setChainNumber() leaves this pointer alone; code that
  // changes the chain and needs both to agree must set both.
  void setChain(CGadget* g) { m_chain = g; }
  CRequester* getParent() const { return m_parent; }
  void setParent(CRequester* r) { m_parent = r; }
  CGadget* getGlintOwner() const { return m_glintOwner; }
  void setGlintOwner(CGadget* g) { m_glintOwner = g; }
  uint16_t getFlagsWord() const { return m_flags; }
  uint16_t getAttributes() const { return m_attr; }
  int16_t getChainNumber() const { return m_chainNumber; }
  void setChainNumber(int16_t n) { m_chainNumber = n; }

  int isSelected() const { return (m_flags & kGadSelected) != 0; }
  int isToggled() const { return (m_attr & kAttrToggle) && (m_flags & kGadToggledOn); }
  int isDisabled() const { return (m_flags & kGadDisabled) != 0; }
  int isEnabled() const { return (m_flags & kGadDisabled) == 0; }
  int isHidden() const { return (m_flags & kGadHidden) != 0; }
  // Looks only at this gadget's own flag. It can be true while the parent requester is hidden, so
  // whether the gadget can be on screen needs the parent's isVisible() too.
  int isVisible() const { return (m_flags & kGadHidden) == 0; }
  int isUnselectable() const { return (m_attr & kAttrInert) != 0; }
  int isMultilineText() const { return (m_attr & kAttrWrap) != 0; }
  uint16_t testFlags(uint16_t mask) const { return m_flags & mask; }
  int isEdit() const { return m_type == kKindEdit; }
  int isSlider() const { return m_type == kKindSlider; }
  int isBool() const { return m_type == kKindBool; }
  int isList() const { return m_type == kKindList; }
  int isCombo() const { return m_type == kKindCombo; }
  // For bool gadgets the style number tells the variants apart, so setStyle() can change what the
  // gadget counts as, not only its looks.
  int isRadioButton() const { return m_type == kKindBool && m_style == 2; }
  int isCheckBox() const { return m_type == kKindBool && m_style == 4; }
  int isMenu() const { return m_type == kKindBool && m_style == 19; }
  int isSliderKnob() const { return m_type == kKindBool && m_style == 21; }
  // Style 11 is shared by two arrows and m_unselColor separates them: 0 or 1 is a slider arrow, 2
  // a combo arrow, 3 neither. Setting that colour, even through makeTextGhost(), therefore changes
  // the answer.
  int isSliderArrow() const { return m_type == kKindBool && m_style == 11 && m_unselColor < 2; }
  int isComboArrow() const { return m_type == kKindBool && m_style == 11 && m_unselColor == 2; }

  // Goes through the virtual Show(), so a class that overrides Show() gets its own behaviour for
  // hiding as well.
  void Hide() { Show(0); }
  void hideChain() { showChain(0); }
  // Passes 0 for chain; to ask for the chain too, call Enable(0, 1) directly.
  void Disable() { Enable(0, 0); }
  // Clears a slot by setting a null bitmap in it, so setBitmap() has to accept null.
  void deleteBitmap(int n) { setBitmap(n, nullptr); }

  // Where the drawing routines of the classes live (set by fixFunctions).
  GadgetDrawFunc classRoutine() const;

 protected:
  int loadImage(CReqFile* file, int state);
  void saveImage(CReqFile* file, int state);
  void freeImages();

  int16_t m_id;
  int16_t m_x, m_y, m_width, m_height;
  int16_t m_type;
  uint16_t m_attr;
  uint16_t m_flags;
  uint16_t m_extFlags;
  // The slot number is the state argument of the image methods. getImageType() has the size 5
  // written into its range check, so both must change together.
  GadgetImage m_image[5];
  int16_t m_font;
  int16_t m_selColor;
  int16_t m_style;
  int16_t m_unselColor;
  // Next gadget of the ring: the last one leads back to the first. Loops must stop on meeting
  // their starting gadget, as ForEachGadget() does, and not wait for null alone.
  CGadget* m_next;
  CGadget* m_previous;
  // A second link, separate from the ring: it ties related gadgets together, while m_next and
  // m_previous give their place in the requester.
  CGadget* m_chain;
  CRequester* m_parent;
  CGadget* m_glintOwner;
  int16_t m_chainNumber;  // chained gadget number read from the file

  // Both friends may touch the protected fields directly, so a change in a field's meaning has to
  // be checked in their code too, not just in the accessors.
  friend class CRequester;
  friend class CReqFile;
};

// ---- input events ------------------------------------------------------------------------

enum InputEventType : int {
  // Keyboard events are numbered from 0 and mouse events from 10.
  kEvKeyDown = 0,
  kEvKeyUp = 1,
  kEvChar = 2,
  kEvMouseDown = 10,
  kEvMouseUp = 11,
  kEvDblClick = 12,
  kEvMouseMove = 13,
  kEvMouseDrag = 14,
};

// An event carries its type number and knows its family through its class. Code holding a
// CInputEvent pointer asks isMouseEvent() or isKeyboardEvent() before it casts to reach the
// coordinates or the key.
class CInputEvent {
 public:
  explicit CInputEvent(int type) : m_event(type) {}
  virtual ~CInputEvent() {}
  virtual int Handle();
  virtual int isMouseEvent() { return 0; }
  virtual int isKeyboardEvent() { return 0; }
  int getEvent() const { return m_event; }
  // Changes the number only. isMouseEvent() and isKeyboardEvent() answer by class, so a mouse
  // event must be given another mouse type.
  void setEvent(int e) { m_event = e; }

 protected:
  int m_event;
};

class CKeyboardEvent : public CInputEvent {
 public:
  // Form for key down and key up: the key code and key data are filled in and the character is 0.
  CKeyboardEvent(int type, unsigned key, int repeat, unsigned keyData)
      : CInputEvent(type), m_key(key), m_repeat(repeat), m_keyData(keyData), m_char(0) {}
  // Form for typed characters: the character is filled in, while key code and key data are 0.
  // Handlers must pick the getter by event type, since the unused ones return 0 and not an error.
  CKeyboardEvent(int type, char c, int repeat) : CInputEvent(type), m_key(0), m_repeat(repeat), m_keyData(0), m_char(c) {}
  int Handle() override { return CInputEvent::Handle(); }
  int isKeyboardEvent() override { return 1; }
  unsigned getKeyCode() const { return m_key; }
  char getChar() const { return m_char; }
  // These are the key data given to the constructor, not gadget or requester flag bits.
  unsigned getFlags() const { return m_keyData; }
  int getRepeat() const { return m_repeat; }

 private:
  unsigned m_key;
  int m_repeat;
  unsigned m_keyData;
  char m_char;
};

class CMouseEvent : public CInputEvent {
 public:
  // The window handle is only stored, and the class does not destroy it, so the window must
  // outlive any use of getWindow().
  CMouseEvent(int type, HWND wnd, int button, int x, int y, unsigned keyFlags)
      : CInputEvent(type), m_wnd(wnd), m_button(button), m_x(x), m_y(y), m_keyFlags(keyFlags) {}
  int Handle() override;
  int isMouseEvent() override { return 1; }
  int getButton() const { return m_button; }
  int getMouseX() const { return m_x; }
  int getMouseY() const { return m_y; }
  unsigned getKeyFlags() const { return m_keyFlags; }
  HWND getWindow() const { return m_wnd; }

 private:
  HWND m_wnd;
  int m_button;
  int m_x, m_y;
  unsigned m_keyFlags;
};

// ---- CRequester ---------------------------------------------------------------------------

typedef void (*RequesterHandler)(int16_t gadget);
typedef int (*RequesterKeyHandler)(CKeyboardEvent* e);
// Takes no argument, so a routine that needs the requester it follows must find it by other means.
typedef void (*RequesterAfterDraw)();
typedef void (*RequesterDrawRoutine)(CRequester* r, int x, int y, int w, int h);

// The text pointer makes the size depend on the platform, 12 bytes with 32-bit pointers and 16
// with 64-bit ones, and its address means nothing in a file; the text has to be stored separately.
struct ReqTextRecord {
  unsigned char data[8];
  char* text;
};

// A node of a singly linked list, reached through CRequester::getRects() and followed by next.
struct reqrect_struct {
  int16_t x, y, width, height;
  uint16_t kind;
  int16_t reserved;
  CBOABitmap* bitmap;
  reqrect_struct* next;
};

// Sits in two structures at once: it heads a ring of gadgets through m_gadgets, and is itself a
// member of the doubly linked requester chain through m_next and m_previous.
class CRequester {
 public:
  CRequester();
  virtual ~CRequester();
  CRequester(const CRequester&) = delete;
  CRequester& operator=(const CRequester&) = delete;

  // Virtual operations in slot order.
  virtual int Load(CReqFile* file, const char* archive, char* savedName);
  virtual void aftLoad();
  virtual int Save(CReqFile* file);
  virtual void Draw(RECT* r);
  virtual int handleEvent(CInputEvent* e);

  static void init();

  int loadBitmaps(const char* archive, const char* savedName);
  void fixFunctions(int type);
  void fixPrevPtrs(void* requesterNames, void* gadgetNames);

  // Background and palette.
  reqrect_struct* getBkgndBitmapRect() const;
  CBOABitmap* getBkgndBitmap() const;
  void setBkgndBitmap(CBOABitmap* bitmap, int deleteOld);
  int compareBkgndBitmap(const CBOABitmap* bitmap) const;
  static void setPaletteEntries(int first, int count, const VOZ_RGB* rgb);
  static void setPaletteEntries(CBOABitmap* bitmap);
  static void selectPalette(int realize);

  // Gadgets.
  CGadget* findGadget(int16_t number) const;
  CGadget* findAnyGadget(int16_t number) const;
  CGadget* findGadget(int x, int y) const;
  CGadget* findAnyGadget(int x, int y) const;
  CGadget* findAnyGadget(const char* format, int n) const;
  void addGadget(CGadget* g);
  void insertGadget(CGadget* g, CGadget* before);
  CGadget* deleteGadget(CGadget* g, int unchain);
  CGadget* showGadget(int16_t number, int show);
  CGadget* enableGadget(int16_t number, int enable);
  CGadget* selectGadget(int16_t number);
  CGadget* showChain(int16_t number, int show);
  // The menu and dialog names are the same call as showChain(); they tell the reader what is meant
  // but do not check the gadget's kind.
  CGadget* showMenu(int16_t number, int show) { return showChain(number, show); }
  CGadget* showDialog(int16_t number, int show) { return showChain(number, show); }
  CGadget* hideGadget(int16_t number) { return showGadget(number, 0); }
  CGadget* disableGadget(int16_t number) { return enableGadget(number, 0); }
  CGadget* hideChain(int16_t number) { return showChain(number, 0); }
  CGadget* hideMenu(int16_t number) { return showMenu(number, 0); }
  CGadget* hideDialog(int16_t number) { return showDialog(number, 0); }

  // State.
  void Show(int show);
  void Hide() { Show(0); }
  void hideAll() { setFlags(kReqHidden, 17); }
  void Enable(int enable);
  void Disable() { Enable(0); }
  void setFlags(uint32_t bits, int mode);
  void clearFlags(uint32_t bits, int mode) { setFlags(bits, mode); }
  void clearRedraw();
  void setHandleFunc(RequesterHandler h) { m_handler = h; }
  RequesterHandler getHandleFunc() const { return m_handler; }
  // Writes the same field as setHandleFunc(), so a requester has one handler and the later call of
  // either replaces the earlier one.
  void setCallback(RequesterHandler h) { m_handler = h; }
  void setKeyboardHandler(RequesterKeyHandler h) { m_keyHandler = h; }
  RequesterKeyHandler getKeyboardHandler() const { return m_keyHandler; }
  void setAfterDraw(RequesterAfterDraw fn) { m_afterDraw = fn; }
  RequesterAfterDraw getAfterDraw() const { return m_afterDraw; }
  RequesterDrawRoutine getDrawRoutine() const { return m_drawRoutine; }

  int16_t getId() const { return m_id; }
  void setId(int16_t id) { m_id = id; }
  int16_t getX() const { return m_x; }
  void setX(int16_t x) { m_x = x; }
  int16_t getY() const { return m_y; }
  void setY(int16_t y) { m_y = y; }
  int16_t getWidth() const { return m_width; }
  void setWidth(int16_t w) { m_width = w; }
  int16_t getHeight() const { return m_height; }
  void setHeight(int16_t h) { m_height = h; }
  int32_t getExitGadId() const { return m_exitGadId; }
  void setExitGadId(int32_t id) { m_exitGadId = id; }
  CRequester* getNext() const { return m_next; }
  // Changes this side of the link only; the previous pointer of r has to be set separately for the
  // chain to hold in both directions.
  void setNext(CRequester* r) { m_next = r; }
  CRequester* getPrevious() const { return m_previous; }
  void setPrevious(CRequester* r) { m_previous = r; }
  CGadget* getGadgets() const { return m_gadgets; }
  uint32_t getFlags() const { return m_flags; }
  // Returns the masked bits in full width. Storing the result in 8 bits would lose kReqPartialRun
  // (0x100) and the flags above it.
  uint32_t testFlags(uint32_t mask) const { return m_flags & mask; }
  int isHidden() const { return (m_flags & kReqHidden) != 0; }
  int isVisible() const { return (m_flags & kReqHidden) == 0; }
  int isEnabled() const { return (m_flags & kReqDisabled) == 0; }
  int isDisabled() const { return (m_flags & kReqDisabled) != 0; }
  // The mask keeps the index within the two entries: 2 reads entry 0 again and 3 reads entry 1, so
  // a wrong index gives a value and no error.
  int16_t getReserved(int i) const { return m_reserved[i & 1]; }
  int getTextCount() const { return m_textCount; }
  // The array has no end mark in its type; read no further than getTextCount() records.
  const ReqTextRecord* getTexts() const { return m_texts; }
  reqrect_struct* getRects() const { return m_rects; }

  // Class-wide gadget roles and the palette.
  static void setRolloverGadget(CGadget* g);
  // Stores the pointer and nothing more: neither the old nor the new active gadget is told or
  // redrawn by this call.
  static void setActiveGadget(CGadget* g) { m_pActiveG = g; }
  static void setLastGadget(CGadget* g) { m_pLastG = g; }
  static void setPopupGadget(CGadget* g);
  static CGadget* getRolloverGadget() { return m_pRolloverG; }
  static CGadget* getActiveGadget() { return m_pActiveG; }
  static CGadget* getLastGadget() { return m_pLastG; }
  static CGadget* getPopupGadget() { return m_pPopupG; }
  // Hands out the shared array itself and not a copy, so writing through the pointer changes the
  // palette for every requester.
  static VOZ_RGB* getPalette() { return m_vozPalette; }

  // Geometry.
  void getClientRect(RECT* r) const;
  void getWindowRect(RECT* r) const;
  void getWindowCenter(POINT* p) const;
  void getUpdateRect(RECT* r) const;
  void invalidateRect(const RECT* r);
  int xyInRequester(int x, int y) const;

  // Chain.
  void addRequester(CRequester* r);
  CRequester* findRequester(int16_t number);
  CRequester* findRequester(int x, int y);
  void removeRequester(CRequester* r);

  // Drawing.
  // Brings the requester up to date; `area` (when given) gets the screen
  // rectangle it drew over, empty when it drew nothing.
  int Update(RECT* area = nullptr);
  int drawAllGadgets(int all, RECT* area = nullptr);

  // Records, for the editor and the compiler.
  reqrect_struct* addRect();
  void setTexts(ReqTextRecord* texts, int count);
  void setGeometry(int16_t number, int16_t x, int16_t y, int16_t w, int16_t h, int16_t r0, int16_t r1, uint32_t flags);
  // Replaces the whole word, unlike setFlags(), which takes a mode. With hidden and made set
  // (0xC0), setRawFlags(kReqHidden) leaves 0x40 and the made bit is gone.
  void setRawFlags(uint32_t f) { m_flags = f; }

  // The four role pointers are shared by the whole class, so at most one gadget has a given role
  // across the requesters. They are plain pointers: a gadget must not be deleted while one still
  // names it and may be used.
  static CGadget* m_pRolloverG;
  static CGadget* m_pActiveG;
  static CGadget* m_pLastG;
  static CGadget* m_pPopupG;
  // Valid entries are 0 to 255, so first plus count may not pass 256: starting at 250 there is
  // room for 6.
  static VOZ_RGB m_vozPalette[256];

 private:
  int loadOneBitmap(CBOABitmap* bmp, CBOAFile* file, unsigned mode, char* openName, const char* savedName);

  int16_t m_id;
  int16_t m_x, m_y, m_width, m_height;
  int16_t m_reserved[2];
  uint32_t m_flags;
  CGadget* m_gadgets;
  ReqTextRecord* m_texts;
  int m_textCount;
  reqrect_struct* m_rects;
  // The class offers a getter but no setter, so it can be assigned only by CRequester itself or
  // its friend CReqFile.
  RequesterDrawRoutine m_drawRoutine;
  CRequester* m_next;
  CRequester* m_previous;
  RequesterHandler m_handler;
  RECT m_update;
  void* m_reservedPtr;
  // Wider than the 16-bit gadget numbers. A value outside -32768 to 32767 would be cut when handed
  // to a call that takes int16_t.
  int32_t m_exitGadId;
  RequesterAfterDraw m_afterDraw;
  RequesterKeyHandler m_keyHandler;

  friend class CReqFile;
};

// ---- free functions ------------------------------------------------------------------------

// Calls f for every gadget of the ring from first (the next is taken before,
// so f may take a gadget out).
template <class F>
void ForEachGadget(CGadget* first, F f) {
  // An empty ring is a null pointer, and the loop below would read through it before its first
  // test.
  if (!first) return;
  CGadget* g = first;
  // The test sits at the bottom because g starts out equal to first; at the top it would end the
  // walk before any call. A ring of one gets one call, then g is first again. The null test also
  // ends an open list.
  do {
    // Read before the call, as f may free g and with it the link. In a ring A, B, C, taking out B
    // still goes on to C. The gadget saved here must stay alive during the call, so f may not
    // delete the one after g.
    CGadget* next = g->getNext();
    f(g);
    g = next;
  } while (g && g != first);
}

void SetHeadRequester(CRequester* r);
CRequester* GetHeadRequester();
void DrawAllRequesters(CRequester* from, int full);
void draw_all_requesters(CRequester* from);
void UpdateAllRequesters(CRequester* from, int present);
// After drawing straight into a requester's area: every visible requester
// over it (later in the chain) that meets the area is drawn again and shown.
void RedrawRequestersOver(CRequester* below, const RECT& area);
// Whether a visible requester over this one meets the area.
bool RequesterOver(CRequester* below, const RECT& area);
void DeleteAllRequesters(CRequester* from);
CRequester* FindRequester(int x, int y);

// The functions of this group take the ring's first gadget and a number, so they work on a bare
// ring without its requester.
CGadget* remGadget(CGadget* first, int16_t number);
CGadget* unremGadget(CGadget* first, int16_t number);
CGadget* find_gadget(CGadget* first, int16_t number);
CGadget* find_any_gadget(CGadget* first, int16_t number);
CGadget* inActiveGadget(CGadget* first, int16_t number);
CGadget* activeGadget(CGadget* first, int16_t number);
CGadget* defaultGadOn(CGadget* first, int16_t number);
CGadget* drawUpdatedGadget(CGadget* first, int16_t number);
// For callers that already hold the gadget; the form above starts from a ring and a number
// instead.
CGadget* drawUpdatedGadget(CGadget* gadget);
void setCenterString(CGadget* g, const char* text);
CGadget* setCenterName(CGadget* first, int16_t number, const char* text);
CGadget* setGadString(CGadget* first, int16_t number, const char* text);
CGadget* setGadNumber(CGadget* first, int16_t number, int32_t value);
CGadget* setToggleState(CGadget* first, int16_t number, int on);
CGadget* setListGad(CGadget* first, int16_t number);
CGadget* setListGad(CGadget* first, int16_t number, CGadget* list);
// Makes list number of the requester a row list and shows its cursor: with
// a cursor mode and a row (from 1) that window row is selected, else none.
CGadget* setListGad(CRequester* r, int16_t number, int16_t cursorMode, int16_t cursorRow);
CRequester* new_requester();
CGadget* add_boolean(CRequester* r);
CGadget* add_slider(CRequester* r);
CGadget* add_combo(CRequester* r);
CGadget* add_text(CRequester* r);
CGadget* add_list(CRequester* r);
reqrect_struct* add_requester_rect(CRequester* r);

int get_gadget_state(CGadget* first, int16_t number, int flag);
int set_gadget_state(CGadget* first, int16_t number, int ignored, int flag);
int getNoGadFlag();
int getLastGad();

// Has the signature of RequesterDrawRoutine, as menuDrawRequester() does, so either can serve as a
// requester's draw routine.
void dialDrawRequester(CRequester* r, int x, int y, int w, int h);
void menuDrawRequester(CRequester* r, int x, int y, int w, int h);
void eraseDialRequester();

// The next free gadget number of the toolkit (gadgets made in the program
// and renumbered duplicates take it).
int16_t NextFreeGadgetNumber();
// Numbers are 16 bits signed, so 32767 is the highest. Setting this back to a number in use can
// give two gadgets the same one, and a search by number could not tell them apart.
void SetNextFreeGadgetNumber(int16_t n);

// Set by the screen framework whenever it loads a requester; the dispatcher
// stops walking the chain when a handler set it.
extern int fLoadedRequester;
