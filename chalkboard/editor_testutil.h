// What the editor's tests read back from its main screen.
#pragma once

#include <string>

#include "editor.h"
#include "ui/requester.h"

namespace editortest {

inline std::string MainGadgetText(int id) {
  CGadget* g = MainRequester ? MainRequester->findAnyGadget((int16_t)id) : nullptr;
  char buf[300] = {0};
  if (g) g->getString(buf);
  return buf;
}

inline bool MainGadgetShown(int id) {
  CGadget* g = MainRequester ? MainRequester->findAnyGadget((int16_t)id) : nullptr;
  return g && g->isVisible();
}

}  // namespace editortest
