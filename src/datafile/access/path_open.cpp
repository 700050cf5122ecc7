// Opening tables by path, close watchers and work tables.
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/tracked_handles.h"

namespace {

// Opens tables by path into a handle variable that the caller owns. AOpen looks up the path's base
// name in the directory and, where one file number has it, may tie the handle to that number.
// WatchHandleClose and WorkTableOpen use the variable itself to mark a closed or dropped table.
constexpr std::size_t kBaseNameChars = 20;
constexpr int kDroppedTable = -2;

// The directory's table name of an opened path: its base name (at most 20
// characters) in the ".m" form.
std::string table_name_of(const char* path) {
  std::string mapped = rmc(path);
  const std::size_t slash = mapped.find_last_of("/\\");
  std::string base = slash == std::string::npos ? mapped : mapped.substr(slash + 1);
  return DottedTableName(base.substr(0, kBaseNameChars));
}

void empty_table(int handle) {
  // Reads the first row each time, since erasing it makes the next one first. The loop ends at the
  // first read or erase that fails.
  while (dbi_read(handle, readmode::first, nullptr, 1, lockflag::none, nullptr, 0) >= 0 &&
         dbi_erase(handle, 1) >= 0) {
  }
}

int close_watcher(int* variable) {
  *variable = -1;
  return 0;
}

}  // namespace

int AOpen(const char* path, const char* table_name, int mode, int* handle, int flag, int cform) {
  // An open handle is kept, so path and mode play no part here.
  if (cform && *handle >= 0) {
    // An empty key matches no row: the read positions before the first. A
    // failed table answers its failure.
    const int status = dbi_read(*handle, readmode::exact, "", 1, lockflag::none, nullptr, 0);
    return *Geterrcode() = status >= 0 || status == dbstatus::missing ? *handle : status;
  }
  int result;
  if (table_name) {
    result = !cform ? *handle = dbi_genopen(path, table_name, mode, 0, flag)
             : flag ? cgopen(path, table_name, mode, handle)
                    : cgopenr(path, table_name, mode, handle);
  } else {
    result = !cform ? *handle = dbi_open(path, mode, 0, flag)
             : flag ? copen(path, mode, handle)
                    : copenr(path, mode, handle);
  }
  // Whichever open was used, success is answered with the handle.
  if (result >= 0) result = *handle;
  if (result >= 0) {
    const std::string name = table_name_of(path);
    const auto files = FileNosOfName(name);
    // With two file numbers for one name, the handle could not be tied to either with certainty.
    if (files.size() > 1) aborterr(("AOpen duplicate file name " + name).c_str());
    if (files.size() == 1 && HandleNeedsTracking(files[0], mode, 0))
      AssociateHandle(result, files[0]);
  }
  return *Geterrcode() = result;
}

int WatchHandleClose(int* variable, const char* routine) {
  const int saved = *Geterrcode();
  // The watcher writes through this pointer when the handle closes, so the variable must still
  // exist then.
  const int done = onclose(*variable, close_watcher, variable, 1);
  *Geterrcode() = saved;
  if (!done && routine) aborterr(fmsg("setonclose_failed", routine, 0));
  return done ? 1 : 0;
}

int WorkTableOpen(const char* path, int* handle, const char* step) {
  const char letter = step ? step[0] : '\0';
  if (letter == 'D') {
    if (*handle == kDroppedTable) return kDroppedTable;
    if (*handle >= 0) dbi_close(*handle, 0);
    dbi_drop(path, 0, 1);
    return *handle = kDroppedTable;
  }
  // After a drop there are no rows to erase: the mark is cleared and the open below follows.
  if (letter == 'C' && *handle == kDroppedTable) *handle = -1;
  else if (letter == 'C') {
    // The table keeps its file and keys; recreating it leaves it empty.
    if (*handle < 0) copen(path, 1, handle);
    if (*handle >= 0) empty_table(*handle);
    return *handle;
  }
  // The dropped mark is negative too, so a later step other than "D" opens the table again.
  if (*handle < 0) copen(path, 1, handle);
  return *handle;
}
