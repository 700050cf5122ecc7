// Locked reads that wait out another user's lock without a message.
#include "src/tax/registers/locked_reads.h"

#include "platform/globals/globals.h"
#include "src/datafile/row_access.h"
#include "src/datafile/sleeping.h"

namespace {
// A pause between tries so that the wait does not spin on the lock.
constexpr int retry_pause_ms = 50;
}  // namespace

int FileReadLockedRetrying(int file, int instance, int key_no, char* key, void* record) {
  for (;;) {
    const int found = FileRead(file, instance, "D", key_no, key, 1, record, 0);
    if (*Geterrcode() != dbstatus::locked) return found;
    sleep_ms(retry_pause_ms);
  }
}
