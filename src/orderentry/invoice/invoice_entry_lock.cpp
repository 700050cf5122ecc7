// The invoicing lock "OPINVLOCK": taking and giving back places. Who holds
// a place is a run lock of the company's ("invoicing lock OPINVLOCK"),
// shared by invoice-entry runs or held by one exclusive holder, gone with
// the process that held it on whichever machine; the record says how many
// share it and who holds it, for the refusals.
#include "src/orderentry/invoice/invoice_entry_lock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/run.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

bool release_registered = false;
constexpr const char* invoicing_run_lock = "invoicing lock OPINVLOCK";

bool shared_request(const char* mode) { return mode && mode[0] == 'L'; }

bool begins_with(const char* text, const char* start) { return std::strncmp(text, start, std::strlen(start)) == 0; }

// Characters 11 to 18 of a state: the count of sharers, or the holder.
std::string state_field(const sysdir_rec& record, std::size_t from, std::size_t width) {
  const std::string state(record.value, strnlen(record.value, sizeof record.value));
  return from < state.size() ? state.substr(from, width) : "";
}

void set_state(sysdir_rec* record, const char* text) {
  std::memset(record->value, 0, sizeof record->value);
  std::snprintf(record->value, sizeof record->value, "%s", text);
}

void set_shared_count(sysdir_rec* record, long count) {
  char text[32];
  std::snprintf(text, sizeof text, "%-10.10s%8ld", "LOCK", count);
  set_state(record, text);
}

// Reads "OPINVLOCK" with its lock, waiting while another run holds it:
// the status of the read (missing, found, or a storage failure).
int read_lock_record(int sysdir, sysdir_rec* record) {
  LockWait wait(std::string("system key ") + invoice_lock_key);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", invoice_lock_key);
    const int status = ARead(sysdir, readmode::exact, key, 1, lockflag::lock, record, sizeof *record);
    if (status != dbstatus::locked) return status;
    if (run_attended()) {
      fpopmsg("record_locked", invoice_lock_key, 0);
    } else if (!wait.again()) {
      return status;
    }
  }
}

// The refusal: by invoice-entry runs sharing the lock, or by its exclusive
// holder, named by the record.
void show_refusal(const sysdir_rec& record, const char* mode, bool by_sharers) {
  char what[64];
  if (by_sharers) {
    std::snprintf(what, sizeof what, "%-15s", fmsg("invoice_entry", 0));
    fpopmsg("inv_key_locked", what, 0);
    return;
  }
  std::snprintf(what, sizeof what, "%-15s", fmsg("invoicing", 0));
  const std::string user = state_field(record, 10, 8);
  const std::string device = state_field(record, 18, 12);
  fpopmsg(mode && mode[0] == 'E' ? "inv_key_locked1" : "inv_key_locked", what, user.c_str(), device.c_str(), 0);
}

}  // namespace

int invoice_lock_level(sysdir_rec* record, const char* mode, int sysdir) {
  const char* state = record->value;
  int level;
  if (shared_request(mode)) {
    level = begins_with(state, "EXCLUSIVE") ? invoice_lock::refused
            : begins_with(state, "LOCK")    ? invoice_lock::joined
                                            : invoice_lock::free_to_take;
  } else {
    level = state[0] ? invoice_lock::refused : invoice_lock::free_to_take;
  }
  if (level != invoice_lock::refused) return level;
  dbi_unlock(sysdir, 0);
  show_refusal(*record, mode, begins_with(state, "LOCK"));
  return level;
}

namespace {

// A request another live run's place refuses: the record (read without its
// lock) names who holds it; one that does not yet (its holder is writing
// it) gives the refusal without a name.
int refuse_held(int sysdir, sysdir_rec* record, const char* mode) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", invoice_lock_key);
  if (ARead(sysdir, readmode::exact, key, 1, 0, record, sizeof *record) < 0) std::memset(record, 0, sizeof *record);
  if (invoice_lock_level(record, mode, sysdir) != invoice_lock::refused) show_refusal(sysdir_rec{}, mode, false);
  return -1;
}

}  // namespace

