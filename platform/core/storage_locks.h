// Open-file-description locks on a table's sidecar lock file: byte 0 is the
// table hold (shared while open, exclusive for clear-down and drop), byte n
// the lock of the row with sequence number n. Never blocking; released by the
// kernel when the process dies.
#pragma once

#include <cstdint>
#include <string>

namespace storage::locks {

std::string lock_file_of(const std::string& table_path);
int open_lock_file(const std::string& table_path);  // fd or -1

// Each answers true when the lock was taken (or released).
bool hold_shared(int fd);
bool hold_exclusive(int fd);
bool lock_row(int fd, std::int64_t seq);
void unlock_row(int fd, std::int64_t seq);
// Whether another open of the lock file holds the row.
bool row_locked_elsewhere(int fd, std::int64_t seq);

}  // namespace storage::locks
