// The selection of orders and lines for a planning batch: its ranges, their
// checks, and the tests whether an order and a line qualify.
#pragma once

#include "src/release/transport/transport_tables.h"

struct ophead_rec;
struct ophead_xstruct;
struct opdet_rec;
struct opdet_xstruct;
struct slcust_rec;

// From and to of one range; a blank "from" has no lower limit, a blank "to"
// no upper one.
struct tplan_range {
  char from[21];
  char to[21];
};

inline constexpr int customer_analysis_ranges = 3;
inline constexpr int order_analysis_ranges = 3;
inline constexpr int product_group_ranges = 3;
inline constexpr int further_group_ranges = 3;  // product groups D to F (DA0512)

struct tplan_selection {
  char batch_desc[41];
  tplan_range order, cust_order, status, carrier, del_meth, region, territory, ind_class, account, alpha;
  tplan_range customer_analysis[customer_analysis_ranges];
  tplan_range req_date;  // date texts
  tplan_range order_analysis[order_analysis_ranges];
  tplan_range warehouse, product;
  tplan_range product_group[product_group_ranges];
  tplan_range further_group[further_group_ranges];
  tplan_range zone;
  tplan_range priority;  // whole numbers 1 to 9
};

// Cleared, with the status range "1" to "6" and the priorities 1 to 9.
void clear_selection(tplan_selection* selection);

// True when the value, cut or padded to the width, lies in the range.
bool in_range(const tplan_range& range, const char* value, int width);

// The first fault of the ranges of the first screen and of the second one:
// the message key, and the field it concerns in field (a name and an
// occurrence from 1, 0 for a plain field); null when all hold.
struct range_fault {
  const char* message = nullptr;
  const char* field = nullptr;
  int occurrence = 0;
};
range_fault first_screen_fault(const tplan_selection& selection);
range_fault more_ranges_fault(const tplan_selection& selection);

// Whether the order (header read with its planning columns) qualifies; the
// plan row of an order planned as a whole is read for its zone and priority.
// ship_dates: the lines' ship dates are checked instead of the order date.
bool order_header_selected(const ophead_rec& header, const ophead_xstruct& header_ext, const slcust_rec& customer,
                           const tplan_selection& selection, bool ship_dates);
// The screen fields of the product groups D to F ("product_grpd_from" ...).
const char* further_group_field(int group, bool to);

// Whether the line qualifies; for a line-planned order its plan row must
// exist with zone and priority in range. groups (the line's extension with
// its product groups D to F, with DA0512) may be null: those ranges are then
// not asked.
bool order_line_selected(const opdet_rec& line, const opdet_xstruct* groups, char level,
                         const tplan_selection& selection, bool ship_dates);
