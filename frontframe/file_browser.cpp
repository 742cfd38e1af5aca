/*
 * Lists the drives, folders or masked files reachable from the process's current folder and shows
 * a window of them in a requester's list gadget. A gadget event goes to HandleEvent(), which moves
 * the selection or the window, or changes folder and refills the list, then updates the name field
 * and redraws. The rows are supplied through the static RowText(), which finds its browser in the
 * file-level pointers that init() sets, so the browser made last is the one that answers.
 * Navigation really changes the process's drive and folder, and the destructor puts them back.
 * ListScroller does similar window arithmetic from an item count alone.
 */
#include "file_browser.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "io/files.h"
#include "vosk/host/glue.h"
#include "screens.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

namespace {

constexpr int kFileColour = 3, kFolderColour = 10;

// RowText() is a plain function with no object argument, so the browser it serves has to be
// reachable from here.
FileBrowser* current = nullptr;
CListGadget* currentList = nullptr;

// A display name as the rows and the name field show it: cut at its first
// '.' unless another '.' follows, so "..", drives and plain folder names
// stay whole and a file shows without its extension.
void shownName(const char* name, char* out, size_t size) {
  if (size == 0) return;
  size_t n = 0;
  for (; name[n] && n + 1 < size; ++n) {
    // "OFF2.PRF" gives "OFF2" and "my.dir" gives "my". A dot at the very end is dropped too,
    // because the character after it is the terminator.
    if (name[n] == '.' && name[n + 1] != '.') break;
    if (name[n] == '.' && name[n + 1] == '.') {
      // ".." and what follows it stay.
      size_t rest = std::strlen(name + n);
      // One byte is kept back for the terminator, so a long remainder is clipped to the buffer.
      size_t room = size - 1 - n;
      size_t k = rest < room ? rest : room;
      std::memcpy(out + n, name + n, k);
      out[n + k] = 0;
      return;
    }
    out[n] = name[n];
  }
  out[n] = 0;
}

CGadget* gadget(CRequester* r, int16_t id) { return r ? r->findAnyGadget(id) : nullptr; }

}  // namespace

FileBrowser::FileBrowser(CRequester* requester, int16_t list, int16_t up, int16_t down, int16_t slider,
                         int16_t drives, int16_t nameField, int16_t ok, int16_t folderLine)
    : entries_(0, 1) {
  init(requester, list, up, down, slider, drives, nameField, ok, folderLine);
}

FileBrowser::FileBrowser(const char* mask, FileFilter filter, CRequester* requester, int16_t list, int16_t up,
                         int16_t down, int16_t slider, int16_t drives, int16_t nameField, int16_t ok,
                         int16_t folderLine)
    : entries_(0, 1) {
  init(requester, list, up, down, slider, drives, nameField, ok, folderLine);
  // Has to follow init(): filling ends by using the list, slider and name gadgets found there, and
  // init() must have noted the start folder first.
  fill(mask, filter);
}

void FileBrowser::init(CRequester* requester, int16_t list, int16_t up, int16_t down, int16_t slider,
                       int16_t drives, int16_t nameField, int16_t ok, int16_t folderLine) {
  requester_ = requester;
  listId_ = list;
  upId_ = up;
  downId_ = down;
  sliderId_ = slider;
  drivesId_ = drives;
  nameId_ = nameField;
  okId_ = ok;
  folderId_ = folderLine;
  nameField_ = gadget(requester, nameField);
  CGadget* l = gadget(requester, list);
  // The cast is made only once the gadget says it is a list, and the slider is treated likewise. A
  // wrong or absent gadget leaves null, which the methods test before calling through the pointer.
  list_ = l && l->isList() ? static_cast<CListGadget*>(l) : nullptr;
  CGadget* s = gadget(requester, slider);
  slider_ = s && s->isSlider() ? static_cast<CSliderGadget*>(s) : nullptr;
  // An empty string records that the folder could not be read, and the destructor then leaves the
  // drive and folder alone.
  if (!_getcwd(startFolder_, sizeof startFolder_)) startFolder_[0] = 0;
  cursor_.init(&entries_, 0);
  current = this;
  currentList = list_;
  if (requester_) setListGad(requester_, listId_, 0, 0);
  showFolderLine();
  setListGetFunc(RowText);
}

