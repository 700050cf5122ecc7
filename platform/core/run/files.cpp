// Plain files: modes, creation by the file policy, "\r\n" reads, listing, removal
// and the run's directories.
#include "platform/core/run/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "platform/core/run/file_policy.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"

namespace {

// How topen is to open a file. A refused mode keeps valid false, and flags then mean nothing.
struct OpenMode {
  int flags = 0;
  bool text_read = false;
  bool valid = false;
};

// valid is set only at the end, so each early return refuses the mode. "r+b" gives O_RDWR without
// text decoding; "wx" gives O_WRONLY | O_CREAT | O_EXCL.
OpenMode parse_mode(const char* mode) {
  OpenMode m;
  if (!mode || !*mode) return m;
  bool plus = std::strchr(mode, '+') != nullptr;
  bool binary = std::strchr(mode, 'b') != nullptr;
  bool exclusive = std::strchr(mode, 'x') != nullptr;
  for (const char* p = mode + 1; *p; ++p)
    if (*p != '+' && *p != 'b' && *p != 't' && *p != 'x') return m;
  // "x" needs a file to be created new, so it is refused with "r" and "a".
  if (exclusive && mode[0] != 'w') return m;
  switch (mode[0]) {
    case 'r': m.flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w':
      // O_EXCL takes the place of O_TRUNC, as a file just created has nothing to empty.
      m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | (exclusive ? O_EXCL : O_TRUNC);
      break;
    case 'a': m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return m;
  }
  // Only pure text reads go through the decoder: it has no write or seek function, so "r+" needs
  // an ordinary stream.
  m.text_read = mode[0] == 'r' && !plus && !binary;
  m.valid = true;
  return m;
}

// A read stream over a file descriptor that turns "\r\n" into "\n".
struct CrlfReader {
  int fd = -1;
  bool held_cr = false;  // a "\r" ended the last raw chunk; the next byte decides
  std::string decoded;   // decoded bytes not yet handed out
};

// The readers of the text files open. A run may end with one open (the
// process's end closes it); the list is never destroyed, so each stays
// held by it to the end, as its stream is by the C library.
std::unordered_set<CrlfReader*>& open_readers() {
  static auto* const readers = new std::unordered_set<CrlfReader*>;
  return *readers;
}

// The stream's read function: hands out decoded bytes, reading raw chunks only when none are left.
// The "\r" is held over chunk ends, so "a\r" followed by "\nb" still gives "a\nb".
ssize_t crlf_read(void* cookie, char* out, size_t size) {
  auto* r = static_cast<CrlfReader*>(cookie);
  // A chunk of a lone "\r" decodes to nothing. Returning 0 then would signal the end of the file,
  // so the loop reads on.
  while (r->decoded.empty()) {
    char raw[4096];
    ssize_t got = ::read(r->fd, raw, sizeof raw);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) {
      // A "\r" as the file's last byte has no "\n" to join and is handed out as it is; the next
      // call reports the end.
      if (!r->held_cr) return 0;
      r->held_cr = false;
      r->decoded += '\r';
      break;
    }
    for (ssize_t i = 0; i < got; ++i) {
      char c = raw[i];
      if (r->held_cr) {
        r->held_cr = false;
        // The held "\r" is dropped only before "\n". In "\r\r\n" the first is put out and the
        // second held, giving "\r\n".
        if (c != '\n') r->decoded += '\r';
      }
      if (c == '\r') {
        r->held_cr = true;
        continue;
      }
      r->decoded += c;
    }
  }
  // What does not fit the caller's buffer stays in decoded for the next call.
  size_t n = std::min(size, r->decoded.size());
  std::memcpy(out, r->decoded.data(), n);
  r->decoded.erase(0, n);
  return static_cast<ssize_t>(n);
}

// Runs from fclose on the stream. It closes the descriptor and frees the reader, so neither may be
// used afterwards.
int crlf_close(void* cookie) {
  auto* r = static_cast<CrlfReader*>(cookie);
  int rc = ::close(r->fd);
  open_readers().erase(r);
  delete r;
  return rc;
}

