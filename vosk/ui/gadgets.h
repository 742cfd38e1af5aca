// The concrete controls of the requester toolkit: text entry field, button
// (with combo box, arrows and slider knob), slider and list.
#pragma once

#include <vector>

#include "requester.h"

// The controls point at one another in both directions: a combo holds its list and arrow while
// both keep a way back to the combo, and a slider and its knob and arrows do the same. These
// forward declarations let the earlier classes name the later ones by pointer; no inline body here
// may use a member of a type that is still incomplete at that point.
class CListGadget;
class CSliderGadget;
class CComboArrow;

// Works on a character range rather than a whole string: m_first and m_cursor are indexes kept
// separately, so moving one does not move the other. Code that changes the text or either index
// has to keep them consistent with each other itself.
class CEditGadget : public CGadget {
 public:
  CEditGadget();
  ~CEditGadget() override;
  int Load(CReqFile* file) override;
  int Save(CReqFile* file) override;
  void Draw(RECT* r) override;
  void drawState(RECT* r) override;
  int mouseDown(int x, int y, int button, unsigned keyFlags) override;
  int mouseDrag(int x, int y) override;
  int keyDown(unsigned key, unsigned keyData) override;
  int keyChar(char c) override;
  void Select(int on) override;
  char* setString(const char* text) override;
  char* getString(char* buffer) override;

  void setNumChars(int n);
  int getNumChars() const { return m_maxChars; }
  void setAbove(CEditGadget* g) { m_above = g; }
  void setBelow(CEditGadget* g) { m_below = g; }
  int getCursor() const { return m_cursor; }
  // Stores the index as given, without clamping it to the text, scrolling m_first or redrawing.
  // The value is narrowed to 16 bits, so it must stay within -32768 to 32767.
  void setCursor(int c) { m_cursor = (int16_t)c; }
  int getPos() const { return m_first; }
  void setPos(int p) { m_first = (int16_t)p; }
  void setReleaseFunc(void (*fn)(short)) { m_release = fn; }
  // The declaration reads inside out: a method with no arguments that returns a pointer to a
  // function taking a short and returning void. The three similar getters below follow the same
  // pattern.
  void (*getReleaseFunc())(short) { return m_release; }
  void setReturnFunc(void (*fn)(short)) { m_return = fn; }
  void (*getReturnFunc())(short) { return m_return; }
  // A field with no release routine set is allowed, hence the null test. The number is passed
  // straight through, so one routine can serve several fields and tell them apart by it.
  void HandleReleaseFunc(short number) {
    if (m_release) m_release(number);
  }
  int Adjust();
  void drawCursor();
  // What the field shows from a character on (a password as '*').
  int textWidth(int from, int to) const;
  // Static, so the answer cannot depend on a particular field; it applies to every edit field at
  // once.
  static int replaceOnFirstKey();

 private:
  bool accepts(char c) const;
  void cursorFromPointer(int x);
  void deselect();

  int16_t m_maxChars;
  char* m_text;
  int16_t m_first;
  int16_t m_cursor;
  // Plain links to neighbouring fields, set one direction at a time: setBelow on one field does
  // not call setAbove on the other, so a caller that wants a two-way chain must set both.
  CEditGadget* m_above;
  CEditGadget* m_below;
  void (*m_release)(short);
  void (*m_return)(short);
};

// Base of the combo, both arrow kinds and the slider knob. Those classes inherit its text, number
// and toggle handling and replace mainly the mouse and redraw methods, so a change here reaches
// all of them.
class CBoolGadget : public CGadget {
 public:
  CBoolGadget();
  ~CBoolGadget() override;
  int Load(CReqFile* file) override;
  int Save(CReqFile* file) override;
  void drawState(RECT* r) override;
  int mouseDown(int x, int y, int button, unsigned keyFlags) override;
  int mouseDrag(int x, int y) override;
  int mouseUp(int x, int y, int button, unsigned keyFlags) override;
  void Select(int on) override;
  char* setString(const char* text) override;
  char* getString(char* buffer) override;

  char* newString(int n);
  int32_t getNumber() const { return m_number; }
  void setNumber(int32_t n) { m_number = n; }
  void setToggleState(int on, int disable);
  void Toggle();
  int isOn() const;
  // Gives out the internal pointer, not a copy, so the result must not be kept across a call that
  // may replace the text. getString instead takes a buffer from the caller.
  const char* text() const { return m_text; }

 protected:
  char* m_text;
  int32_t m_number;
};