FileBrowser::~FileBrowser() {
  entries_.cleanup();
  if (startFolder_[0]) {
    // Drives count from 0 for A, so a start folder on C: selects drive 2 before the folder itself
    // is set.
    change_drive((int16_t)(std::toupper((unsigned char)startFolder_[0]) - 'A'));
    _chdir(startFolder_);
  }
  // A browser made later has taken over the pointers, and destroying an older one must not cut it
  // off.
  if (current == this) {
    current = nullptr;
    currentList = nullptr;
  }
}

FileBrowser* FileBrowser::Current() { return current; }

// Walks from the head on each call, so the cost grows with the index, and it moves the shared
// cursor_. An index outside the list gives null, which callers use as "no entry here".
FileInfo* FileBrowser::At(int index) {
  if (index < 0 || index >= entries_.size()) return nullptr;
  cursor_.init(&entries_, 0);
  cursor_.start();
  for (int i = 0; i < index; ++i) cursor_.fwd();
  return static_cast<FileInfo*>(cursor_.get());
}

void FileBrowser::fill(const char* mask, FileFilter filter) {
  // HandleEvent() passes mask_ itself back in, so the text goes through a local copy; formatting
  // mask_ onto itself would overlap. Four characters fit, the rest are cut.
  char kept[sizeof mask_];
  std::snprintf(kept, sizeof kept, "%s", mask ? mask : "");
  std::memcpy(mask_, kept, sizeof mask_);
  filter_ = filter;
  entries_.cleanup();
  for (int r = DOSFILE::findfirst("*.*", 16); r == 0; r = DOSFILE::findnext()) {
    const char* name = DOSFILE::getFindName();
    // The first pass keeps folders only, whatever the mask, and drops the folder's entry for
    // itself.
    if (!(DOSFILE::getFindAttrib() & kFindAttribFolder) || !std::strcmp(name, ".")) continue;
    entries_.end();
    entries_.linkin(new FileInfo(FileInfo::kFolder, name, nullptr));
  }
  DOSFILE::cleanup();
  // The root has no parent: the drive calls keep ".." there, so it is not
  // offered.
  char here[261];
  // A root such as "C:\" is three characters long; a longer path is a subfolder and keeps its
  // "..".
  if (_getcwd(here, sizeof here) && std::strlen(here) <= 3) {
    for (int i = 0; i < entries_.size(); ++i) {
      entries_.setpos((int16_t)i);
      FileInfo* e = entries_.get();
      if (e && !std::strcmp(e->GetName(), "..")) {
        delete entries_.linkout();
        break;
      }
    }
  }
  char pattern[16];
  std::snprintf(pattern, sizeof pattern, "*.%s", mask_);
  int listed = 0;
  for (int r = DOSFILE::findfirst(pattern, 0); r == 0; r = DOSFILE::findnext()) {
    // Folders were taken in the first pass, so one whose name fits the mask would otherwise appear
    // twice.
    if (DOSFILE::getFindAttrib() & kFindAttribFolder) continue;
    const char* name = DOSFILE::getFindName();
    const char* extra = nullptr;
    if (filter_) {
      // Starts at 0, so a filter that does not set it leaves the file out. A rejected file does
      // not advance the count given to the next call.
      int list = 0;
      FileFindRecord rec{name, DOSFILE::getFindSize()};
      extra = filter_(rec, listed, &list);
      if (!list) continue;
    }
    entries_.end();
    entries_.linkin(new FileInfo(FileInfo::kFile, name, extra));
    ++listed;
  }
  DOSFILE::cleanup();
  resetScroll();
  sortEntries();
  // Comes after the sort, since the name shown is that of whichever entry now stands in the
  // selected row.
  showName();
}

