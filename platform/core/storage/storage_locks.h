// Open-file-description locks on a table's sidecar lock file: byte 0 is the
// table hold (shared while open, exclusive for clear-down and drop), byte n
// the lock of the row with sequence number n. Never blocking; released by the
// kernel when the process dies.
#pragma once

#include <cstdint>
#include <string>

namespace storage::locks {

std::string lock_file_of(const std::string& table_path);
// Opens a table's lock file, never through a symbolic link; only the
// creation of a table makes it (a missing one is never made again behind
// the holders of the old one). The descriptor, or -1 with errno set.
int open_lock_file(const std::string& table_path, bool create);
// Why the lock file of a table could not be opened, for messages.
std::string open_failure(const std::string& table_path);

// What a lock call came to: taken, refused because another open of the
// lock file holds it, or failed (error keeps the errno). A failure is the
// storage's and is never answered as another user's lock. True only when
// taken.
struct Outcome {
  enum Kind { taken, held_elsewhere, failed };
  Kind kind = taken;
  int error = 0;
  explicit operator bool() const { return kind == taken; }
  // "cannot lock <what>: <the system's reason>", for messages.
  std::string failure(const std::string& what) const;
};

Outcome hold_shared(int fd);
Outcome hold_exclusive(int fd);
Outcome lock_row(int fd, std::int64_t seq);
void unlock_row(int fd, std::int64_t seq);
// The rows first .. first + count - 1 in one call: to another process the
// same locks as each row's own (the kernel keeps bytes, not calls).
Outcome lock_rows(int fd, std::int64_t first, std::int64_t count);
void unlock_rows(int fd, std::int64_t first, std::int64_t count);
// Whether the row's lock could be taken, without taking it: held_elsewhere
// when another open of the lock file holds it.
Outcome probe_row(int fd, std::int64_t seq);

}  // namespace storage::locks
