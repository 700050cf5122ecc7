// Writing a charge's rows below its charge code from the fields of the charge
// screens: details, rates, rate lines, base calculations, formula lines and
// band criteria; and the two global criteria texts that order-level formulas
// name. Each routine returns -1 when written, 0 when a value could not stand
// in a rule text or a table failed (the caller's transaction then rolls
// back). The charge row itself is the screen's.
#pragma once

#include <string>

#include "src/charges/maintenance/charge_screen_rows.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/list/linked_list.h"

int simple_charge_write(const charge_block_rec& block, const std::string& charge_code, const cgchgsch_rec& header);
// Line-level schemes: the full units (detail "0001") and part units ("0002").
int part_full_charge_write(const charge_block_rec& block, const std::string& charge_code,
                           const cgchgsch_rec& header);
// The bands of the line list (charge_line_rec, in line order), up to the
// first line without a value; kind and qualifier from the first line; the
// unit or currency of the bands; the rule's product hierarchy.
int threshold_charge_write(const std::string& charge_code, LinkedList* lines, const std::string& unit,
                           const cgchgsch_rec& header, const std::string& product_hierarchy);

// The fields of a free-of-charge charge entered once for all its lines.
struct foc_terms {
  std::string currency;      // the lines count only when the value reaches the break in it
  double value_break = 0;
  std::string break_unit;    // unit ("Q") or currency ("V") of the multiple's break
  double break_quantity = 0; // the value or quantity of one multiple
  char multiple = 'N';       // "N" once, "Q" per quantity, "V" per value
  std::string product_hierarchy;
};
// The free goods of the line list, up to the first line without a quantity.
int foc_charge_write(const std::string& charge_code, LinkedList* lines, const foc_terms& terms,
                     const cgchgsch_rec& header);

// Writes the global criteria "9001" and "9002" when missing. -1 or 0.
int global_line_criteria_ensure();
