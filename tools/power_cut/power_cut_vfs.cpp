// For power-cut tests (docs/power-cut-tests.md): preloaded into a program of
// the build, registers a VFS over SQLite's "unix" one as the default, so
// that a test can cut the power at the Nth write or sync of the run.
//
// CYCLOR_POWER_CUT="AT:SEED[:LOG]" turns it on; without it the library does
// nothing. Every write to a database, its journal or its WAL goes through to
// the file, but the bytes it replaced are remembered until the file's next
// sync, and so are truncations: that is what a disk may still lose. Each
// write and sync counts as an operation of the process; right after the
// AT-th (0: never), every file with unsynced changes is put back to its
// last synced image and a subset of those changes, chosen by SEED, is
// applied again in order (a disk that reorders its writes keeps any subset
// of them), and the process and its process group are killed on the spot,
// so SQLite runs nothing more. LOG names a file that receives a line for
// each operation and the cut's lines.
//
// Taken as durable: file creations and deletions (and the directory syncs
// that make them so). Not tracked: the -shm file, which SQLite maps as
// shared memory and never syncs (a real cut loses it): the next process to
// open the database with no other connection holding it rebuilds it from
// the WAL. Temporary files are neither tracked nor counted.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One write or size change of a file since its last sync: enough to undo it
// and to make it again.
struct UnsyncedChange {
  bool resize = false;          // a truncation or size hint, not a write
  sqlite3_int64 offset = 0;     // where the write began; a resize's new size
  std::string written;          // the bytes written
  std::string replaced;         // the bytes the write overwrote, or the resize cut off
  sqlite3_int64 size_before = 0;
};

// A file known by its inode, so that a rename does not lose it. The cut
// reaches it through a descriptor of its own, opened at its first open and
// closed only once the file is deleted and no handle is left: closing any
// descriptor of a file drops every POSIX lock the process holds on it,
// SQLite's own included.
struct TrackedFile {
  std::string path;  // as first opened, for the log
  int fd = -1;
  int handles = 0;
  bool deleted = false;
  std::vector<UnsyncedChange> unsynced;
};

// The wrapper's file: ours first, the base VFS's file right after it.
struct alignas(8) CutFile {
  sqlite3_file base;
  TrackedFile* tracked;  // null for a temporary file
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

struct PowerCutState {
  long cut_at = 0;
  std::uint64_t random = 0;
  int log = -1;
  long operations = 0;
  std::mutex lock;  // one operation at a time; held for good once the power is cut
  // In the order first opened, which the cut follows: a seed chooses the
  // same subsets on every run.
  std::list<TrackedFile> files;
  std::map<std::pair<dev_t, ino_t>, TrackedFile*> by_inode;  // the files not deleted
  sqlite3_vfs* base = nullptr;
  sqlite3_vfs vfs{};
  sqlite3_io_methods methods{};
};

PowerCutState* state;

constexpr int kTrackedKinds =
    SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;

void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_line(const char* format, ...) {
  if (state->log < 0) return;
  char line[4200];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length > 0) (void)!::write(state->log, line, std::min<std::size_t>(length, sizeof line - 1));
}

// splitmix64: the same seed gives the same subsets on every machine.
std::uint64_t next_random() {
  std::uint64_t z = (state->random += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void write_all(int fd, const std::string& bytes, sqlite3_int64 offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + done);
    if (written <= 0) return;
    done += written;
  }
}

void undo(int fd, const UnsyncedChange& change) {
  if (change.resize) {
    (void)!::ftruncate(fd, change.size_before);
    write_all(fd, change.replaced, change.offset);
  } else {
    write_all(fd, change.replaced, change.offset);
    (void)!::ftruncate(fd, change.size_before);
  }
}

void redo(int fd, const UnsyncedChange& change) {
  if (change.resize) (void)!::ftruncate(fd, change.offset);
  else write_all(fd, change.written, change.offset);
}