// Takes over the descriptor: the stream closes it later, or it is closed here when no stream can
// be made.
FILE* open_text_reader(int fd) {
  auto* reader = new CrlfReader();
  reader->fd = fd;
  cookie_io_functions_t io{};
  io.read = crlf_read;
  io.close = crlf_close;
  FILE* f = fopencookie(reader, "r", io);
  if (!f) {
    ::close(fd);
    delete reader;
    return nullptr;
  }
  open_readers().insert(reader);
  return f;
}

}  // namespace

std::string map_file_path(const char* path) {
  // Programs' file names reach the system calls through the path mapping.
  return path ? std::string(rmc(path)) : std::string();
}

// Creating modes go through the file policy; "r" and "r+" open directly but refuse a link in the
// same way. The stream returned owns the descriptor.
FILE* topen(const char* path, const char* mode, int /*flag*/) {
  OpenMode m = parse_mode(mode);
  if (!m.valid || !path || !*path) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string mapped = map_file_path(path);
  const int fd = !(m.flags & O_CREAT)   ? ::open(mapped.c_str(), m.flags | O_NOFOLLOW | O_CLOEXEC)
                 : (m.flags & O_EXCL) ? file_policy::create_file(mapped, m.flags)
                                      : file_policy::open_or_create(mapped, m.flags);
  if (fd < 0) return nullptr;
  if (m.text_read) return open_text_reader(fd);
  // The mode is rebuilt from its first letter and "+", since "x" was already settled by the open.
  // fdopen with "w" does not truncate.
  char fmode[4] = {mode[0], '\0', '\0', '\0'};
  if (std::strchr(mode, '+')) fmode[1] = '+';
  FILE* f = ::fdopen(fd, fmode);
  if (!f) ::close(fd);
  return f;
}

FILE* ch_fopen(const char* path, const char* mode) { return topen(path, mode, 0); }

int tclose(FILE* stream) { return stream ? std::fclose(stream) : -1; }

int _unlink(const char* path) {
  if (!path || !*path) {
    errno = EINVAL;
    return -1;
  }
  return ::unlink(map_file_path(path).c_str()) == 0 ? 0 : -1;
}

// names is emptied first, so it is also empty when -1 is returned. A null pattern takes every name
// except "." and "..".
int findfiles(const char* directory, const char* pattern, std::vector<std::string>& names) {
  names.clear();
  std::string dir = map_file_path(directory && *directory ? directory : ".");
  DIR* d = ::opendir(dir.c_str());
  if (!d) return -1;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    // With FNM_PERIOD a leading dot must be matched by a dot: "*.spl" leaves out ".old.spl".
    if (!pattern || ::fnmatch(pattern, e->d_name, FNM_PERIOD) == 0) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  // readdir promises no order, so the sort makes the result repeatable.
  std::sort(names.begin(), names.end());
  return static_cast<int>(names.size());
}

int valfile(const char* name, const char* /*kind*/) {
  struct stat st {};
  return name && ::stat(map_file_path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int valpath(const char* path) {
  struct stat st {};
  return path && ::stat(map_file_path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

// make_directory creates only the last level of the path, so a missing parent gives the empty
// result.
std::string work_directory() {
  // The company's "WORKDD" directory, else the run's work data path.
  std::string dir = company_file() ? system_directory("WORKDD") : "";
  if (dir.empty()) {
    const char* wd = Get_wdpath();
    dir = *wd ? wd : ".";
  }
  return file_policy::make_directory(dir) ? dir : std::string();
}

std::string spool_directory() {
  // A variable set to an empty text counts as not set.
  const char* env = std::getenv("CYCLOR_SPOOLDIR");
  std::string dir = env && *env ? std::string(env) : std::string(Get_mdpath()) + "/spool";
  return file_policy::make_directory(dir) ? dir : std::string();
}

// Works byte by byte with fixed ASCII ranges, whatever the locale: "op/list.1" becomes
// "op_list_1". Different names can give the same result.
std::string file_name_part(const char* name) {
  std::string out;
  for (const char* p = name; p && *p; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    out += ok ? c : '_';
  }
  return out.empty() ? std::string("run") : out;
}
