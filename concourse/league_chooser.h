// The league file chooser: a popup that lists the leagues of the current
// folder by their names, then its folders, or the machine's drives; it
// moves between them, deletes a league with all its files after asking,
// and hands the chosen league's folder and base name to the caller. It
// always gives the drive and folder back as they were when it opened.
#pragma once

#include <cstdint>

#include "frontframe/chooser_list.h"
#include "io/lists.h"

class CRequester;

// Held by the caller while the popup is open.
struct LeagueChooserSetup {
  int32_t listGadget;
  int32_t folderGadget;
  int32_t upGadget;
  int32_t drivesGadget;
  int32_t selectGadget;  // a double click on a row acts as this button
  int32_t deleteGadget;
  int32_t cancelGadget;
  int32_t endMark;  // -1
  const DeleteConfirmLayout* confirm;
  // selectGadget with the folder and the base name, or cancelGadget with
  // two nulls; called after the chooser has closed.
  void (*done)(int gadget, const char* folder, const char* baseName, int user);
  int32_t centreX, centreY;
  int32_t user;
};

CRequester* ChooseLeagueFile(int number, LeagueChooserSetup* setup);

// The leagues of the current folder but "_DEFAULT.LGE", by their names,
// sorted by file name (key 0) or league name (key 1), then the folders.
void ListLeagueFiles(ChooserList& rows, int32_t sortKey);

// The chooser's entries as listed and its popup (null when closed), for
// the tests.
GenList<FileInfo>& LeagueChooserEntries();
CRequester* LeagueChooserPopup();