// Declares no Load or Save of its own, so the CBoolGadget versions handle its record; the list and
// arrow pointers are a separate matter from that data.
class CComboGadget : public CBoolGadget {
 public:
  CComboGadget();
  void aftLoad() override;
  int mouseDown(int x, int y, int button, unsigned keyFlags) override;
  int mouseUp(int x, int y, int button, unsigned keyFlags) override;
  void setRedraw() override;
  CListGadget* getList() const { return m_list; }
  CComboArrow* getArrow() const { return m_arrow; }
  void arrowNotify();
  void showList();
  // The qualified call bypasses virtual dispatch, so only the base class marking runs and not the
  // setRedraw override of this class. Calling plain setRedraw here would run the override and
  // whatever it adds.
  void setRedrawOnly() { CGadget::setRedraw(); }

 private:
  // Raw pointers that this class declares no destructor to release. Either may need a null test
  // before use, depending on how the combo was set up.
  CListGadget* m_list;
  CComboArrow* m_arrow;
};

class CComboArrow : public CBoolGadget {
 public:
  CComboArrow();
  int mouseDown(int x, int y, int button, unsigned keyFlags) override;
  int mouseDrag(int x, int y) override;
  int mouseUp(int x, int y, int button, unsigned keyFlags) override;
  void setRedraw() override;
  // Deliberately empty: the override replaces the inherited behaviour, so a call made on the arrow
  // through a CGadget pointer has no effect. The slider arrow and the knob do the same.
  void setLastGadget() override {}
  void setCombo(CComboGadget* c) { m_combo = c; }
  CComboGadget* getCombo() const { return m_combo; }

 private:
  CComboGadget* m_combo;
};

// One class serves both ends of a slider. Which end an arrow is follows from whether the slider
// holds it as m_up or m_down, which is why arrowNotify is given the arrow itself.
class CSliderArrow : public CBoolGadget {
 public:
  CSliderArrow();
  int mouseDown(int x, int y, int button, unsigned keyFlags) override;
  int mouseDrag(int x, int y) override;
  int mouseUp(int x, int y, int button, unsigned keyFlags) override;
  void setRedraw() override;
  void setLastGadget() override {}
  void setSlider(CSliderGadget* s) { m_slider = s; }
  CSliderGadget* getSlider() const { return m_slider; }
  int isInside() const { return m_inside; }

 private:
  CSliderGadget* m_slider;
  int m_inside;
};

// Overrides Load but not Save, so it is written out by the inherited CBoolGadget::Save. Any change
// to what Load reads has to stay in step with that shared routine.
class CSliderKnob : public CBoolGadget {
 public:
  CSliderKnob();
  int Load(CReqFile* file) override;
  int mouseDown(int x, int y, int button, unsigned keyFlags) override;
  int mouseDrag(int x, int y) override;
  int mouseUp(int x, int y, int button, unsigned keyFlags) override;
  void setRedraw() override;
  void setLastGadget() override {}
  void setSlider(CSliderGadget* s) { m_slider = s; }
  CSliderGadget* getSlider() const { return m_slider; }

 private:
  CSliderGadget* m_slider;
};

// Keeps the scroll position in units (m_pos, m_range, m_units) apart from the knob's place
// (m_knobPos between m_knobMin and m_knobMax). The knob and arrows are gadgets of their own that
// report here through knobNotify and arrowNotify, and syncList deals with the attached list.
class CSliderGadget : public CGadget {
 public:
  CSliderGadget();
  ~CSliderGadget() override;
  int Load(CReqFile* file) override;
  void aftLoad() override;
  int Save(CReqFile* file) override;
  // Answers 1 without reading the pointer or changing any state; pressing and dragging are handled
  // by the knob and arrow classes, which have their own handlers.
  int mouseDown(int, int, int, unsigned) override { return 1; }
  int mouseDrag(int, int) override { return 1; }
  int mouseUp(int x, int y, int button, unsigned keyFlags) override;
  void setRedraw() override;
  void Show(int show) override;

