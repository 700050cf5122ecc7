// The work-file lines of one standard order: one line per template line with
// the quantity multiplied, then the trailing comment when one is wanted.
#pragma once

#include <string>

#include "src/cyclor/rows/order_header.h"

struct template_copy_settings {
  double multiplier = 1;
  const char* month = "";
  int quantity_decimals = 0;
  bool project_installed = false;  // read the lines' project rows
  bool trailing_comment = false;   // end with the "rec_inv_comm" comment
  int opdet_handle = -1;
  int opdetpr_handle = -1;
};

struct template_copy {
  std::string lines;  // the work-file lines, each with its line feed
  double value = 0;   // value x multiplier of the lines that are not comments
};

// Composes the lines of the template; false when a number does not fit its
// work-file column, or the lines could not be read (nothing of the template
// may then be written).
bool copy_template_lines(const ophead_rec& header, const template_copy_settings& settings,
                         template_copy& copy);
