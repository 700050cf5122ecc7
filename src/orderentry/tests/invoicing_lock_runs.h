// For tests of the invoicing lock: another run of the company that takes
// and gives back its place in a process of its own, alive meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderentry/invoice/invoice_entry_lock.h"
#include "tools/other_process.h"

namespace invoicing_lock_runs {

enum Action : unsigned char { take_shared, take_exclusive, give_back };

inline int take_place(const char* mode) {
  sysdir_rec record{};
  return take_invoice_entry_lock(SysDirHandle(1, 2), &record, mode);
}

// Made before this process opens anything of the company, as any other
// process.
inline std::unique_ptr<fixture::OtherProcess> other_run() {
  dbi_close(-1, 0);
  SysDirHandle(2, 0);
  return std::make_unique<fixture::OtherProcess>(std::vector<std::function<int()>>{
      [] { return take_place("LOCK"); }, [] { return take_place("E"); },
      [] {
        release_invoice_entry_lock();
        return 0;
      }});
}

}  // namespace invoicing_lock_runs
