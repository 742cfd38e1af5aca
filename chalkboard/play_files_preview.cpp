// The previews of the Load Play and Save Play dialog and screens: the play
// chosen in the list, or the play being saved, as a mini diagram beside the
// list.
#include <cstdlib>
#include <string>

#include "draw_play.h"
#include "editor.h"
#include "file_list.h"
#include "vosk/host/host.h"
#include "play_files.h"
#include "plays/play.h"
#include "vm/vm.h"

namespace {

// The place of a preview: the rectangle itself, or one of its size at the
// buffer's corner, cleared first.
RECT previewArea(const RECT& rect, int flag) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (flag) return rect;
  vm_fcolor = 0;
  vm_rect(0, 0, w, h);
  return RECT{0, 0, w, h};
}

}  // namespace

void DrawPlayFilePreview(const char* name, const RECT* rect, int flag) {
  if (!name || !*name || !rect) return;
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (w <= 0 || h <= 0) return;
  const RECT area = previewArea(*rect, flag);
  SetMiniArea(&area, 1);
  DrawMiniBackground(0);
  if (PreviewIsStock())
    PreviewStockPlay(name, &area, 1);
  else
    PreviewPlayFile((std::string(name) + ".ply").c_str(), &area, 1);
}

void DrawSavePreview(Play* play, const RECT* rect, int flag) {
  if (!play || !rect) return;
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (w <= 0 || h <= 0) return;
  const RECT area = previewArea(*rect, flag);
  SetMiniArea(&area, 1);
  DrawMiniBackground(1);
  DrawMiniPlay(play, &area, 1, 1, nullptr);
}

void PaintDialogPreview(HDC dc, const RECT& place, Play* saving, const char* name) {
  const int w = place.right - place.left, h = place.bottom - place.top;
  if (!dc || w <= 0 || h <= 0) return;
  // Drawn at the buffer's corner and copied: what it covers there comes back.
  void* under = std::malloc((size_t)vm_getsize(w, h));
  if (!under) return;
  vm_get(under, 0, 0, w, h);
  vm_fcolor = 0;
  vm_rect(0, 0, w, h);
  if (saving)
    DrawSavePreview(saving, &place, 0);
  else if (name && *name)
    DrawPlayFilePreview(name, &place, 0);
  BitBlt(dc, place.left, place.top, w, h, hdcOsbBuffer, 0, 0, SRCCOPY);
  vm_put(under, 0, 0, w, h);
  std::free(under);
}
