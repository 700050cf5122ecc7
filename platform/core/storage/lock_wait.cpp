// Bounded waits for rows held by another user.
#include "platform/core/storage/lock_wait.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/transaction.h"

namespace {

constexpr long long kDefaultBoundMs = 30'000;
// The longest bound the steady clock can count from a wait's start (its
// nanoseconds in 64 bits): over 31 years, a wait without end in practice.
constexpr double kLongestBoundSeconds = 1e9;

}  // namespace

long long lock_wait_bound_ms() {
  const char* text = std::getenv("CYCLOR_LOCKWAIT");
  if (!text || !*text) return kDefaultBoundMs;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || !(seconds >= 0)) return kDefaultBoundMs;
  return static_cast<long long>(std::min(seconds, kLongestBoundSeconds) * 1000);
}

LockWait::LockWait(std::string what)
    : what_(std::move(what)), started_(std::chrono::steady_clock::now()), bound_(lock_wait_bound_ms()) {}

bool LockWait::again() {
  // The elapsed time at the clock's full resolution: whole milliseconds,
  // cut down, would end the wait up to a millisecond before its bound.
  if (std::chrono::steady_clock::now() - started_ >= bound_) {
    const std::string why = what_ + " held by another user for too long";
    dbi_failx(why.c_str());
    return false;
  }
  // Nothing of the database is held while waiting: the document is made
  // again once the row is free. The row refused is watched until it is
  // (up to 5 to 20 ms at a time, spread so that waiters do not wake in
  // step), so a row let go is taken at once.
  (void)dbi_before_wait();
  const unsigned spread = (static_cast<unsigned>(tries_++) * 13u + static_cast<unsigned>(
                               std::chrono::steady_clock::now().time_since_epoch().count() & 0xff)) % 16u;
  (void)storage::transaction::wait_for_refused(5 + spread);
  return true;
}
