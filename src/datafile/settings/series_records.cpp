// Number series kept whole in one system record.
#include "src/datafile/settings/series_records.h"

#include <cctype>
#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/told_after.h"

long series_number(const char* value) {
  long n = 0;
  for (const char* c = value; *c && std::isdigit(static_cast<unsigned char>(*c)); ++c) {
    n = n * 10 + (*c - '0');
    if (n >= order_series_max) return order_series_max;  // followed by 1
  }
  return n;
}

bool read_number_series(int sysdir, const std::string& name, sysdir_rec& row, const char* locked_message,
                        const char* missing_message) {
  LockWait wait("system key " + name);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", name.c_str());
    const int status = sysdir < 0 ? sysdir : ARead(sysdir, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
    if (status >= 0) return true;
    // The operator is asked only with no transaction open; inside one the
    // wait is bounded and asks nothing, and what went wrong is told once the
    // transaction has ended.
    if (status == dbstatus::locked) {
      if (run_attended() && !dbi_in_transaction()) {
        fpopmsg(locked_message, name.c_str(), 0);
        continue;
      }
      if (wait.again()) continue;
      tell_after_transaction(locked_message, name.c_str(), 0);
    } else {
      tell_after_transaction(missing_message, name.c_str(), 0);
    }
    *Geterrcode() = status;
    return false;
  }
}

long next_free_series_number(long last, const std::function<bool(long)>& taken, long series_max) {
  long n = last;
  for (long tried = 0; tried < series_max; ++tried) {
    n = n < series_max && n >= 0 ? n + 1 : 1;
    if (!taken(n)) return n;
  }
  return 0;
}
