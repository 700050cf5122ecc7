// Reading the attribute row of a queue record, and its held flag.
#include "src/stock/queues/queue_attributes.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/stock_app.h"

int ReadAttributeRow(const char* queue_key, stquea_rec* row, int instance_flag) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-28.28s", queue_key);
  return FileRead(kStqueaFile, instance_flag ? 1 : 2, "D", 1, key, 0, row, 0) ? 1 : 0;
}

const char* QueueHeldFlag(const stque_rec* record) {
  static char flag[2];
  stquea_rec row{};
  if (ReadAttributeRow(record->queue_key, &row, 1))
    flag[0] = row.stock_held_flag[0];
  else
    // A record without attributes is not held; one whose attributes cannot
    // be read may be, so it is taken as held (passed over), and told.
    flag[0] = StockReadFailed(*Geterrcode()) ? 'y' : 'n';
  flag[1] = '\0';
  return flag;
}
