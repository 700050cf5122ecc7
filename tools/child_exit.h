// The end of a death test's child.
#pragma once

#include <cstdlib>

#include "platform/core/storage/dbi.h"

namespace fixture {

// Ends a death test's child as the test main ends a test program: the
// tables the run still holds open are closed first (exit destroys the lists
// that hold them, and what they own would be lost).
[[noreturn]] inline void exit_child(int status) {
  dbi_close(-1, 0);
  std::exit(status);
}

}  // namespace fixture
