// Sleep through nanosleep.
#include "platform/core/run/program_sleep.h"

#include <cerrno>
#include <ctime>

void Sleep(unsigned long milliseconds) {
  timespec wait{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep writes the time left into wait, so an interrupted sleep continues, not restarts.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}
