// The time of day, the free space and the kind of a disk, deleting a file,
// and what the toolkit tells the platform about its screens (for the
// headless script).
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "internal.h"
#include "paths.h"

namespace platform {

namespace {
std::vector<int> shown;
GadgetLocator locator = nullptr;
ListRowLocator rowLocator = nullptr;
ListTopLocator topLocator = nullptr;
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
void setListRowLocator(ListRowLocator l) { rowLocator = l; }
ListRowLocator listRowLocator() { return rowLocator; }
void setListTopLocator(ListTopLocator l) { topLocator = l; }
ListTopLocator listTopLocator() { return topLocator; }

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

UINT GetDriveTypeA(LPCSTR root) {
  if (!root || !root[0] || root[1] != ':') return DRIVE_NO_ROOT_DIR;
  char letter = (char)std::toupper((unsigned char)root[0]);
  // Only the root itself names a drive: "C:\" or "C:".
  if (root[2] && !((root[2] == '\\' || root[2] == '/') && !root[3])) return DRIVE_NO_ROOT_DIR;
  if (letter == 'C') return DRIVE_FIXED;
  if (letter == platform::dataDriveLetter()) {
    struct stat st;
    return ::stat(platform::dataFolder(), &st) == 0 && S_ISDIR(st.st_mode) ? DRIVE_CDROM : DRIVE_NO_ROOT_DIR;
  }
  return DRIVE_NO_ROOT_DIR;
}

BOOL DeleteFileA(LPCSTR path) {
  if (!path || !*path || std::strpbrk(path, "*?")) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string host = platform::hostPath(path);
  struct stat st;
  // A folder or anything else that is not a plain file stays.
  if (::lstat(host.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!S_ISREG(st.st_mode) || ::unlink(host.c_str()) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}
