#include "checkpoint.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/files.h"
#include "io/mono.h"
#include "io/playerfile.h"
#include "league.h"
#include "paths.h"
#include "statfile.h"
#include "vosk/io/bytes.h"

const char* const kCheckpointExtensions[] = {".lge", ".lg2", ".pyr", ".pyf", ".pyc", ".rst", ".tmn",
                                             ".trn", ".dft", ".lgc", ".set", ".dat", ".idx"};
const int kCheckpointExtensionCount = (int)(sizeof kCheckpointExtensions / sizeof kCheckpointExtensions[0]);

namespace {

constexpr char kListHead[] = "league checkpoint 1\n";
// The statistics pair's files, at the end of the extensions.
constexpr int kStatisticsExtensions = 2;

bool IsStatistics(int index) { return index >= kCheckpointExtensionCount - kStatisticsExtensions; }

bool IsPlayers(int index) { return std::strcmp(kCheckpointExtensions[index], ".pyr") == 0; }

// The player file and the statistics pair are written in place, so what is
// kept of them must hold their bytes: the statistics pair is copied, the
// player file keeps the old bytes of the records the work changes. Every
// other file of a league is only replaced whole (a temporary renamed over
// it), so a second name for the file as it stands keeps it as it was, at
// no cost of copying.
bool WrittenInPlace(int index) { return IsStatistics(index) || IsPlayers(index); }

// The player file's keep file, made new beside it: from now on every write
// of the file in this program keeps the old bytes of what it changes there.
bool KeepPlayers(const std::string& hostKeep, const std::string& hostFile) {
  const int fd = platform::createHostFile(hostKeep, O_WRONLY | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (playerkeep::Start(fd, hostFile)) return true;
  platform::unlinkHostFile(hostKeep);
  return false;
}

// The lists this module holds, by host path: a checkpoint inside another of
// the same league leaves the work to the outer one.
std::vector<std::string>& Held() {
  static std::vector<std::string> held;
  return held;
}

std::string FileOf(const char* folder, const char* name, const char* extension) {
  char path[700];
  makeFileName(path, folder, name, extension);
  return path;
}

std::string Host(const std::string& path) { return platform::hostPath(path.c_str()); }

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(Host(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The names in a league's folder, taken once: each look for a missing file
// through the host's path mapping goes over the folder's names to rule out
// another spelling, and a checkpoint looks for some thirty files. They are
// the names the path mapping holds for the folder (read again only when
// the folder changed behind this program).
class FolderNames {
 public:
  explicit FolderNames(const std::string& anyFileInFolder) {
    const std::string host = Host(anyFileInFolder);
    const size_t slash = host.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
    read_ = platform::folderNameList(dir, &names_);
    for (std::string& n : names_) n = Lower(n);
  }
  // Whether the file may be there (always, when the folder could not be read).
  bool MayHave(const std::string& path) const {
    if (!read_) return true;
    const size_t cut = path.find_last_of("\\/:");
    const std::string leaf = Lower(cut == std::string::npos ? path : path.substr(cut + 1));
    return std::find(names_.begin(), names_.end(), leaf) != names_.end();
  }

 private:
  static std::string Lower(std::string s) {
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
  }
  std::vector<std::string> names_;
  bool read_ = false;
};

// A file copied whole through the kernel rather than through this program's
// buffers, by host paths. Never through a name already there: it may be a
// second name of the file.
bool CopyAside(const std::string& hostCopy, const std::string& hostFile) {
  const int in = ::open(hostFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int fd = platform::createHostFile(hostCopy, O_WRONLY | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    ::close(in);
    return false;
  }
  bool ok = true, kernel = true;
  char buf[65536];
  for (;;) {
    ssize_t n = -1;
    if (kernel) {
      n = ::copy_file_range(in, nullptr, fd, nullptr, 1 << 30, 0);
      // Where the file system cannot, the bytes come through here.
      if (n < 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP)) kernel = false;
    }
    if (!kernel) {
      n = ::read(in, buf, sizeof buf);
      for (ssize_t put = 0; n > 0 && put < n;) {
        const ssize_t w = ::write(fd, buf + put, (size_t)(n - put));
        if (w > 0)
          put += w;
        else if (!(w < 0 && errno == EINTR))
          n = -2;
      }
    }
    if (n == 0) break;
    if (n == -2 || (n < 0 && errno != EINTR)) {
      ok = false;
      break;
    }
  }
  ::close(in);
  ok = ::close(fd) == 0 && ok;
  if (!ok) platform::unlinkHostFile(hostCopy);
  return ok;
}

// A copy goes back over its file. A second name of a file the work did not
// replace is the file itself: a rename between two names of one file does
// nothing, so that name is removed instead. The player file's kept records
// go back into it (a whole copy, as older runs made, is renamed).
bool PutBack(const std::string& copy, const std::string& file) {
  if (playerkeep::IsKeepFile(Host(copy)))
    return playerkeep::PutBack(Host(copy), Host(file)) && platform::removeFile(copy.c_str()) == 0;
  struct stat a, b;
  if (::stat(Host(copy).c_str(), &a) == 0 && ::stat(Host(file).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
      a.st_ino == b.st_ino)
    return platform::removeFile(copy.c_str()) == 0;
  return platform::renameFile(copy.c_str(), file.c_str()) == 0;
}

// The entries of a list: each extension and whether the league had that
// file when the work started. False when it does not read as a list.
bool ParseList(const std::string& text, std::vector<std::pair<int, bool>>* entries) {
  entries->clear();
  if (text.compare(0, sizeof kListHead - 1, kListHead) != 0) return false;
  size_t at = sizeof kListHead - 1;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t space = line.find(' ');
    if (space == std::string::npos || space + 2 != line.size()) return false;
    const std::string extension = line.substr(0, space);
    const char present = line[space + 1];
    if (present != '0' && present != '1') return false;
    int known = -1;
    for (int i = 0; i < kCheckpointExtensionCount; ++i)
      if (extension == kCheckpointExtensions[i]) known = i;
    if (known < 0) return false;
    entries->emplace_back(known, present == '1');
  }
  return true;
}

// Copies without a list are of work that was done (stopped after its list
// went) or never began (stopped before it was in place): they go, unless
// another program is making its copies under the list's temporary name.
void RemoveStaleCopies(const char* folder, const char* name) {
  const std::string list = FileOf(folder, name, ".ckp"), temp = list + ".tmp";
  const FolderNames names(list);
  std::vector<std::string> stale;
  for (int i = 0; i < kCheckpointExtensionCount; ++i) {
    const std::string copy = FileOf(folder, name, kCheckpointExtensions[i]) + ".ckp";
    if (names.MayHave(copy) && Exists(copy)) stale.push_back(copy);
  }
  if (stale.empty() && !(names.MayHave(temp) && Exists(temp))) return;
  const int fd = platform::createHostFile(Host(temp), O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && !Exists(list)) {
    for (const std::string& copy : stale) platform::removeFile(copy.c_str());
    platform::removeFile(temp.c_str());
  }
  ::close(fd);
}

}  // namespace

LeagueCheckpoint::LeagueCheckpoint(League& league, bool withStatistics)
    : league_(league), withStatistics_(withStatistics) {
  // What was written before the work is part of what is copied: player
  // records, and statistics up to a flush point (which leaves no journal).
  if (PlayerRdWr* players = league.GetPlayerFile()) players->Flush();
  if (withStatistics && league.Data()->statfile && league.Data()->statfile->Flush() != 0) return;
  Begin(league.GetPath(), league.GetFileName(), withStatistics);
}

void LeagueCheckpoint::Begin(const char* folder, const char* name, bool withStatistics) {
  if (!name || !*name) return;
  const std::string list = FileOf(folder, name, ".ckp");
  const std::string hostList = Host(list);
  std::vector<std::string>& held = Held();
  if (std::find(held.begin(), held.end(), hostList) != held.end()) return;
  // What a stopped run left is put back before this work copies anything.
  if (Exists(list) && !RestoreLeagueCheckpoint(folder, name)) {
    mono.printf("%s: the files of another run's work are not put back; this work has no checkpoint\n", list.c_str());
    return;
  }
  // The list is locked under its temporary name before the copies are made,
  // so that no other program takes them for ones a stopped run left.
  const std::string temp = list + ".tmp";
  int fd = platform::createHostFile(Host(temp), O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    fd = -1;
  }
  std::string text = kListHead;
  std::vector<std::string> copies;
  bool whole = fd >= 0;
  const FolderNames names(list);
  for (int i = 0; i < kCheckpointExtensionCount && whole; ++i) {
    if (IsStatistics(i) && !withStatistics) continue;
    const std::string file = FileOf(folder, name, kCheckpointExtensions[i]);
    const std::string copy = file + ".ckp";
    if (names.MayHave(copy)) platform::removeFile(copy.c_str());
    // Each file's host name is resolved once, and its copy made and later
    // removed beside it by that name: through the path mapping each of
    // those steps costs several calls (the folder's names are read again
    // once after, when a name is next looked for without case).
    std::string hostFile;
    bool present = false;
    if (names.MayHave(file)) {
      hostFile = Host(file);
      struct stat st;
      present = ::stat(hostFile.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (present) {
      const std::string hostCopy = hostFile + ".ckp";
      if (IsPlayers(i)) {
        whole = KeepPlayers(hostCopy, hostFile);
        if (whole) keptPlayers_ = hostFile;
      } else {
        whole = (!WrittenInPlace(i) && platform::linkHostFile(hostFile, hostCopy) == 0) || CopyAside(hostCopy, hostFile);
      }
      // Only a copy made here is removed with the work's: a name that was
      // there already is not this work's.
      if (whole) copies.push_back(hostCopy);
    }
    text += std::string(kCheckpointExtensions[i]) + (present ? " 1\n" : " 0\n");
  }
  // The list goes in place whole and locked: from then on the copies count.
  if (fd >= 0 && (!whole || !WriteAll(fd, text.data(), text.size()) || platform::renameFile(temp.c_str(), list.c_str()) != 0)) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    StopKeepingPlayers();
    platform::removeFile(temp.c_str());
    for (const std::string& copy : copies) platform::unlinkHostFile(copy);
    mono.printf("%s: the league's files cannot be copied aside; this work has no checkpoint\n", list.c_str());
    return;
  }
  fd_ = fd;
  list_ = list;
  copies_ = std::move(copies);
  held.push_back(hostList);
}

LeagueCheckpoint::~LeagueCheckpoint() {
  if (fd_ < 0) return;
  bool written = true;
  if (PlayerRdWr* players = league_.GetPlayerFile())
    if (players->Flush() != 0) {
      mono.printf("%s: the player file cannot be written\n", list_.c_str());
      written = false;
    }
  if (withStatistics_ && league_.Data()->statfile && league_.Data()->statfile->Flush() != 0) {
    mono.printf("%s: the statistics cannot be written\n", list_.c_str());
    written = false;
  }
  if (!written) {
    // Not done: the list and its copies stay, and stay locked (the file is
    // left open) while this program runs, so that nothing here puts them
    // back under the league in use; the next start puts the files back as
    // they were before the work.
    mono.printf("%s: the work is not counted as done; the league is put back when next read\n", list_.c_str());
    return;
  }
  // Removing the list is the moment the work counts as done. (When it is
  // not, the player file's records go on being kept: the next start puts
  // back the file as it was before the work.)
  platform::removeFile(list_.c_str());
  ::close(fd_);
  StopKeepingPlayers();
  platform::unlinkHostFiles(copies_);
  std::vector<std::string>& held = Held();
  held.erase(std::remove(held.begin(), held.end(), Host(list_)), held.end());
}

void LeagueCheckpoint::StopKeepingPlayers() {
  if (keptPlayers_.empty()) return;
  playerkeep::Stop(keptPlayers_);
  keptPlayers_.clear();
}

int16_t RestoreLeagueCheckpoint(const char* folder, const char* name) {
  if (!name || !*name) return 0;
  const std::string list = FileOf(folder, name, ".ckp");
  const std::string hostList = Host(list);
  const std::vector<std::string>& held = Held();
  if (std::find(held.begin(), held.end(), hostList) != held.end()) return 0;
  const int fd = ::open(hostList.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    RemoveStaleCopies(folder, name);
    return 0;
  }
  // A list another program (or another league object) still holds is work
  // that is running; a list removed meanwhile is work that is done.
  struct stat locked, named;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &locked) != 0 || ::stat(hostList.c_str(), &named) != 0 ||
      locked.st_ino != named.st_ino || locked.st_dev != named.st_dev) {
    ::close(fd);
    return 0;
  }
  std::string text;
  char buf[512];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 4096;) text.append(buf, (size_t)n);
  std::vector<std::pair<int, bool>> entries;
  if (!ParseList(text, &entries)) {
    ::close(fd);
    mono.printf("%s: not a checkpoint list; left alone\n", list.c_str());
    return 0;
  }
  // Copies of the statistics pair are of a flush point: a journal of work
  // after it must not be laid over them.
  for (const auto& entry : entries) {
    const std::string journal = FileOf(folder, name, ".jnl");
    if (IsStatistics(entry.first) && Exists(journal) && platform::removeFile(journal.c_str()) != 0) {
      ::close(fd);
      mono.printf("%s: the statistics journal cannot be removed; nothing is put back\n", list.c_str());
      return 0;
    }
  }
  bool back = true;
  for (const auto& [index, present] : entries) {
    const std::string file = FileOf(folder, name, kCheckpointExtensions[index]);
    const std::string copy = file + ".ckp";
    // A copy already gone was put back by a restore that was itself stopped.
    if (present && Exists(copy))
      back = PutBack(copy, file) && back;
    else if (!present)
      platform::removeFile(file.c_str());
  }
  if (back) {
    // What the undone work's saves left under their temporary names goes too.
    platform::removeFile(FileOf(folder, name, ".xxx").c_str());
    for (int i = 0; i < kCheckpointExtensionCount; ++i)
      if (!IsStatistics(i)) platform::removeFile((FileOf(folder, name, kCheckpointExtensions[i]) + ".tmp").c_str());
    platform::removeFile(list.c_str());
  }
  ::close(fd);
  if (!back) mono.printf("%s: the league's files could not all be put back\n", list.c_str());
  return back ? 1 : 0;
}