// Each file back to its last synced image, then a subset of its unsynced
// changes made again in their order; then nothing more of this run.
[[noreturn]] void cut_the_power() {
  for (TrackedFile& tracked : state->files) {
    if (tracked.unsynced.empty()) continue;
    const int fd = tracked.fd;
    if (fd < 0) {
      log_line("cut %ld: %s could not be opened, left as it is\n", state->cut_at, tracked.path.c_str());
      continue;
    }
    for (auto change = tracked.unsynced.rbegin(); change != tracked.unsynced.rend(); ++change) undo(fd, *change);
    std::size_t kept = 0;
    for (const UnsyncedChange& change : tracked.unsynced) {
      if (next_random() & 1) {
        redo(fd, change);
        ++kept;
      }
    }
    log_line("cut %ld: %s kept %zu of %zu unsynced changes\n", state->cut_at, tracked.path.c_str(), kept,
             tracked.unsynced.size());
  }
  log_line("cut %ld\n", state->cut_at);
  // The program the test runs leads its own process group: the processes it
  // started die with it, as everything does at a power cut.
  if (::getpgrp() == ::getpid()) ::kill(0, SIGKILL);
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);
}

// Called with the lock held, after the operation was made.
void count_operation(const char* what, const TrackedFile& file, sqlite3_int64 offset, int length) {
  ++state->operations;
  if (length >= 0)
    log_line("%ld %s %s %" PRId64 " %d\n", state->operations, what, file.path.c_str(), static_cast<std::int64_t>(offset),
             length);
  else
    log_line("%ld %s %s\n", state->operations, what, file.path.c_str());
  if (state->operations == state->cut_at) cut_the_power();
}

sqlite3_int64 real_size(sqlite3_file* real) {
  sqlite3_int64 size = 0;
  return real->pMethods->xFileSize(real, &size) == SQLITE_OK ? size : 0;
}

// The bytes of [offset, offset + length) the file holds now.
std::string bytes_held(sqlite3_file* real, sqlite3_int64 offset, sqlite3_int64 length, sqlite3_int64 size) {
  const sqlite3_int64 end = std::min(offset + length, size);
  if (end <= offset) return {};
  std::string bytes(static_cast<std::size_t>(end - offset), '\0');
  (void)real->pMethods->xRead(real, bytes.data(), static_cast<int>(bytes.size()), offset);
  return bytes;
}

CutFile* cut_file(sqlite3_file* file) { return reinterpret_cast<CutFile*>(file); }
sqlite3_file* real_of(sqlite3_file* file) { return cut_file(file)->real(); }

int cut_write(sqlite3_file* file, const void* bytes, int length, sqlite3_int64 offset) {
  CutFile* cut = cut_file(file);
  sqlite3_file* real = cut->real();
  if (!cut->tracked) return real->pMethods->xWrite(real, bytes, length, offset);
  const std::lock_guard<std::mutex> guard(state->lock);
  UnsyncedChange change;
  change.offset = offset;
  change.size_before = real_size(real);
  change.replaced = bytes_held(real, offset, length, change.size_before);
  change.written.assign(static_cast<const char*>(bytes), length);
  const int rc = real->pMethods->xWrite(real, bytes, length, offset);
  if (rc == SQLITE_OK) cut->tracked->unsynced.push_back(std::move(change));
  count_operation("write", *cut->tracked, offset, length);
  return rc;
}

// A truncation: remembered with the bytes it cuts off, not counted.
int cut_truncate(sqlite3_file* file, sqlite3_int64 size) {
  CutFile* cut = cut_file(file);
  sqlite3_file* real = cut->real();
  if (!cut->tracked) return real->pMethods->xTruncate(real, size);
  const std::lock_guard<std::mutex> guard(state->lock);
  UnsyncedChange change;
  change.resize = true;
  change.offset = size;
  change.size_before = real_size(real);
  change.replaced = bytes_held(real, size, change.size_before - size, change.size_before);
  const int rc = real->pMethods->xTruncate(real, size);
  if (rc == SQLITE_OK && size != change.size_before) cut->tracked->unsynced.push_back(std::move(change));
  return rc;
}

int cut_sync(sqlite3_file* file, int flags) {
  CutFile* cut = cut_file(file);
  sqlite3_file* real = cut->real();
  if (!cut->tracked) return real->pMethods->xSync(real, flags);
  const std::lock_guard<std::mutex> guard(state->lock);
  const int rc = real->pMethods->xSync(real, flags);
  if (rc == SQLITE_OK) cut->tracked->unsynced.clear();
  count_operation("sync", *cut->tracked, 0, -1);
  return rc;
}