void FileBrowser::resetScroll() {
  top_ = 0;
  visibleRows_ = list_ ? (int16_t)list_->getRowsVisible() : 0;
  if (requester_) SizeListSlider(requester_->getGadgets(), sliderId_, listId_, entries_.size());
  if (slider_) slider_->setPos(0);
  // The remembered entry belonged to the old contents. Null also equals the result of clicking an
  // empty row, so such a click straight after a refill counts as OK.
  lastClicked_ = nullptr;
}

void FileBrowser::sortEntries() { ListShellSort(&entries_, 0, CompareFileInfo); }

// Finds drives by switching to each letter from C to Z and keeping those that accept, except the
// one GetCD() names. The mask and filter are untouched, so entering a drive later lists it with
// them.
void FileBrowser::driveList() {
  cursorWait(-1, -1);
  char remembered[261];
  if (!_getcwd(remembered, sizeof remembered)) remembered[0] = 0;
  entries_.cleanup();
  char name[4];
  for (int d = 2; d <= 25; ++d) {
    if (d == GlueApp.GetCD()) continue;
    if (!change_drive((int16_t)d)) continue;
    std::snprintf(name, sizeof name, "%c:", 'A' + d);
    entries_.end();
    entries_.linkin(new FileInfo(FileInfo::kDrive, name, nullptr));
  }
  // The probing has moved the current drive, so the drive is put back first and then its folder.
  if (remembered[0]) {
    change_drive((int16_t)(std::toupper((unsigned char)remembered[0]) - 'A'));
    _chdir(remembered);
  }
  cursorPoint(-1, -1);
  resetScroll();
  sortEntries();
}

void FileBrowser::SetMask(const char* mask, FileFilter filter) {
  fill(mask, filter);
  showFolderLine();
  redraw(false, true);
}

// A null or empty folder keeps the current one. The result of the folder change is not tested, so
// after a failure the listing is of whatever folder is then current.
void FileBrowser::SetFolder(const char* folder, const char* mask, FileFilter filter) {
  if (folder && folder[0]) {
    if (std::isalpha((unsigned char)folder[0]) && folder[1] == ':')
      change_drive((int16_t)(std::toupper((unsigned char)folder[0]) - 'A'));
    _chdir(folder);
  }
  SetMask(mask, filter);
}

// Window rows count from 1 here and 0 means no selection. With top_ 3 and row 6, selectedEntry()
// takes index 8.
int FileBrowser::selectedRow() const {
  return list_ && list_->getCurSel() >= 0 ? list_->getPosY() + 1 : 0;
}

FileInfo* FileBrowser::selectedEntry() {
  const int row = selectedRow();
  return row > 0 ? At(top_ + row - 1) : nullptr;
}

void FileBrowser::showName() {
  if (!nameField_) return;
  char text[261] = "";
  if (FileInfo* e = selectedEntry()) {
    // The text is clipped to the edit gadget's own character limit, or to the local buffer if that
    // is smaller. With no entry selected the field is emptied.
    int max = nameField_->isEdit() ? static_cast<CEditGadget*>(nameField_)->getNumChars() : (int)sizeof text - 1;
    if (max > (int)sizeof text - 1) max = (int)sizeof text - 1;
    char cut[261];
    shownName(e->GetDisplayName(), cut, sizeof cut);
    std::snprintf(text, (size_t)max + 1, "%s", cut);
  }
  nameField_->setString(text);
  nameField_->setSelColor(kFolderColour);
  nameField_->setUnselColor(kFolderColour);
}

void FileBrowser::showFolderLine() {
  if (!_getcwd(folderText_, sizeof folderText_)) folderText_[0] = 0;
  CGadget* g = gadget(requester_, folderId_);
  if (!g) return;
  // Characters are dropped from the front so that the deepest folder stays visible; folderText_
  // keeps the whole path.
  const char* shown = folderText_;
  while (*shown && CWinFont::getStrWidth(g->getFont(), shown) > g->getWidth()) ++shown;
  g->setString(shown);
  g->setRedraw();
}

