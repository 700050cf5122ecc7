// Whether a serial number may be received.
#include "src/stock/queues/serial_numbers.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/core/output/messages.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/stock_app.h"

// Decides whether a movement letter may receive a serial number by walking the product's queue
// records that hold it. Product and serial are padded to 20 characters each, and the walk ends at
// the first record whose 40 characters differ. One record with a quantity, or a letter without
// reuse, refuses at once; otherwise the records seen count as used up, and F or G may still need
// the operator's consent.
int SerialNumberUsable(const char* letter, int queue_handle, const char* product, const char* serial_no, bool ask) {
  const bool works_order_reuse = SysKeyYes("BMSNREUSE", "10") != 0;
  const bool purchase_reuse = SysKeyYes("POSNREUSE", "10") != 0;
  char wanted[41];
  std::snprintf(wanted, sizeof wanted, "%-20.20s%-20.20s", product, serial_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted);
  stque_rec record{};
  int status = ARead(queue_handle, 1, key, 2, 0, &record, sizeof record);
  if (status < 0) status = ARead(queue_handle, 2, key, 2, 0, &record, sizeof record);
  const char l = letter[0];
  const bool reused_ok = (l && std::strchr("AJKRV", l)) || (l == 'F' && works_order_reuse) || (l == 'G' && purchase_reuse);
  // Points into record itself, so each read refreshes what the loop compares; product and serial
  // must stay adjacent in stque_rec.
  const char* found = reinterpret_cast<const char*>(&record) + offsetof(stque_rec, product);  // product, serial
  bool used_up = false;
  for (; status >= 0 && std::memcmp(found, wanted, 40) == 0;
       status = ARead(queue_handle, 2, key, 2, 0, &record, sizeof record)) {
    if (record.qty_remaining != 0 || !reused_ok) return -1;
    used_up = true;
  }
  // A table that failed has not said the number is free.
  if (StockReadFailed(status)) return -1;
  // A, J, K, R and V take a used-up number again without a question.
  const bool confirm = (l == 'F' && works_order_reuse) || (l == 'G' && purchase_reuse);
  if (ask && confirm && used_up) {
    allowkey(fkey::abandon, fkey::accept, 0);
    const int answer = poplist(fmsg(l == 'F' ? "only_reuse_if_decomp" : "only_reuse_if_return", 0),
                               fmsg("list_19c", 0), nullptr);
    if (answer == fkey::abandon) return -1;
  }
  return 0;
}
