// The screen framework every front-end screen is built on: the two
// requester files, requesters loaded by number into the toolkit's chain
// (a new screen, or a popup on top of it), the handlers that receive gadget
// numbers, small routines on gadgets, and the transitions with which
// requesters and gadgets appear.
#pragma once

#include <cstdint>

#include "ui/gadgets.h"
#include "ui/reqfile.h"
#include "ui/requester.h"

// ---- requester files ----------------------------------------------------------

// "req_new.req" serves requester numbers below 700, "req_new2.req" the rest.
constexpr int kSecondFileFrom = 700;
extern CReqFile RequesterFiles[2];
void OpenRequesterFiles();
// Also deletes the requester chain.
void CloseRequesterFiles();

// ---- loading ----------------------------------------------------------------------

// Load modes: 2 a new screen (the chain is deleted first), 3 a popup (one
// already in the chain is moved on top, else it is read), 0 and 1 take one
// from the chain or, when it is not there, read it as mode 3 does.
constexpr int kLoadReuse = 0, kLoadReuse1 = 1, kLoadScreen = 2, kLoadPopup = 3;
// The requester, now last in the chain (or its head); the out pointers get
// it and its first gadget. archive replaces the archive of its background.
// A requester in neither the chain nor its file stops the module. Number 0
// only clears the chain in mode 2 and returns null.
CRequester* LoadRequester(int mode, int number, CRequester** requester, CGadget** gadgets, const char* archive);

CRequester* OpenPopupRequester(int number);
// The popup stops every event (modal).
CRequester* OpenPopupWithFlag8(int number);
// Any key or click its gadgets do not take calls its handler with exitNumber.
CRequester* OpenPopupWithExit(int number, int exitNumber);

// ---- handlers -------------------------------------------------------------------------

void SetScreenHandlerOn(CRequester* requester, RequesterHandler handler);
void SetScreenHandler(RequesterHandler handler);
void SetHandlerAndDraw(CRequester* requester, RequesterHandler handler);

// ---- gadget routines (first: a gadget of the ring to search) --------------------------

void DrawGadget(CGadget* gadget);
void EnableGadgetPair(CGadget* first, int label, int partner, int enable, int redraw);
void EnableToggleGadget(CRequester* requester, int number, int enable, int redraw);
CGadget* FindMarkedGadget(CGadget* first);
// Pair tables: {key, gadget number} pairs, ended by a key of 0xFFFF (for the
// look-up) or a gadget number of 0 (for ToggledGadgetKey).
void ToggleGadgetForValue(CGadget* first, const uint16_t* table, uint16_t key);
uint16_t ToggledGadgetKey(CGadget* first, const uint16_t* table);
void ScrollLinkedLists(CGadget* first, int number, int ignored);
int ScaleListHeight(CGadget* list, int factor);
int SizeListSlider(CGadget* first, int slider, int list, int count);
// The marked list of the shown requesters (the one raised last first):
// its selected row from the top, counted from 1, when it equals the
// remembered value; else the value is remembered and 0 comes back.
int16_t ListScrollChanged(int16_t& remembered);
// The shown requester raised last (the head when none is shown).
CRequester* TopShownRequester();
void ClearToggles(CRequester* requester);

// ---- transitions (each blocks until it is over) -------------------------------------------

void ZoomOpenRequester(CRequester* requester, int x, int y, int buffer);
void ZoomCloseRequester(CRequester* requester, int x, int y, int buffer);
void SpinOpenRequester(CRequester* requester, int buffer);
void SpinCloseRequester(CRequester* requester, int buffer);
void SlideInGadget(CGadget* gadget, int buffer);
// The gadget's image slid in from the screen's right edge along its row,
// step pixels a tick over the background buffer (with the effects on),
// then the gadget shown.
void SlideGadgetFromRight(CGadget* gadget, int buffer, int step);
// numbers ends with -1.
void RevealGadgets(CRequester* requester, const int16_t* numbers);
constexpr DWORD kRevealStepMs = 50;
CGadget* FindTwinkleGadget(CRequester* requester);
void HideGlintGadgets(CRequester* requester);
void PlayAnimation(CBOABitmap* bitmap, int sound, int buffer);

// The software and the window's cursor off around a zoom or spin, and back.
void HideCursors();
void RestoreCursors();

// Sounds of the transitions (the front end's wave table).
constexpr int kSndZoomOpen = 0, kSndZoomClose = 1, kSndReveal = 2, kSndSlide = 18, kSndSpin = 21;
