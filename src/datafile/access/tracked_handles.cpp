// The association list of tracked handles: 40 buckets by handle modulo 40,
// each a list of entries in the order they were made.
#include "src/datafile/access/tracked_handles.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/operation_hooks.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/table_extensions_route.h"

namespace {

// Remembers, for platform handles that need it, the table each belongs to and a buffer of one
// record, so that later row operations can ask by handle alone. TrackHandle asks
// HandleNeedsTracking and, on a yes, AssociateHandle makes or renews the entry and registers
// HandleClosed, which drops it when the platform closes the handle. The accessors go through find
// and each has its own answer for a handle with no entry, such as -1 for the file number.
struct Association {
  int handle;
  int file;
  std::unique_ptr<char[]> current_row;  // the table's record length, zero-filled
  int foreign;
};

std::array<std::vector<Association>, HANDLE_BUCKETS>& buckets() {
  static std::array<std::vector<Association>, HANDLE_BUCKETS> lists;
  return lists;
}

std::unique_ptr<char[]> zeroed_row(int file) {
  const auto length = static_cast<std::size_t>(FileRecLen(file));
  auto row = std::make_unique<char[]>(length);
  std::memset(row.get(), 0, length);
  return row;
}

// A negative handle is turned away before HandleListAddress, which would end the run for it; so
// HandleFileNo(-1) quietly gives -1. The entry returned lies inside a bucket's vector: adding to
// or erasing from that bucket can move it, so do not hold it across AssociateHandle or
// HandleClosed.
Association* find(int handle) {
  if (handle < 0) return nullptr;
  for (Association& entry : buckets()[static_cast<std::size_t>(HandleListAddress(handle))])
    if (entry.handle == handle) return &entry;
  return nullptr;
}

}  // namespace

int HandleListAddress(int handle) {
  if (handle < 0) aborterr("Invalid handle in HandleListAddress");
  return handle % HANDLE_BUCKETS;
}

void AssociateHandle(int handle, int file) {
  auto& list = buckets()[static_cast<std::size_t>(HandleListAddress(handle))];
  if (Association* entry = find(handle)) {
    // The same table again keeps the current row and the foreign flag as they are, and registers
    // no second close callback.
    if (entry->file == file) return;
    entry->file = file;
    entry->foreign = ForeignCompany();
    entry->current_row = zeroed_row(file);
  } else {
    list.push_back({handle, file, zeroed_row(file), ForeignCompany()});
  }
  onclose_file(HandleClosed, handle, 1);
}

int HandleNeedsTracking(int file, int open_mode, int force) {
  // The audit counts only outside a foreign company and for an open mode other than 0; the tests
  // below hold whatever the mode or company.
  if (!ForeignCompany() && open_mode != 0 && AuditWantsTracking(file)) return 1;
  if (ExtensionsNeedTracking(file)) return 1;
  if (force) return 1;
  return TrackAllHandles();
}

void TrackHandle(int file, int instance, int handle, int force) {
  const int saved = *Geterrcode();
  if (HandleNeedsTracking(file, InstanceOpenMode(instance), force)) AssociateHandle(handle, file);
  *Geterrcode() = saved;
}

int HandleFileNo(int handle) {
  const Association* entry = find(handle);
  return entry ? entry->file : -1;
}

char* HandleCurrentRow(int handle, const char* routine) {
  Association* entry = find(handle);
  if (entry == nullptr && routine != nullptr) {
    char text[120];
    std::snprintf(text, sizeof text, "%.20s error : no current row for file %d handle %d",
                  routine, HandleFileNo(handle), handle);
    aborterr(text);
  }
  return entry ? entry->current_row.get() : nullptr;
}

int HandleForeign(int handle) {
  const Association* entry = find(handle);
  return entry ? entry->foreign : 0;
}

int HandleClosed(int handle) {
  if (handle < 0) return 0;
  auto& list = buckets()[static_cast<std::size_t>(handle % HANDLE_BUCKETS)];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->handle == handle) {
      list.erase(it);
      // The erase makes the iterator invalid, so the loop must end here; AssociateHandle keeps one
      // entry per handle, so no second one is missed.
      break;
    }
  }
  if (list.empty()) list.shrink_to_fit();
  return 0;
}

int TrackAllHandles() {
  static const int all = [] {
    const char* value = std::getenv("ADI_ALL");
    return value != nullptr && std::strcmp(value, "1") == 0 ? 1 : 0;
  }();
  return all;
}

int HandleAudited(int handle) {
  const Association* entry = find(handle);
  // Looks only at rows already loaded and never loads them: a table whose control rows have not
  // been asked for yet answers 0.
  return entry != nullptr && filedef_state[entry->file].audit_control_count > 0 ? 1 : 0;
}

int SqlUpdateAllowed(int handle) { return DBIsTablefd(handle) && !HandleAudited(handle) ? 1 : 0; }

int SqlDeleteAllowed(int handle) { return SqlUpdateAllowed(handle); }

int InstanceOpenMode(int instance) {
  switch (instance) {
    case 0:
      return 2;
    case 1:
    case 3:
      return 0;
    default:
      return 1;
  }
}
