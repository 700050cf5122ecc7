// The import context of an ASCII despatch file: the file, the block being
// read, the run's flags and counts, the HEADER values of the current order
// and the lists of its DETAIL, SERIAL, BATCH and COMPONENT blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "src/datafile/list/linked_list.h"

// The HEADER fields in the order their given-flags are kept.
namespace ascii_header_field {
enum : int {
  order_number, split_order, hold_order, hold_back_order, date_despatched, comment, address1, address2, address3,
  address4, address5, vehicle_reference, delivery_method, payer, responsibility, shipping_note_ind, delivery_reason,
  shipper_code1, shipper_code2, shipper_code3, shipping_text, appearance, shipping_dept, total_packages,
  total_ship_weight, count
};
}  // namespace ascii_header_field

struct ascii_import_ctx {
  const char* file_name = nullptr;
  FILE* file = nullptr;
  char keyword[19] = {};  // the keyword line the last block stopped at; empty at the end of the file
  // Set when a line of the order is refused in a way that forbids its
  // equipment; while set, further COMPONENT blocks are skipped.
  std::int32_t refused_line = 0;
  std::int32_t error_flag = 0;  // -2 after any log entry of level 1 or 2

  // The run's counts.
  std::int32_t orders_processed = 0;
  std::int32_t details_processed = 0;
  std::int32_t orders_rejected = 0;
  std::int32_t orders_fully_despatched = 0;
  std::int32_t orders_part_despatched = 0;
  std::int32_t orders_unchanged = 0;
  std::int32_t back_orders_created = 0;

  // The HEADER values of the current order.
  char order_number[11] = {};
  char split_order[2] = {};
  char hold_order[2] = {};
  char hold_back_order[2] = {};
  char date_despatched[9] = {};
  char comment[61] = {};
  char address[5][33] = {};
  char vehicle_reference[11] = {};
  char delivery_method[11] = {};
  char payer[11] = {};
  char responsibility[11] = {};
  char shipping_note_ind[2] = {};
  char delivery_reason[11] = {};
  char shipper_code[3][11] = {};
  char shipping_text[61] = {};
  char appearance[61] = {};
  char shipping_dept[3] = {};
  std::int32_t total_packages = 0;
  double total_ship_weight = 0;
  std::int32_t header_given[ascii_header_field::count] = {};
  char customer_name[35] = {};

  // The order's blocks: detail (key line number, unique), serial (line and
  // serial, unique), batch (line and batch, unique), component (line number,
  // duplicates in order of arrival).
  LinkedList details{};
  LinkedList serials{};
  LinkedList batches{};
  LinkedList components{};

  // Given-flags of the current block.
  std::int32_t line_given = 0;
  std::int32_t quantity_given = 0;
  std::int32_t serial_given = 0;
  std::int32_t batch_given = 0;
  std::int32_t pallet_given = 0;
  std::int32_t lot_given = 0;
  std::int32_t component_given = 0;
};

#pragma pack(push, 1)
// A record of the detail list.
struct ascii_detail_entry {
  char line_no[5];
  char despatched_qty[21];
  double despatch_qty;        // bundle components: filled by the bundle checks
  double despatch_unit_qty;   // the same in the line's unit
  char no_of_labels[6];
  char labels_given;
  char packaging[11];
  char packaging_given;
};
// A record of the serial list.
struct ascii_serial_entry {
  char line_no[4];
  char serial_no[20];
  char end;
};
// A record of the batch list.
struct ascii_batch_entry {
  char line_no[4];
  char batch[10];
  char pallet[20];
  char lot[10];
  char end;
  double despatched_qty;
};
// A record of the component list.
struct ascii_component_entry {
  char line_no[5];
  char component_no[11];
};
#pragma pack(pop)
static_assert(sizeof(ascii_serial_entry) == 25);
static_assert(sizeof(ascii_batch_entry) == 53);
static_assert(offsetof(ascii_batch_entry, despatched_qty) == 45);
static_assert(sizeof(ascii_component_entry) == 16);
static_assert(sizeof(ascii_detail_entry) == 61);
static_assert(offsetof(ascii_detail_entry, despatch_qty) == 26);
