// Spool files of the run.
#include "platform/core/spool.h"

#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/core/appstate.h"
#include "platform/core/files.h"
#include "platform/core/print.h"
#include "platform/globals/globals.h"

namespace {

// Creates the run's numbered spool files and remembers them by number. spoolopn records the path
// under the number and the number under the stream; sp_setpr finds the number through the stream,
// so the paper must be set before spoolcl. Closing forgets only the stream, so spool_path and
// spool_paper still answer afterwards.
struct SpoolRegistry {
  int last_number = 0;
  std::map<int, std::string> paths;
  std::map<FILE*, int> open_numbers;
  std::map<int, std::string> papers;
};

SpoolRegistry& registry() {
  static SpoolRegistry r;
  return r;
}


constexpr int max_name_attempts = 1000;

}  // namespace

int spoolopn(int /*spool_class*/, const char* /*title*/, FILE** spool, int* number,
             const char* /*print_definition*/) {
  if (spool) *spool = nullptr;
  std::string dir = spool_directory();
  if (!spool || !number || dir.empty()) {
    *Geterrcode() = -1;
    return -1;
  }
  SpoolRegistry& reg = registry();
  // Program "inv" in process 412 names its third file "inv-412-3.spl".
  std::string prefix = dir + "/" + file_name_part(getprog()) + "-" + std::to_string(::getpid()) + "-";
  // A name left by an earlier process with the same number is passed over.
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    int n = ++reg.last_number;
    std::string path = prefix + std::to_string(n) + ".spl";
    int fd = create_private_file(path);
    if (fd < 0) {
      // Only a name already taken is worth another number; any other error ends the search.
      if (errno == EEXIST) continue;
      break;
    }
    FILE* stream = ::fdopen(fd, "w");
    if (!stream) {
      ::close(fd);
      break;
    }
    reg.paths[n] = path;
    reg.open_numbers[stream] = n;
    *spool = stream;
    *number = n;
    return 0;
  }
  *Geterrcode() = -1;
  return -1;
}

int spoolcl(FILE* spool, int /*number*/) {
  if (!spool) return -1;
  // Forgotten before the close, because a stream opened later may get the same address.
  registry().open_numbers.erase(spool);
  // Called while the stream is still open, since fclose ends the life of the pointer.
  print_stream_closing(spool);
  return std::fclose(spool) == 0 ? 0 : -1;
}

std::string spool_path(int number) {
  auto it = registry().paths.find(number);
  return it == registry().paths.end() ? std::string() : it->second;
}

int sp_setpr(FILE* spool, const char* paper) {
  SpoolRegistry& reg = registry();
  auto it = reg.open_numbers.find(spool);
  if (it == reg.open_numbers.end() || !paper || !*paper) {
    *Geterrcode() = -1;
    return -1;
  }
  reg.papers[it->second] = paper;
  return 0;
}

std::string spool_paper(int number) {
  auto it = registry().papers.find(number);
  return it == registry().papers.end() ? std::string() : it->second;
}
