// Open-file-description locks on a lock file: the row locks and table holds
// of a company database (database.h gives where each lies), the run locks,
// and other files' holds. Never blocking; released by the kernel when the
// process dies.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace storage::locks {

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

// One byte at an offset: shared or exclusive.
Outcome hold_shared(int fd, std::int64_t at);
Outcome hold_exclusive(int fd, std::int64_t at);
// The bytes at .. at + count - 1, exclusive, in one call: to another
// process the same locks as each byte's own (the kernel keeps bytes, not
// calls).
Outcome lock_range(int fd, std::int64_t at, std::int64_t count);
void unlock_range(int fd, std::int64_t at, std::int64_t count);
// Whether the byte could be taken exclusive, without taking it:
// held_elsewhere when another open of the lock file holds it at all.
Outcome probe_exclusive(int fd, std::int64_t at);

}  // namespace storage::locks
