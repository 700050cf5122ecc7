// Bounded waits for rows held by another user.
#include "platform/core/lock_wait.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "platform/core/dbi.h"

namespace {

constexpr long long kDefaultBoundMs = 30'000;

long long now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1'000'000;
}

}  // namespace

long long lock_wait_bound_ms() {
  const char* text = std::getenv("CYCLOR_LOCKWAIT");
  if (!text || !*text) return kDefaultBoundMs;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  return end != text && seconds >= 0 ? static_cast<long long>(seconds * 1000) : kDefaultBoundMs;
}

LockWait::LockWait(std::string what)
    : what_(std::move(what)), started_ms_(now_ms()), bound_ms_(lock_wait_bound_ms()) {}

bool LockWait::again() {
  if (now_ms() - started_ms_ >= bound_ms_) {
    const std::string why = what_ + " held by another user for too long";
    dbi_failx(why.c_str());
    return false;
  }
  // 5 to 20 ms, spread by process so that waiters do not wake in step.
  const unsigned spread = (static_cast<unsigned>(::getpid()) * 7u + tries_++ * 13u) % 16u;
  ::usleep((5 + spread) * 1000);
  return true;
}
