// Where a new purchase order and its lines take their transaction codes A,
// B and C from: the supplier, the order header, both or neither, by the
// first letters of "POTRANCOA", "POTRANCOB" and "POTRANCOC".
#pragma once

#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/supplier_table.h"

// With a line, fills its three codes; without (null), the header's. By the
// source letter ("S" when empty or not one of "SHDNIB"):
//   line:   S, I the header's; B, D the supplier's; H, N left alone.
//   header: S, H, B the supplier's; D, I, N left alone.
void po_tran_codes_default(pohead_rec* header, podet_rec* line, const plsupp_rec* supplier);
