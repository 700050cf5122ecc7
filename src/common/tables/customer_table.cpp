// The shared customer table handle.
#include "src/common/tables/customer_table.h"

#include "src/datafile/settings/syskey_getters.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tables/table_keeper.h"

// Hands each command to one static keeper, built on the first call, so that callers share its
// handle.
int slcust_file(int command, int value) {
  static TableKeeper keeper{SLFilesDir, slcust_table};
  return table_keeper(keeper, command, value);
}
