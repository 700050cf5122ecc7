// The print sections' part of the invoice run state: field counters,
// the shipping reference, the batch and serial lines being built, the
// captions and the printed VAT texts of the current document.
#pragma once

#include <string>

#include "src/invoicing/print/line_section.h"
#include "src/invoicing/print/print_keys.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/stock/queues/queue_records.h"

inline constexpr int invoice_vat_entries = 10;
inline constexpr int invoice_serial_slots = 10;

struct invoice_print_state {
  print_key_set keys;              // the system keys of the sections, read once
  char text_order[11] = "";        // the order whose texts the line section printed last
  int header_count = 0;            // field counter of the header block being declared
  ship_ref_rec ship_ref;           // the last shipping reference loaded
  char ship_ref_key[12] = "";      // the reference key last printed in the line section
  char ship_to_msg[81] = "";       // "to_msg" while "ship_dets" prints
  std::string section_link;        // original order and section of the last line's link
  opsect_rec section{};            // the section row of that link (blank when missing)

  // Batch and serial lines.
  int batch_line = 0;              // fields bound for the next "batch_line" block
  int serial_slots = 0;            // elements of "batch_serial_c", at most 10
  int serial_count = 0;            // serial numbers in the current array line
  char serial_array[invoice_serial_slots][22] = {};
  char qty_text[31] = "";
  char qty_unit_text[7] = "";
  char batch_trans_qty[21] = "";
  stque_rec queue{};               // the queue row of the batch being printed
  bool ranges = false;             // serial numbers of this line go to ranges

  // Captions of the document.
  char copy_type[79] = "";
  char crn_caption1[31] = "";      // "exes"
  char crn_caption2[31] = "";      // "creditnote_message"
  char continue_text[31] = "";
  char pageno[11] = "";
  char invpage[5] = "";
  char settamt[4][31] = {};        // first term, then tiers 1 to 3 ("settamt2" to "settamt4")
  char settpc[4][31] = {};
  char setdate[4][11] = {};
  char settmsg[8][79] = {};        // "settmsg1" to "settmsg8"
  char cnsettmsg[8][79] = {};      // "cnsettmsg1" to "cnsettmsg8"

  // Printed VAT analysis.
  char lvat_value[invoice_vat_entries][31] = {};
  char vat_code[invoice_vat_entries][4] = {};
  char vat_desc[32] = "";          // the last VAT code description looked up
};
