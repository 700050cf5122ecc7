// The working list of the serial numbers of an order being confirmed for
// picking: one record per number the order needs, built from its lines and
// the rows stored in opserial.m.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/list/linked_list.h"

namespace serial_state {
constexpr std::int32_t entered = 0;    // entered or changed in this window
constexpr std::int32_t stored = 1;     // loaded from a stored row, unchanged since
constexpr std::int32_t duplicate = 2;  // accepted as a duplicate by the operator
}  // namespace serial_state

#pragma pack(push, 1)
struct serial_entry_rec {
  char sequence[7];      // key 1: index in the list, "%06d"
  char serial_no[21];
  char wh_product[23];   // key 2: warehouse (2) and product (20)
  char line_key[21];     // the line's 14-character key and "%06d" within it; blank while unassigned
  std::int32_t state;
};
#pragma pack(pop)
static_assert(sizeof(serial_entry_rec) == 76);
static_assert(offsetof(serial_entry_rec, serial_no) == 7);
static_assert(offsetof(serial_entry_rec, wh_product) == 28);
static_assert(offsetof(serial_entry_rec, line_key) == 51);
static_assert(offsetof(serial_entry_rec, state) == 72);

inline constexpr int order_line_instance = 2;
inline constexpr int other_line_instance = 3;
inline constexpr int serial_instance = 2;

// A line that needs serial numbers: a stock line of a serial-tracked item.
bool serial_tracked(const opdet_rec& line);
// The serial numbers a line needs: its allocated quantity, whole units.
int serial_need(const opdet_rec& line);
// Warehouse and product of the line, "%-2.2s%-20.20s".
void line_wh_product(const opdet_rec& line, char (&text)[23]);


// The window's list: one key, the sequence, unique.
void serial_list_create(LinkedList* list);
// The blank-serial check's list: the sequence, then warehouse and product.
void serial_list_create_by_product(LinkedList* list);

// -1 when the order has a serial-tracked line, else 0.
int order_needs_serials(const char* order_no);

// Loads the stored rows of every line of the order (up to each line's need)
// into the list; the number loaded, -1 when the lines or rows cannot all be
// read (the status in the status code).
int serial_list_load(LinkedList* list, const char* order_no);
// As serial_list_load, each line padded with blank records up to its need.
int serial_list_load_all(LinkedList* list, const char* order_no);
// The number of serial numbers the order needs; the list holds the stored
// ones (*loaded of them) followed by blank records up to that number. -1
// when the lines or stored rows cannot all be read: a list short of them
// would replace them when stored.
int serial_list_build(const char* order_no, LinkedList* list, int* loaded);

// Record n of the list by its sequence key; false when it is missing.
bool serial_record_read(LinkedList* list, int n, serial_entry_rec* record);
