/*
 * Builds chooser entries with each text copied into a fixed buffer, cut to fit and with null read
 * as empty, and supplies their sort comparison and the parity test on a file's size.
 */
#include "file_info.h"

#include <strings.h>

#include <cstdio>

FileInfo::FileInfo(int32_t kind, const char* name, const char* extra) : kind_(kind) {
  std::snprintf(name_, sizeof name_, "%s", name ? name : "");
  std::snprintf(extra_, sizeof extra_, "%s", extra ? extra : "");
}

int CompareFileInfo(void* a, void* b, int32_t key) {
  auto* x = static_cast<FileInfo*>(a);
  auto* y = static_cast<FileInfo*>(b);
  const char* s = key == 1 ? x->GetExtra() : x->GetName();
  const char* t = key == 1 ? y->GetExtra() : y->GetName();
  return ::strcasecmp(s, t) > 0 ? 1 : 0;
}

int FileKindFromSize(long size) { return (int)(size & 1); }
