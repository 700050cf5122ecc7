// The planning run locks in sysdir.m. The value is "%05d %-3.3s %-8.8s%-12.12s"
// (process, kind code, user, device) while a planning run holds the lock, or
// "%05d %03d ..." with a holder count while reading programs share it.
#include "src/mrp/roll/mr_locker.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"

namespace {

char locker_row_name[12] = "MRLOCK";
char locker_kind[4] = "MRP";
bool locker_reread_done = false;
bool locker_still_held = false;
char locker_application[8] = "st";  // whose messages the finish-time release tells in

// Told in the locking caller's messages, also when the release runs at finish.
void locker_tell_not_released() {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp(locker_application, "mr_locker", 10);
  fpopmsg("lock_not_released", locker_row_name, 0);
  restapp(saved);
}

// Five positions for the process number: the last five digits of a longer one.
int locker_process() { return static_cast<int>(getpid() % 100000); }

bool locker_held_exclusively(const sysdir_rec& row) {
  return std::strlen(row.value) >= 9 && std::strncmp(row.value + 6, locker_kind, 3) == 0;
}

int locker_count(const sysdir_rec& row) {
  return std::strlen(row.value) >= 9 ? std::atoi(std::string(row.value + 6, 3).c_str()) : 0;
}

// Reads the lock row, with a row lock when asked, waiting while another
// process holds it for a moment (within the bound of unattended waits). The
// status: -8 when the row stayed held.
int locker_read(int handle, sysdir_rec& row, int lock) {
  LockWait wait(std::string("system key ") + locker_row_name);
  for (;;) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", locker_row_name);
    const int status = dbi_read(handle, 1, key, 1, lock, &row, sizeof row);
    if (status != -8 || !wait.again()) return status;
  }
}

// The in-use pop-up: who holds the lock; the key the operator chose.
int locker_in_use(const sysdir_rec& row, const char* legend, int key1, int key2, int key3) {
  const std::string program = trimmed_right(std::string(row.text, strnlen(row.text, sizeof row.text)));
  const std::string value(row.value, strnlen(row.value, sizeof row.value));
  const std::string user = trimmed_right(value.size() > 10 ? value.substr(10, 8) : "");
  const std::string device = trimmed_right(value.size() > 18 ? value.substr(18, 12) : "");
  const std::string legend_text = fmsg(legend, 0);
  allowkey(key1, key2, key3, 0);
  int key;
  if (!user.empty()) {
    const std::string first = fmsg("warning_in_use", program.c_str(), 0);
    const std::string second = fmsg("in_use_by", user.c_str(), device.c_str(), 0);
    key = poplist(first.c_str(), second.c_str(), legend_text.c_str(), nullptr);
  } else if (!program.empty()) {
    const std::string first = fmsg("warning_in_use", program.c_str(), 0);
    key = poplist(first.c_str(), legend_text.c_str(), nullptr);
  } else {
    const std::string first = fmsg("something_in_use", 0);
    key = poplist(first.c_str(), legend_text.c_str(), nullptr);
  }
  allowkey(0);
  return key;
}

void locker_release_hook() { mr_lock_release(); }

void locker_choose(const char* mode, char* operation) {
  const char* rest = mode;
  if (*rest == 'C') {
    std::snprintf(locker_row_name, sizeof locker_row_name, "WSLOCK");
    std::snprintf(locker_kind, sizeof locker_kind, "CRP");
    ++rest;
  } else if (*rest == 'R') {
    std::snprintf(locker_row_name, sizeof locker_row_name, "RCLOCK");
    std::snprintf(locker_kind, sizeof locker_kind, "RCP");
    ++rest;
  } else {
    std::snprintf(locker_row_name, sizeof locker_row_name, "MRLOCK");
    std::snprintf(locker_kind, sizeof locker_kind, "MRP");
    if (*rest == 'M') ++rest;
  }
  *operation = *rest;
  if (*operation != 'E' && *operation != 'L' && *operation != 'T' && *operation != 'U')
    aborterr(fmsg("bad_mrlock", locker_row_name, 0));
}