int cut_file_control(sqlite3_file* file, int op, void* argument) {
  CutFile* cut = cut_file(file);
  sqlite3_file* real = cut->real();
  if (op != SQLITE_FCNTL_SIZE_HINT || !cut->tracked) return real->pMethods->xFileControl(real, op, argument);
  // A size hint may grow the file without a write (with a chunk size or a
  // memory map set): remembered as a resize. It never shrinks one.
  const std::lock_guard<std::mutex> guard(state->lock);
  UnsyncedChange change;
  change.resize = true;
  change.size_before = real_size(real);
  const int rc = real->pMethods->xFileControl(real, op, argument);
  change.offset = real_size(real);
  if (change.offset > change.size_before) cut->tracked->unsynced.push_back(std::move(change));
  return rc;
}

// Called with the lock held: the file is forgotten once it is deleted and
// no handle is left.
void forget_if_done(TrackedFile* tracked) {
  if (!tracked->deleted || tracked->handles > 0) return;
  if (tracked->fd >= 0) ::close(tracked->fd);
  state->files.remove_if([&](const TrackedFile& file) { return &file == tracked; });
}

int cut_close(sqlite3_file* file) {
  // A close syncs nothing: the file's unsynced changes stay remembered.
  CutFile* cut = cut_file(file);
  const int rc = cut->real()->pMethods->xClose(cut->real());
  if (cut->tracked) {
    const std::lock_guard<std::mutex> guard(state->lock);
    --cut->tracked->handles;
    forget_if_done(cut->tracked);
  }
  return rc;
}

// Called with the lock held.
TrackedFile* tracked_file(const char* name) {
  struct stat status;
  if (::stat(name, &status) != 0) {
    log_line("%s cannot be found, not tracked\n", name);
    return nullptr;
  }
  const std::pair<dev_t, ino_t> inode{status.st_dev, status.st_ino};
  if (const auto known = state->by_inode.find(inode); known != state->by_inode.end()) {
    // A file removed by other means than the VFS frees its inode number for
    // the next one made.
    struct stat held;
    if (known->second->fd < 0 || (::fstat(known->second->fd, &held) == 0 && held.st_nlink > 0))
      return known->second;
    known->second->deleted = true;
    known->second->unsynced.clear();
    TrackedFile* removed = known->second;
    state->by_inode.erase(known);
    forget_if_done(removed);
  }
  TrackedFile& tracked = state->files.emplace_back();
  tracked.path = name;
  tracked.fd = ::open(name, O_RDWR | O_CLOEXEC);
  state->by_inode[inode] = &tracked;
  return &tracked;
}

int cut_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  CutFile* cut = cut_file(file);
  sqlite3_file* real = cut->real();
  real->pMethods = nullptr;
  const int rc = state->base->xOpen(state->base, name, real, flags, out_flags);
  // SQLite closes a file whose open failed only if its methods are set.
  cut->base.pMethods = real->pMethods ? &state->methods : nullptr;
  cut->tracked = nullptr;
  if (real->pMethods && name && (flags & kTrackedKinds)) {
    const std::lock_guard<std::mutex> guard(state->lock);
    cut->tracked = tracked_file(name);
    if (cut->tracked) ++cut->tracked->handles;
  }
  return rc;
}

int cut_delete(sqlite3_vfs*, const char* name, int sync_directory) {
  struct stat status;
  const bool found = ::stat(name, &status) == 0;
  const int rc = state->base->xDelete(state->base, name, sync_directory);
  if (rc == SQLITE_OK && found) {
    // Gone with its changes; a file made again under the name is another.
    const std::lock_guard<std::mutex> guard(state->lock);
    const auto known = state->by_inode.find({status.st_dev, status.st_ino});
    if (known != state->by_inode.end()) {
      TrackedFile* tracked = known->second;
      state->by_inode.erase(known);
      tracked->unsynced.clear();
      tracked->deleted = true;
      forget_if_done(tracked);
    }
  }
  return rc;
}

void fill_methods(sqlite3_io_methods& m) {
  m.iVersion = 3;
  m.xClose = cut_close;
  m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real_of(f)->pMethods->xRead(real_of(f), b, n, o); };
  m.xWrite = cut_write;
  m.xTruncate = cut_truncate;
  m.xSync = cut_sync;
  m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return real_of(f)->pMethods->xFileSize(real_of(f), s); };
  m.xLock = [](sqlite3_file* f, int l) { return real_of(f)->pMethods->xLock(real_of(f), l); };
  m.xUnlock = [](sqlite3_file* f, int l) { return real_of(f)->pMethods->xUnlock(real_of(f), l); };
  m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return real_of(f)->pMethods->xCheckReservedLock(real_of(f), r); };
  m.xFileControl = cut_file_control;
  m.xSectorSize = [](sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); };
  m.xDeviceCharacteristics = [](sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); };
  m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** map) {
    return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, map);
  };
  m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return real_of(f)->pMethods->xShmLock(real_of(f), o, n, fl); };
  m.xShmBarrier = [](sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); };
  m.xShmUnmap = [](sqlite3_file* f, int d) { return real_of(f)->pMethods->xShmUnmap(real_of(f), d); };
  m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real_of(f)->pMethods->xFetch(real_of(f), o, n, p); };
  m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real_of(f)->pMethods->xUnfetch(real_of(f), o, p); };
}

