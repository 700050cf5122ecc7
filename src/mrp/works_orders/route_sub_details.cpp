// A route operation's details into the works order.
#include "src/mrp/works_orders/route_sub_details.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/scheduling_files/ws_route_details.h"
#include "src/mrp/subcontract/outwork_details.h"
#include "src/mrp/scheduling_files/ws_wo_details.h"
#include "src/mrp/works_orders/wo_create_run.h"

namespace {

// Copies the description lines, materials and tools of one route operation into the works order's
// own detail tables. copy_sub_details goes through the three kinds in turn, positions on the
// operation's key prefix and reads on while that prefix still matches. Each row read goes to
// sub_write, which builds the works-order record for the kind under a key from sub_order_key. Read
// outcomes arrive through the shared *Geterrcode(), so it must be looked at before another table
// call replaces it.
constexpr int sub_sequence_at = 202;  // the operation's sequence in the route, keying its details
// Indexed by kind, so the order must match the branches in sub_write and the kind numbers handed
// to wsrout_find and wsrout_readnext.
constexpr char sub_letters[3] = {'D', 'M', 'T'};

// Text of a route field (at most its width less one) into a works-order
// field, the rest zero.
template <std::size_t To, std::size_t From>
void sub_text(char (&to)[To], const char (&from)[From]) {
  // Clearing first supplies the terminator: a 40-character text going into a 31-byte field leaves
  // 30 characters and a zero.
  std::memset(to, 0, To);
  std::memcpy(to, from, strnlen(from, std::min(From, To) - 1));
}

// The works-order sub-record's key: order, operation sequence, kind, line.
std::string sub_order_key(const char* order_number, int operation_sequence, char letter, int line) {
  char key[24];
  std::snprintf(key, sizeof key, "%-10.10s%04u%c%03u", order_number, static_cast<unsigned>(operation_sequence) % 10000u,
                letter, static_cast<unsigned>(line) % 1000u);
  return key;
}

template <class Order>
Order sub_order_record(const char* order_number, int operation_sequence, char letter, int line) {
  // Zeroed so that fields the callers do not fill are written as zeros.
  Order record{};
  std::snprintf(record.key, sizeof record.key, "%s", sub_order_key(order_number, operation_sequence, letter, line).c_str());
  return record;
}

template <class Order, class Route>
Order sub_order_item(const Route& from, const char* order_number, int operation_sequence, char letter, int line) {
  // Shared by materials and tools, whose route rows use the same field names; the caller adds the
  // item or tool code afterwards.
  Order record = sub_order_record<Order>(order_number, operation_sequence, letter, line);
  record.first_amount = from.first_quantity;
  record.second_amount = from.second_quantity;
  sub_text(record.description, from.text);
  std::memset(record.code, ' ', 8);  // no date yet
  record.number = 0;
  return record;
}

// The works-order detail of the kind from the route detail just read.
int sub_write(int kind, const char* route_record, const char* order_number, int operation_sequence, int line) {
  const char letter = sub_letters[kind];
  if (kind == 0) {
    const auto& from = *reinterpret_cast<const wsroute_rec*>(route_record);
    wswoe_rec record = sub_order_record<wswoe_rec>(order_number, operation_sequence, letter, line);
    sub_text(record.text, from.text);
    return wswoe_write(&record);
  }
  if (kind == 1) {
    const auto& from = *reinterpret_cast<const wsroutm_rec*>(route_record);
    wswom_rec record = sub_order_item<wswom_rec>(from, order_number, operation_sequence, letter, line);
    // The record's text takes the item code here; the route's own text has already gone into the
    // description.
    sub_text(record.text, from.item);
    return wswom_write(&record);
  }
  const auto& from = *reinterpret_cast<const wsroutt_rec*>(route_record);
  wswot_rec record = sub_order_item<wswot_rec>(from, order_number, operation_sequence, letter, line);
  sub_text(record.text, from.tool);
  return wswot_write(&record);
}

}  // namespace

int copy_sub_details(const wsroutd_rec& line, const char* order_number, int operation_sequence) {
  // The route's sequence finds the details, while operation_sequence keys the copies; the two
  // numbers may differ.
  const int route_sequence = wo_int(&line, sub_sequence_at);
  for (int kind = 0; kind < 3; ++kind) {
    char prefix[ws_route_key_bytes];
    std::snprintf(prefix, sizeof prefix, "%-22.22s%04u%c", line.route_key,
                  static_cast<unsigned>(route_sequence) % 10000u, sub_letters[kind]);
    char key[121] = {};
    std::memcpy(key, prefix, ws_route_operation_key);
    wsrout_find(kind, key);  // positions before the operation's first detail of the kind
    // An operation without details of this kind is normal, so only other failures end the copy.
    if (*Geterrcode() < 0 && !dbstatus::no_row(*Geterrcode())) return *Geterrcode();
    char record[sizeof(wsroutm_rec)];
    int copied = 0;
    while (wsrout_readnext(kind, key, 0, record) && std::memcmp(key, prefix, ws_route_operation_key) == 0) {
      // Subcontracted work: the route sub-record's flags go with it.
      if (UsingDA0553() &&
          !wo_sub_record_flags_copy(key, sub_order_key(order_number, operation_sequence, sub_letters[kind], copied).c_str()))
        return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
      // The line number rises only here, after the flags copy has used the same number for its
      // key.
      if (!sub_write(kind, record, order_number, operation_sequence, copied++)) return *Geterrcode();
    }
    // The loop also ends on a failed read, which only the error code tells apart from running out
    // of details.
    if (*Geterrcode() < 0 && !dbstatus::no_row(*Geterrcode())) return *Geterrcode();
  }
  return 0;
}
