// The component lines of a bundle line, kept by warehouse and product.
#include "src/despatch/picking/lines/bundle_stock_keys.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/despatch/picking/pick_reads.h"

namespace {

constexpr int entry_size = 38;        // warehouse 2, product 20, line key 14, spare
constexpr int entry_key_length = 22;  // "%-2.2s%-20.20s"

LinkedList components{};

void collect(const opdet_rec& bundle, int* open, int handle) {
  if (!list_created(&components)) list_create_unique(&components, entry_size, entry_key_length);
  char link[6];
  std::snprintf(link, sizeof link, "%c%-4.4s", bundle.line_type[0], reinterpret_cast<const char*>(&bundle) + 10);
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", reinterpret_cast<const char*>(&bundle));
  char last_key[opdet_key_length + 1];
  std::memcpy(last_key, key, sizeof last_key);
  opdet_rec line{};
  if (ARead(handle, readmode::exact, key, 1, lockflag::none, &line, sizeof line) < 0) return;
  while (ARead(handle, readmode::next, key, 1, lockflag::none, &line, sizeof line) >= 0 &&
         std::memcmp(line.bundle_link, link, 5) == 0) {
    char entry[entry_size + 1];
    std::snprintf(entry, sizeof entry, "%-2.2s%-20.20s%-14.14s", line.warehouse, line.product,
                  reinterpret_cast<const char*>(&line));
    if (list_try_write(&components, entry)) *open = 1;
    std::snprintf(last_key, sizeof last_key, "%-14.14s", reinterpret_cast<const char*>(&line));
  }
  // The caller's walk of the order's lines goes on after the last component.
  // A table that fails here has failed the pass's transaction, and the
  // walk's next read fails alike: nothing more is to be done here.
  pick_position(handle, last_key, 1);
}

}  // namespace

int bundle_stock_keys(int mode, char* line, int* open, int handle) {
  if (mode == 1) {
    collect(*reinterpret_cast<const opdet_rec*>(line), open, handle);
    return *open;
  }
  char entry[entry_size + 1] = "";
  if (list_created(&components) && list_read(&components, "F", 0, nullptr, entry)) {
    list_erase(&components);
    std::snprintf(line, opdet_key_length + 1, "%-14.14s", entry + entry_key_length);
    return 1;
  }
  bundle_stock_keys_clear(open);
  return 0;
}

void bundle_stock_keys_clear(int* open) {
  if (list_created(&components)) list_free(&components);
  *open = 0;
}