// The rest of the VFS is the base one's, called with the base's own object.
void fill_vfs(sqlite3_vfs& v, sqlite3_vfs* base) {
  v.iVersion = 3;
  v.szOsFile = static_cast<int>(sizeof(CutFile)) + base->szOsFile;
  v.mxPathname = base->mxPathname;
  v.zName = "cyclor_power_cut";
  v.xOpen = cut_open;
  v.xDelete = cut_delete;
  v.xAccess = [](sqlite3_vfs*, const char* n, int f, int* r) { return state->base->xAccess(state->base, n, f, r); };
  v.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
    return state->base->xFullPathname(state->base, n, size, out);
  };
  v.xDlOpen = [](sqlite3_vfs*, const char* n) { return state->base->xDlOpen(state->base, n); };
  v.xDlError = [](sqlite3_vfs*, int size, char* out) { state->base->xDlError(state->base, size, out); };
  v.xDlSym = [](sqlite3_vfs*, void* h, const char* s) { return state->base->xDlSym(state->base, h, s); };
  v.xDlClose = [](sqlite3_vfs*, void* h) { state->base->xDlClose(state->base, h); };
  v.xRandomness = [](sqlite3_vfs*, int size, char* out) { return state->base->xRandomness(state->base, size, out); };
  v.xSleep = [](sqlite3_vfs*, int micro) { return state->base->xSleep(state->base, micro); };
  v.xCurrentTime = [](sqlite3_vfs*, double* now) { return state->base->xCurrentTime(state->base, now); };
  v.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return state->base->xGetLastError(state->base, size, out); };
  v.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* now) {
    return state->base->xCurrentTimeInt64(state->base, now);
  };
  v.xSetSystemCall = [](sqlite3_vfs*, const char* n, sqlite3_syscall_ptr p) {
    return state->base->xSetSystemCall(state->base, n, p);
  };
  v.xGetSystemCall = [](sqlite3_vfs*, const char* n) { return state->base->xGetSystemCall(state->base, n); };
  v.xNextSystemCall = [](sqlite3_vfs*, const char* n) { return state->base->xNextSystemCall(state->base, n); };
}

// A test that asked for a cut must not pass because none could be made.
[[noreturn]] void cannot_cut(const std::string& why) {
  std::fprintf(stderr, "power cut: %s\n", why.c_str());
  ::_exit(125);
}

__attribute__((constructor)) void register_power_cut_vfs() {
  const char* setting = std::getenv("CYCLOR_POWER_CUT");
  if (!setting || !*setting) return;
  const std::string text = setting;
  // The programs this one starts are not under the cut: they count and cut
  // nothing of their own, and die with it at the cut.
  ::unsetenv("CYCLOR_POWER_CUT");
  char* end = nullptr;
  const long cut_at = std::strtol(text.c_str(), &end, 10);
  const std::string malformed = "CYCLOR_POWER_CUT \"" + text + "\" is not AT:SEED[:LOG]";
  if (end == text.c_str() || *end != ':' || cut_at < 0) cannot_cut(malformed);
  const char* seed_text = end + 1;
  const unsigned long long seed = std::strtoull(seed_text, &end, 10);
  if (end == seed_text || (*end != ':' && *end != '\0')) cannot_cut(malformed);
  sqlite3_vfs* base = sqlite3_vfs_find("unix");
  if (!base || base->iVersion < 3) cannot_cut("no \"unix\" VFS to wrap");

  state = new PowerCutState;
  state->cut_at = cut_at;
  state->random = seed;
  state->base = base;
  if (*end == ':') {
    state->log = ::open(end + 1, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (state->log < 0) cannot_cut(std::string("cannot write the log ") + (end + 1));
  }
  fill_methods(state->methods);
  fill_vfs(state->vfs, base);
  if (sqlite3_vfs_register(&state->vfs, 1) != SQLITE_OK) cannot_cut("the VFS cannot be registered");
}

}  // namespace
