// The keepers of plitem.m, oplist.m and slitem.m and the reads through them.
#include "src/tables/item_keepers.h"

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/pricing/prices/price_tables.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/tables/table_keeper.h"

namespace {

// Gives each item table one lasting keeper and reads through the handle it answers for this
// command. The read functions turn the status into 1 or 0, and the reason for a 0 stays in the
// status code. slitem_position moves the handle that slitem_read_next then reads on from, so the
// two share their place in the table.
constexpr int current_handle = 3;

}  // namespace

// The static keeper holds its state between calls, separately for each table function.
int plitem_file(int command, int value) {
  static TableKeeper keeper{PLFilesDir, "plitem.m"};
  return table_keeper(keeper, command, value);
}

int oplist_file(int command, int value) {
  static TableKeeper keeper{OPFilesDir, "oplist.m"};
  return table_keeper(keeper, command, value);
}

int slitem_file(int command, int value) {
  static TableKeeper keeper{SLFilesDir, slitem_table};
  return table_keeper(keeper, command, value);
}

int oplist_read(char* key, int key_no, int lock, void* record) {
  return ARead(oplist_file(current_handle, 0), readmode::exact, key, key_no, lock, record,
               static_cast<int>(price_list_size)) >= 0;
}

int slitem_read(char* key, int key_no, int lock, void* record) {
  return ARead(slitem_file(current_handle, 0), readmode::exact, key, key_no, lock, record,
               static_cast<int>(slitem_size)) >= 0;
}

int slitem_read_next(int lock, void* record) {
  const int handle = slitem_file(current_handle, 0);
  char* row = static_cast<char*>(record);
  // The record is both key buffer and destination.
  if (ARead(handle, readmode::next, row, 1, lock, record, static_cast<int>(slitem_size)) >= 0) return 1;
  if (*Geterrcode() == dbstatus::end_of_file) {
    // Past the end the handle goes back before the first row (no row has an
    // empty key); a table that fails meanwhile answers its failure.
    char empty[121] = "";
    // Missing is the expected answer and counts as a successful rewind. The status code is set
    // again because this read has replaced the end of file.
    const int rewound = ARead(handle, readmode::exact, empty, 1, lockflag::none, nullptr, static_cast<int>(slitem_size));
    *Geterrcode() = rewound >= 0 || rewound == dbstatus::missing ? dbstatus::end_of_file : rewound;
  }
  return 0;
}

// With no record and no lock, the read only places the handle.
int slitem_position(char* key, int key_no) {
  return ARead(slitem_file(current_handle, 0), readmode::exact, key, key_no, lockflag::none, nullptr,
               static_cast<int>(slitem_size)) >= 0;
}
