// Spool files of the run.
#include "platform/core/output/spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/core/run/appstate.h"
#include "platform/core/run/file_policy.h"
#include "platform/core/run/files.h"
#include "platform/core/output/print.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"

namespace {

// Everything here is keyed by spool number. Closing a spool removes it from open_streams only; its
// path and paper stay readable by number for the rest of the run.
struct SpoolRegistry {
  int last_number = 0;
  std::string owner;  // the program that names the files, "" the current application's
  std::map<int, std::string> paths;
  std::map<int, FILE*> open_streams;
  std::map<int, std::string> papers;
};

SpoolRegistry& registry() {
  static SpoolRegistry r;
  return r;
}

// The number of an open spool stream; 0 (no spool's) for a null or
// closed one.
int spool_number_of(FILE* spool) {
  if (!spool) return 0;
  for (const auto& [number, stream] : registry().open_streams)
    if (stream == spool) return number;
  return 0;
}

constexpr int max_name_attempts = 1000;

}  // namespace

// Clears the caller's stream first, so a failed open leaves it null. Numbers count up through the
// whole run and are not given back, even when an attempt fails.
int spoolopn(int /*spool_class*/, const char* /*title*/, FILE** spool, int* number,
             const char* /*print_definition*/) {
  if (spool) *spool = nullptr;
  std::string dir = spool_directory();
  if (!spool || !number || dir.empty()) {
    *Geterrcode() = -1;
    return -1;
  }
  SpoolRegistry& reg = registry();
  const std::string program = reg.owner.empty() ? getprog() : reg.owner;
  std::string prefix = dir + "/" + file_name_part(program.c_str()) + "-" + std::to_string(::getpid()) + "-";
  // A name left by an earlier process with the same number is passed over.
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    int n = ++reg.last_number;
    std::string path = prefix + std::to_string(n) + ".spl";
    int fd = file_policy::create_file(path, O_WRONLY);
    if (fd < 0) {
      // Only a name already taken moves on to the next number: if number 1 exists on disk, the
      // spool becomes number 2. Other errors would meet the next name too, so they end the search.
      if (errno == EEXIST) continue;
      break;
    }
    FILE* stream = ::fdopen(fd, "w");
    if (!stream) {
      ::close(fd);
      break;
    }
    reg.paths[n] = path;
    reg.open_streams[n] = stream;
    *spool = stream;
    store_unaligned(number, n);  // the number may go into a packed row's field
    return 0;
  }
  *Geterrcode() = -1;
  return -1;
}

int spoolcl(FILE* spool, int /*number*/) {
  if (!spool) return -1;
  // Must come before fclose: streams are looked up by pointer, and the C library may hand the same
  // pointer to a later open.
  registry().open_streams.erase(spool_number_of(spool));
  print_stream_closing(spool);
  return std::fclose(spool) == 0 ? 0 : -1;
}

std::string spool_path(int number) {
  auto it = registry().paths.find(number);
  return it == registry().paths.end() ? std::string() : it->second;
}

FILE* spool_stream(int number) {
  auto it = registry().open_streams.find(number);
  return it == registry().open_streams.end() ? nullptr : it->second;
}

// Works only while the spool is open; a second call replaces the paper set before.
int sp_setpr(FILE* spool, const char* paper) {
  const int number = spool_number_of(spool);
  if (number != 0 && paper && *paper) {
    registry().papers[number] = paper;
    return 0;
  }
  *Geterrcode() = -1;
  return -1;
}

std::string spool_paper(int number) {
  auto it = registry().papers.find(number);
  return it == registry().papers.end() ? std::string() : it->second;
}

int spool_mark(FILE* spool, SpoolMark* mark) {
  if (!mark) return -1;
  *mark = SpoolMark{};
  const int number = spool_number_of(spool);
  const long length = number != 0 ? std::ftell(spool) : -1;  // counts what is still buffered
  if (length >= 0) {
    *mark = SpoolMark{number, spool, length, print_page_mark(spool)};
    return 0;
  }
  *Geterrcode() = -1;
  return -1;
}

// Takes a spool back to its mark, whether it is still open or has been closed since. A mark with
// number 0 counts as success with nothing to cut.
int spool_cut(const SpoolMark& mark) {
  if (mark.number == 0) return 0;
  FILE* open = spool_stream(mark.number);
  if (open && open == mark.stream) {
    // Buffered output goes first, so that nothing of it lands past the cut.
    std::fflush(open);
    std::clearerr(open);
    // Truncating does not move the write position. With a mark at 500 and 800 bytes written, the
    // next write would land at 800 and leave a gap of zero bytes without the seek.
    const bool cut = ::ftruncate(::fileno(open), mark.length) == 0 && std::fseek(open, mark.length, SEEK_SET) == 0;
    if (mark.page) print_page_restore(open, *mark.page);
    if (cut) return 0;
  } else {
    const std::string path = spool_path(mark.number);
    // Without O_CREAT a spool file that is gone makes the cut fail instead of coming back empty.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool cut = fd >= 0 && ::ftruncate(fd, mark.length) == 0;
    if (fd >= 0) ::close(fd);
    if (cut) return 0;
  }
  *Geterrcode() = -1;
  return -1;
}

// Names spools after the given program while the object lives; null means the current application.
// Nested objects must end in reverse order, as each restores the owner it found.
SpoolFilesOf::SpoolFilesOf(const char* program) : earlier_(registry().owner) {
  registry().owner = program ? program : "";
}

SpoolFilesOf::~SpoolFilesOf() { registry().owner = earlier_; }
