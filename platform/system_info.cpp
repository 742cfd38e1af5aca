// The time of day, the free space of a disk, and what the toolkit tells the
// platform about its screens (for the headless script).
#include <sys/statvfs.h>

#include <algorithm>
#include <ctime>

#include "internal.h"
#include "paths.h"

namespace platform {

namespace {
std::vector<int> shown;
GadgetLocator locator = nullptr;
}  // namespace

int64_t Backend::timeOfDay() { return (int64_t)std::time(nullptr); }

bool Backend::freeSpace(const std::string& path, uint64_t* bytes) {
  struct statvfs st;
  if (::statvfs(path.c_str(), &st) != 0) return false;
  *bytes = (uint64_t)st.f_bavail * (uint64_t)st.f_frsize;
  return true;
}

int64_t timeOfDay() { return backend().timeOfDay(); }

void noteRequesters(const int* numbers, int count) {
  shown.assign(numbers, numbers + (count > 0 ? count : 0));
}

const std::vector<int>& shownRequesters() { return shown; }

void setGadgetLocator(GadgetLocator l) { locator = l; }
GadgetLocator gadgetLocator() { return locator; }

}  // namespace platform

BOOL GetDiskFreeSpaceA(LPCSTR root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters) {
  std::string path = platform::hostPath(root && *root ? root : ".");
  uint64_t bytes = 0;
  if (!platform::backend().freeSpace(path, &bytes)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Clusters of 8 sectors of 512 bytes, as a disk of the time would report.
  const uint64_t cluster = 8 * 512;
  uint64_t clusters = std::min<uint64_t>(bytes / cluster, 0xFFFFFFFFu);
  if (sectorsPerCluster) *sectorsPerCluster = 8;
  if (bytesPerSector) *bytesPerSector = 512;
  if (freeClusters) *freeClusters = (DWORD)clusters;
  if (totalClusters) {
    struct statvfs st;
    uint64_t total = ::statvfs(path.c_str(), &st) == 0 ? (uint64_t)st.f_blocks * st.f_frsize / cluster : clusters;
    *totalClusters = (DWORD)std::min<uint64_t>(std::max(total, clusters), 0xFFFFFFFFu);
  }
  return TRUE;
}