  int setPos(int p);
  int getPos() const { return m_pos; }
  int getRange() const { return m_range; }
  // Only stores the value: position and knob are left as they were, so a caller changing the range
  // or the units has to bring them back in line afterwards. The field is 16 bits wide, which
  // limits a range to 32767.
  void setRange(int r) { m_range = (int16_t)r; }
  int getNumUnits() const { return m_units; }
  void setNumUnits(int n) { m_units = (int16_t)n; }
  int getKnobWidth() const { return m_knobW; }
  void setKnobWidth(int w) { m_knobW = (int16_t)w; }
  int getKnobHeight() const { return m_knobH; }
  void setKnobHeight(int h) { m_knobH = (int16_t)h; }
  int getKnobPos() const { return m_knobPos; }
  // The grab and last-position values are private and no friend is declared, so the knob and arrow
  // classes can reach them only through these accessors.
  int getGrabX() const { return m_grabX; }
  void setGrabX(int v) { m_grabX = (int16_t)v; }
  int getGrabY() const { return m_grabY; }
  void setGrabY(int v) { m_grabY = (int16_t)v; }
  int getLastPos() const { return m_lastPos; }
  void setLastPos(int v) { m_lastPos = (int16_t)v; }
  int getLastX() const { return m_lastX; }
  void setLastX(int v) { m_lastX = (int16_t)v; }
  int getLastY() const { return m_lastY; }
  void setLastY(int v) { m_lastY = (int16_t)v; }
  int getFirstIn() const { return m_firstIn; }
  void setFirstIn(int v) { m_firstIn = (int16_t)v; }
  int32_t getKnobMin() const { return m_knobMin; }
  int32_t getKnobMax() const { return m_knobMax; }
  // Travel available to the knob, as a difference of the two limits. It is 0 when they are equal,
  // so test it before dividing by it.
  int32_t getKnobRange() const { return m_knobMax - m_knobMin; }
  // Highest position that still fills the window: a range of 20 with 8 units visible gives 12.
  // With fewer entries than units the result is negative, such as 5 - 8 = -3, so callers must
  // treat anything below 0 as nothing to scroll.
  int getMaxPos() const { return m_range - m_units; }
  // One attribute bit decides the direction, and isVertical tests the same bit for zero, so
  // exactly one of the two is true at any time.
  int isHorizontal() const { return (m_attr & kAttrHorizontal) != 0; }
  int isVertical() const { return (m_attr & kAttrHorizontal) == 0; }
  CSliderArrow* getUpArrow() const { return m_up; }
  CSliderArrow* getDownArrow() const { return m_down; }
  CSliderKnob* getKnob() const { return m_knob; }
  void setBackgroundRoutine(GadgetDrawFunc fn) { m_bg = fn; }
  GadgetDrawFunc getBackgroundRoutine() const { return m_bg; }

  void setKnobPos(int k);
  void fixKnobPos();
  void syncList();
  void arrowNotify(CSliderArrow* arrow, int ignored);
  void knobNotify(CSliderKnob* knob, int x, int y, int phase);
  // Tests the knob alone; a true result says nothing about the two arrows, whose pointers need
  // their own check.
  int isWired() const { return m_knob != nullptr; }

 private:
  int16_t m_pos;
  int16_t m_range;
  int16_t m_units;
  int16_t m_knobW, m_knobH;
  int16_t m_knobPos;
  int16_t m_grabX, m_grabY;
  int16_t m_lastPos, m_lastX, m_lastY, m_firstIn;
  int32_t m_knobMin, m_knobMax;
  CSliderKnob* m_knob;
  CSliderArrow* m_up;
  CSliderArrow* m_down;
  GadgetDrawFunc m_bg;
};

// Turns one stored item into its text. Items are untyped pointers, so the routine must know what
// the list was filled with.
typedef const char* (*ListTextFunc)(CListGadget* list, int row, void* item);
// Row texts of the lists that hold no items of their own: the list's number
// and the row of its window from 0; null for an empty row.
typedef const char* (*ListRowFunc)(int16_t list, int16_t row);

// Rows come from two sources: items held in m_items, or, in row mode, a shared routine asked by
// window row. Selection code should therefore bound rows with rowLimit and not with getCount,
// which counts stored items only.
class CListGadget : public CGadget {
 public:
  CListGadget();
  ~CListGadget() override;
  int Load(CReqFile* file) override;
  void aftLoad() override;
  int Save(CReqFile* file) override;
  void Draw(RECT* r) override;
  int mouseDblClick(int x, int y, int button, unsigned keyFlags) override;
  int mouseDown(int x, int y, int button, unsigned keyFlags) override;
  int mouseDrag(int x, int y) override;
  int mouseMove(int x, int y) override;
  int mouseUp(int x, int y, int button, unsigned keyFlags) override;
  int keyDown(unsigned, unsigned) override { return 0; }
  int keyUp(unsigned, unsigned) override { return 0; }
  void setRedraw() override;
  void Select(int on) override;
  void setWidth(int16_t w) override;
  void setHeight(int16_t h) override;
  void setFont(int16_t font) override;
  void setRolloverSel(int x, int y, int flag) override;
  void setRolloverSel(int row, int flag) override;
  int getState() override { return 0; }
  void Show(int show) override;