void FileBrowser::redraw(bool slider, bool folderLine) {
  if (!requester_) return;
  CGadget* first = requester_->getGadgets();
  drawUpdatedGadget(gadget(requester_, nameId_));
  drawUpdatedGadget(list_);
  if (slider) drawUpdatedGadget(slider_);
  if (folderLine) drawUpdatedGadget(gadget(requester_, folderId_));
  (void)first;
}

// Compares the full display name, while the field shows it cut: picking "OFF2.PRF" leaves "OFF2",
// which finds nothing, and GetName() then returns the field's text. The selected entry is tried
// first, so it wins when several share a display name.
FileInfo* FileBrowser::findTyped() {
  char typed[261] = "";
  if (nameField_) nameField_->getString(typed);
  FileInfo* sel = selectedEntry();
  if (sel && !::strcasecmp(sel->GetDisplayName(), typed)) return sel;
  for (int i = 0; i < entries_.size(); ++i) {
    FileInfo* e = At(i);
    if (e && !::strcasecmp(e->GetDisplayName(), typed)) return e;
  }
  return nullptr;
}

// The caller refills whether or not this succeeds, so a failed move simply lists the folder still
// current.
bool FileBrowser::enter(const FileInfo* e) {
  if (e->GetKind() == FileInfo::kDrive) {
    const int d = std::toupper((unsigned char)e->GetName()[0]) - 'A';
    return change_drive((int16_t)d) != 0;
  }
  return _chdir(e->GetName()) == 0;
}

int16_t FileBrowser::HandleEvent(int16_t g) {
  const bool listEvent = (g == 0 || g == listId_) && list_ && list_->testFlags(kGadMarked);
  bool ok = g == okId_;
  if (listEvent) {
    // The mark is taken off so that one click is acted on once.
    list_->setFlags(kGadMarked, 0);
    FileInfo* e = selectedEntry();
    // Entries are compared, not rows: the same row after scrolling holds another entry and only
    // moves the choice.
    if (e == lastClicked_)
      ok = true;
    else
      lastClicked_ = e;
  } else if (g == 0) {
    return 0;
  }
  if (ok) {
    found_ = findTyped();
    if (found_ && found_->GetKind() != FileInfo::kFile) {
      enter(found_);
      // Cleared before fill() empties the list it points into, otherwise GetName() would read a
      // dead entry.
      found_ = nullptr;
      fill(mask_, filter_);
      showFolderLine();
      redraw(true, true);
      return 0;
    }
    return okId_;
  }
  if (g == upId_) {
    const int row = selectedRow();
    // Rows count from 1 but setCurSel() from 0, so moving from row 3 to row 2 sets 1. On the top
    // row, or with no selection, the window moves instead.
    if (row > 1)
      list_->setCurSel(row - 2);
    else if (top_ > 0)
      --top_;
  } else if (g == downId_) {
    const int row = selectedRow();
    int n = row + 1;
    if (n > visibleRows_) n = visibleRows_;
    // Equal only when the selection is already on the last window row. With 9 entries and 6 rows
    // the window then scrolls until top_ is 3, where 3 + 6 reaches the count.
    if (n == row) {
      if (top_ + n < entries_.size()) ++top_;
    } else if (list_ && top_ + n <= entries_.size()) {
      list_->setCurSel(n - 1);
    }
  } else if (g == sliderId_) {
    if (slider_) top_ = (int16_t)slider_->getPos();
  } else if (g == drivesId_) {
    driveList();
  } else if (!listEvent && g != listId_) {
    return g;
  }
  if (g != sliderId_ && slider_ && g != listId_ && !listEvent) slider_->setPos(top_);
  showName();
  const bool scrolled = g == upId_ || g == downId_ || g == sliderId_ || g == drivesId_;
  if (g == drivesId_) showFolderLine();
  redraw(scrolled, g == drivesId_);
  return 0;
}

