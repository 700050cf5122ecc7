// A row read as another user would while a child waits at a question: the
// child may still hold the row for a moment before it asks, so the read is
// tried again for up to two seconds while the row stands locked.
#pragma once

#include <unistd.h>

#include <string>

#include "platform/globals/status.h"
#include "tools/child_at_terminal.h"

namespace fixture {

// The last read's status (0 or more once the row was free), the row in row.
template <class Row>
int read_locked_when_free(const std::string& path, const char* key, Row& row) {
  int status = dbstatus::locked;
  for (int tries = 0; tries < 20 && status == dbstatus::locked; ++tries) {
    status = read_locked_meanwhile(path, key, row);
    if (status == dbstatus::locked) usleep(100000);
  }
  return status;
}

}  // namespace fixture