int locker_take(char operation) {
  const int handle = dbi_open(sysdir_path(), 1, 0, 0);
  if (handle < 0) {  // the caller ends: never without a word
    fpopmsg("lock_not_written", locker_row_name, 0);
    return -1;
  }
  sysdir_rec row;
  int result = 0;
  for (;;) {
    std::memset(&row, 0, sizeof row);
    const int read = locker_read(handle, row, 1);
    if (read < 0 && read != dbstatus::missing) {  // held past the bound, or the table failed: never taken for no lock
      result = -1;
      fpopmsg("lock_not_written", locker_row_name, 0);
      break;
    }
    const bool found = read >= 0;
    const bool shared_join = found && !blank(row.value) && !locker_held_exclusively(row);
    if (found && (locker_held_exclusively(row) || (operation == 'E' && !blank(row.value)))) {
      dbi_unlock(handle, 0);
      int key;
      do {
        key = locker_in_use(row, "list_17", fkey::abandon, fkey::f7, 0);
        if (key == fkey::f7) mr_lock_recheck();
      } while (key != fkey::abandon && !(key == fkey::f7 && !locker_still_held));
      if (key == fkey::abandon) {
        result = -1;
        break;
      }
      continue;
    }
    const int count = shared_join && operation == 'L' ? locker_count(row) + 1 : 1;
    sysdir_rec written;
    std::memset(&written, 0, sizeof written);
    std::snprintf(written.key_name, sizeof written.key_name, "%s", locker_row_name);
    if (operation == 'E')
      fill_fixed_field(written.value, sizeof written.value, "%05d %-3.3s %-8.8s%-12.12s", locker_process(), locker_kind,
                    ch_getuser(), getdev());
    else if (shared_join)
      fill_fixed_field(written.value, sizeof written.value, "%05d %03d %-20.20s", locker_process(), count, "");
    else
      fill_fixed_field(written.value, sizeof written.value, "%05d %03d %-8.8s%-12.12s", locker_process(), 1,
                    ch_getuser(), getdev());
    std::snprintf(written.text, sizeof written.text, "%-50.50s", getprog());
    const int status = found ? dbi_rewrt(handle, &written, sizeof written, 0)
                             : dbi_write(handle, &written, sizeof written, 0);
    if (status < 0) {
      result = -1;
      fpopmsg("lock_not_written", locker_row_name, 0);
      break;
    }
    onfinish(1, locker_release_hook);
    break;
  }
  dbi_close(handle, 0);
  return result;
}

int locker_test() {
  int result = 0;
  for (;;) {
    const int handle = dbi_open(sysdir_path(), 0, 0, 0);
    sysdir_rec row;
    std::memset(&row, 0, sizeof row);
    const int read = handle < 0 ? handle : locker_read(handle, row, 0);
    if (handle >= 0) dbi_close(handle, 0);
    // A lock that cannot be read is not a free one.
    if (handle < 0 || (read < 0 && read != dbstatus::missing)) {
      fpopmsg("lock_not_read", locker_row_name, 0);
      return -1;
    }
    const bool held = read >= 0 && locker_held_exclusively(row);
    if (!held) return result;
    const int key = locker_in_use(row, "list_179", fkey::abandon, fkey::f7, fkey::accept);
    if (key == fkey::abandon) return -1;
    if (key == fkey::accept) return 0;
    if (key == fkey::f7) mr_lock_recheck();
  }
}

}  // namespace

int mr_lock_release() {
  const int handle = dbi_open(sysdir_path(), 1, 0, 0);
  if (handle < 0) return 0;
  sysdir_rec row;
  std::memset(&row, 0, sizeof row);
  const int read = locker_read(handle, row, 1);
  if (read < 0) {
    // Held past the bound, or the table failed: the hold stays counted, so
    // it is told rather than taken for "nothing to give back".
    if (!dbstatus::no_row(read)) locker_tell_not_released();
    dbi_close(handle, 0);
    return 0;
  }
  if (locker_held_exclusively(row) && std::atoi(std::string(row.value, 5).c_str()) != locker_process()) {
    dbi_unlock(handle, 0);
    dbi_close(handle, 0);
    return -1;
  }
  const int count = locker_count(row);
  if (count < 2) {
    std::snprintf(row.value, sizeof row.value, "%-30.30s", "");
  } else {
    char counted[4];
    fill_fixed_field(counted, sizeof counted, "%03d", count - 1);
    std::memcpy(row.value + 6, counted, 3);
  }
  std::snprintf(row.text, sizeof row.text, "%-50.50s", "");
  if (dbi_rewrt(handle, &row, sizeof row, 0) < 0) locker_tell_not_released();
  dbi_close(handle, 0);
  return 0;
}

void mr_lock_recheck() {
  const int handle = dbi_open(sysdir_path(), 0, 0, 0);
  sysdir_rec row;
  std::memset(&row, 0, sizeof row);
  locker_still_held = handle >= 0 && locker_read(handle, row, 0) >= 0 && locker_held_exclusively(row);
  if (handle >= 0) dbi_close(handle, 0);
  locker_reread_done = true;
}

int mr_locker(const char* mode, const char* application, const char* /*program*/) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp(application, "mr_locker", 10);
  std::snprintf(locker_application, sizeof locker_application, "%s", application);
  char operation = ' ';
  locker_choose(mode, &operation);
  int result = 0;
  if (operation == 'E' || operation == 'L') {
    result = locker_take(operation);
  } else if (operation == 'T') {
    result = locker_test();
  } else {
    if (mr_lock_release() == -1) {
      const int handle = dbi_open(sysdir_path(), 0, 0, 0);
      sysdir_rec row;
      std::memset(&row, 0, sizeof row);
      if (handle >= 0) {
        (void)locker_read(handle, row, 0);
        dbi_close(handle, 0);
      }
      const std::string value(row.value, strnlen(row.value, sizeof row.value));
      const std::string user = trimmed_right(value.size() > 10 ? value.substr(10, 8) : "");
      const std::string device = trimmed_right(value.size() > 18 ? value.substr(18, 12) : "");
      if (!user.empty()) fpopmsg("locked_by", locker_row_name, user.c_str(), device.c_str(), 0);
      else fpopmsg("not_our_lock", locker_row_name, 0);
    }
    onfinish(0, locker_release_hook);
  }
  restapp(saved);
  return result;
}
