// Order-scheme rows of order lines: the table's definition and the deletion
// of a line's or an order's rows.
#include "src/discounts/section_charges.h"

#include "platform/core/dictionary.h"
#include "src/datafile/prefix_delete.h"

namespace {

// Order-scheme rows are stored under three keys, and deletion goes by the third, so one order's
// rows lie together whatever their scheme. This number is that key's position in the table
// definition below, counted from 1, and must follow any reordering there.
constexpr int kByOrderLine = 3;

const dictionary::Registration opheadsc_table({
    opheadsc_file, "opheadsc", "opheadsc.m", "OPFILESDD", "Order schemes of order lines", 'S',
    sizeof(opheadsc_rec),
    {{"scheme_code", 1, offsetof(opheadsc_rec, scheme_code), sizeof(opheadsc_rec::scheme_code)},
     {"order_no", 1, offsetof(opheadsc_rec, order_no), sizeof(opheadsc_rec::order_no)},
     {"line_no", 1, offsetof(opheadsc_rec, line_no), sizeof(opheadsc_rec::line_no)},
     {"sequence", 1, offsetof(opheadsc_rec, sequence), sizeof(opheadsc_rec::sequence)},
     {"line_value", 5, offsetof(opheadsc_rec, line_value), sizeof(double), 2}},
    {{"by_scheme_line", {"scheme_code", "order_no", "line_no", "sequence"}, true},
     {"by_scheme_order", {"scheme_code", "order_no"}, false},
     {"by_order_line", {"order_no", "line_no", "sequence"}, false}},
    {}});

}  // namespace

void opheadsc_delete(const char* key, int flag) {
  // The 14 characters are the order number (10) and the line number (4), so the shorter prefix
  // takes in the rows of every line.
  FileDeleteByPrefix(opheadsc_file, kByOrderLine, key, flag == 0 ? 14 : 10);
}