  void Reset();
  void Add(void* item);
  void Insert(int row, void* item);
  void Replace(int row, void* item);
  void Remove(int row);
  void* getItemData(int row) const;
  int Find(const char* text);
  void setCurSel(int row);
  // Takes a point, while the one-argument form above takes a row. Both use plain ints, so the
  // number of arguments alone decides which is called.
  int setCurSel(int x, int y);
  // Selected row relative to the top of the window: selection 7 with top 5 gives 2. It is negative
  // when the selection lies above the window, and can exceed the visible rows when it lies below.
  int getPosY() const { return m_sel - m_top; }
  // Counts whole rows only: a height of 100 with rows of 12 gives 8, and the remaining 4 pixels
  // are not a row. The test avoids a division by zero while no row height is set.
  int getRowsVisible() const { return m_rowH > 0 ? m_height / m_rowH : 0; }
  void setTopIndex(int row);
  void setItemWidth(int w) { m_rowW = (int16_t)w; }
  void setItemHeight(int h) { m_rowH = (int16_t)h; }
  void calcItemSize();
  void syncSlider();
  void setSelectiveUpdating(int flag, int chain);

  int getItemWidth() const { return m_rowW; }
  int getItemHeight() const { return m_rowH; }
  int32_t getCurSel() const { return m_sel; }
  int32_t getLastSel() const { return m_lastSel; }
  void setLastSel(int32_t v) { m_lastSel = v; }
  void setCutoffSel(int32_t v) { m_limit = v; }
  int32_t getCutoffSel() const { return m_limit; }
  int32_t getRolloverSel() const { return m_roll; }
  int getCount() const { return (int)m_items.size(); }
  int32_t getTopIndex() const { return m_top; }
  CSliderGadget* getSlider() const { return m_slider; }
  CComboGadget* getCombo() const { return m_combo; }
  void setGetFunc(ListTextFunc fn) { m_getText = fn; }
  ListTextFunc getGetFunc() const { return m_getText; }
  void setDblClickFunc(void (*fn)(int, int, int, unsigned)) { m_dblClick = fn; }
  void (*getDblClickFunc())(int, int, int, unsigned) { return m_dblClick; }
  void setRtClickFunc(void (*fn)()) { m_rtClick = fn; }
  int getPosX() const { return 0; }
  int partialPending() const { return m_partial; }
  // A row list asks the module's row routine for the rows of its window and
  // has every window row to click, empty or not.
  void setRowMode(bool on);
  // The mode is an explicit flag, independent of whether m_items is empty, so an ordinary list
  // with no items is not mistaken for a row list.
  bool isRowList() const { return m_rowMode; }
  // Rows that can be chosen: the window's for a row list, else the items.
  int rowLimit() const { return m_rowMode ? getRowsVisible() : getCount(); }

 private:
  void drawRow(int row);
  int rowAt(int x, int y) const;
  void selectRow(int row, bool allowDeselect);
  void markIfOnRow(int x, int y);

  int16_t m_rowW;
  int16_t m_rowH;
  int32_t m_sel;
  int32_t m_lastSel;
  int32_t m_limit;
  int32_t m_roll, m_roll1, m_roll2;
  int32_t m_partial;
  int32_t m_top;
  int16_t m_res1, m_res2;
  ListTextFunc m_getText;
  // The vector frees its own array of pointers but not what they point to, so removing an entry
  // from it does not by itself release the item.
  std::vector<void*> m_items;
  CSliderGadget* m_slider;
  CComboGadget* m_combo;
  void (*m_dblClick)(int, int, int, unsigned);
  void (*m_rtClick)();
  bool m_rowMode = false;
};

// The row routine of the current screen's row lists (null: none).
void setListGetFunc(ListRowFunc fn);
ListRowFunc getListGetFunc();
// A window row (from 1) a row list does not let the user choose, such as
// a heading; 0 none.
void setSpecialListPos(int16_t row);
int16_t getSpecialListPos();

// Drawing routines given to images of type 3.
void myDrawEdit(CGadget* g, int x, int y, int w, int h);
void myDrawBool(CGadget* g, int x, int y, int w, int h);
void myDrawSlider(CGadget* g, int x, int y, int w, int h);
void myDrawList(CGadget* g, int x, int y, int w, int h);
void myBGSlider(CGadget* g, int x, int y, int w, int h);
void myFillList(CGadget* g);
// The buffer comes from the caller and its size is not passed, so it must be large enough for the
// text before the call.
int numGadToString(CGadget* g, char* buffer);
// The text colour of a button or field by the toolkit's colour rule.
int gadgetTextColour(CGadget* g, bool pressed, bool isList);
