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

// Each answers true when the lock was taken (or released).
bool hold_shared(int fd);
bool hold_exclusive(int fd);
bool lock_row(int fd, std::int64_t seq);
void unlock_row(int fd, std::int64_t seq);
// The rows first .. first + count - 1 in one call: to another process the
// same locks as each row's own (the kernel keeps bytes, not calls).
bool lock_rows(int fd, std::int64_t first, std::int64_t count);
void unlock_rows(int fd, std::int64_t first, std::int64_t count);
// Whether another open of the lock file holds the row.
bool row_locked_elsewhere(int fd, std::int64_t seq);

}  // namespace storage::locks