// An entry found gives its real name even if the row shows a filter's text. The pointer lasts only
// until the list is refilled or the browser goes; the field's text lasts until the next call.
const char* FileBrowser::GetName() {
  if (found_) return found_->GetName();
  name_[0] = 0;
  if (nameField_) nameField_->getString(name_);
  return name_;
}

const char* FileBrowser::RowText(int16_t list, int16_t row) {
  static char text[261];
  FileBrowser* b = current;
  if (!b || !currentList || list != b->listId_) return nullptr;
  if (row >= b->visibleRows_) return nullptr;
  FileInfo* e = b->At(b->top_ + row);
  if (!e) return nullptr;
  const int colour = e->GetKind() == FileInfo::kFile ? kFileColour : kFolderColour;
  // Asking for a row also sets the list's colours for it, so the answer and the colours belong
  // together. The returned text is one static buffer that the next call overwrites.
  currentList->setSelColor((int16_t)colour);
  currentList->setUnselColor((int16_t)colour);
  shownName(e->GetDisplayName(), text, sizeof text);
  return text;
}

// ---- the scroll window ----------------------------------------------------------------------

ListScroller::ListScroller(int16_t count, int16_t cursorMode, CRequester* requester, int16_t slider, int16_t up,
                           int16_t down, int16_t list)
    : requester_(requester), cursorMode_(cursorMode), sliderId_(slider), upId_(up), downId_(down), listId_(list) {
  // Reset() reads the gadget ids and the cursor mode, which the initialiser list has already
  // stored.
  Reset(requester, count);
}

void ListScroller::Reset(CRequester* requester, int16_t count) {
  requester_ = requester;
  count_ = count;
  top_ = 0;
  visibleRows_ = requester ? (int16_t)SizeListSlider(requester->getGadgets(), sliderId_, listId_, count) : 0;
  cursorRow_ = cursorMode_ ? 1 : 0;
  if (requester) setListGad(requester, listId_, cursorMode_, cursorRow_);
}

// An id of 0 moves nothing and only refreshes the list. In cursor mode the window scrolls when the
// cursor is pushed against an edge; without it each arrow moves the window itself.
void ListScroller::Scroll(int16_t g) {
  CGadget* s = gadget(requester_, sliderId_);
  auto* slider = s && s->isSlider() ? static_cast<CSliderGadget*>(s) : nullptr;
  if (g != 0) {
    if (!cursorMode_) {
      if (g == sliderId_) {
        if (slider) top_ = (int16_t)slider->getPos();
      } else if (g == upId_) {
        if (top_ > 0) --top_;
      } else if (g == downId_) {
        // With 20 items and 6 rows the top stops at 14; with 4 items it stays at 0.
        if (top_ + visibleRows_ < count_) ++top_;
      }
    } else {
      if (g == sliderId_) {
        if (slider) top_ = (int16_t)slider->getPos();
        cursorRow_ = 1;
      } else if (g == upId_) {
        if (--cursorRow_ <= 0) {
          if (top_ > 0) --top_;
          cursorRow_ = 1;
        }
      } else if (g == downId_) {
        ++cursorRow_;
        if (cursorRow_ > visibleRows_) cursorRow_ = visibleRows_;
        // The cursor steps back up as the window scrolls: from top 0 and row 5 of 20 items it ends
        // at top 1, row 5. It rests on row 6 only at top 14, where the last item is showing.
        if (cursorRow_ == visibleRows_) {
          if (top_ + cursorRow_ < count_) {
            ++top_;
            --cursorRow_;
          }
        } else if (cursorRow_ > count_) {
          --cursorRow_;
        }
      }
    }
    // The slider's own event already carries its position; only the other gadgets have to move it.
    if (g != sliderId_ && slider) {
      slider->setPos(top_);
      drawUpdatedGadget(slider);
    }
  }
  if (requester_) {
    setListGad(requester_, listId_, cursorMode_, cursorRow_);
    drawUpdatedGadget(gadget(requester_, listId_));
  }
}