void invoice_lock_state(sysdir_rec* record, const char* mode) {
  if (!shared_request(mode)) {
    char text[32];
    std::snprintf(text, sizeof text, "%-10.10s%-8.8s%-12.12s", "EXCLUSIVE", ch_getuser(), getdev());
    set_state(record, text);
    return;
  }
  if (!record->value[0]) {
    set_shared_count(record, 1);
    return;
  }
  set_shared_count(record, std::atol(state_field(*record, 10, 8).c_str()) + 1);
}

int take_invoice_entry_lock(int sysdir, sysdir_rec* record, const char* mode) {
  if (invoice_entry_lock_held()) return 0;
  const bool shared = shared_request(mode);
  const int locked = dbi_run_lock(invoicing_run_lock, shared ? 0 : 1);
  if (locked == dbstatus::table_held) return refuse_held(sysdir, record, mode);
  if (locked < 0) {
    oi_system_error(locked);
    return -1;
  }
  const auto refused = [](int status) {
    dbi_run_unlock(invoicing_run_lock);
    if (status == dbstatus::locked) fpopmsg("record_locked", invoice_lock_key, 0);  // held past the wait
    else oi_system_error(status);
    return -1;
  };
  const int others = shared ? dbi_run_lock_others(invoicing_run_lock) : 0;
  if (others < 0) return refused(others);
  const int status = read_lock_record(sysdir, record);
  if (status < 0 && status != dbstatus::missing) return refused(status);
  const bool found = status != dbstatus::missing;
  if (!found) {
    std::memset(record, 0, sizeof *record);
    std::snprintf(record->key_name, sizeof record->key_name, "%s", invoice_lock_key);
    std::snprintf(record->text, sizeof record->text, "%-50.50s", fmsg("oplock_msg", 0));
  }
  // No other live run holds a place: what the record says is of runs that
  // have ended (killed, their machine gone).
  if (!others) set_state(record, "");
  invoice_lock_state(record, mode);
  const int written = found ? ARewrite(sysdir, record, sizeof *record, 1) : AWrite(sysdir, record, sizeof *record, 0);
  if (found) dbi_unlock(sysdir, 0);
  if (written < 0) return refused(written);
  if (!release_registered) {
    onfinish(1, release_invoice_entry_lock);
    release_registered = true;
  }
  return 0;
}

void release_invoice_entry_lock() {
  if (!invoice_entry_lock_held()) return;
  int sysdir = -1;
  if (AOpen(sysdir_path(), nullptr, 2, &sysdir, 0, 0) < 0 || sysdir < 0) {
    dbi_run_unlock(invoicing_run_lock);
    return;
  }
  sysdir_rec record{};
  const int read = read_lock_record(sysdir, &record);
  if (read < 0 && read != dbstatus::missing)
    printlog(fmsg(read == dbstatus::locked ? "record_locked" : "system_error",
                  read == dbstatus::locked ? invoice_lock_key : std::to_string(read).c_str(), 0),
             nullptr);
  if (read >= 0) {
    // A count is kept while other live runs share the place.
    const int others = dbi_run_lock_others(invoicing_run_lock);
    const long count = begins_with(record.value, "LOCK") ? std::atol(state_field(record, 10, 8).c_str()) - 1 : 0;
    if (others > 0 && count > 0) {
      set_shared_count(&record, count);
    } else {
      set_state(&record, "");
    }
    // The run is ending: a place that cannot be given back is said in the
    // log, the record left as it was.
    const int status = others < 0 ? others : ARewrite(sysdir, &record, sizeof record, 1);
    if (status < 0) printlog(fmsg("system_error", std::to_string(status).c_str(), 0), nullptr);
    dbi_unlock(sysdir, 0);
  }
  dbi_close(sysdir, 0);
  dbi_run_unlock(invoicing_run_lock);
}

bool invoice_entry_lock_held() { return dbi_run_lock_held(invoicing_run_lock) != 0; }
