// Which order headers the order look-up windows offer, by the running order
// program's mode.
#include "src/orderlines/browses/order_browse_filter.h"

#include "src/cyclor/oi/oi_header_routines.h"
#include "src/cyclor/rows/order_header.h"
#include "src/orderlines/browses/order_program_mode.h"

namespace {

bool credit_note(const ophead_rec& header) { return header.order_no[0] == 'C' && header.order_no[1] == 'N'; }

bool invoiced(char status) { return status == '8' || status == '7' || status == 'C'; }

}  // namespace

// Condition for server tables, to be kept in step with order_browse_filter. It may let through
// more than that filter but must not hold back an order it accepts: mode A has no condition here,
// and mode Z leaves out the despatched-line check.
const char* order_browse_sql_filter() {
  switch (order_program_mode[0]) {
    case 'C': return "( status in ( '8', '7', 'C' ) and ( substr(order_no, 1, 2) = 'CN' ))";
    case 'D': return "status = '6'";
    case 'I': return "( status in ( '8', '7', 'C' ) and ( substr(order_no, 1, 2) != 'CN' ))";
    case 'O': return "status >= '1' and status <= '6'";
    case 'P': return "status = 'Q' or status = 'S'";
    case 'Q': return "status = 'Q'";
    case 'S': return "status = 'S'";
    case 'Z': return "status = '6' and hold_indicator != 'H'";
    default: return "";
  }
}

// The status and hold tests come first, so the order's lines are looked at only for a header that
// passes both.
bool order_ready_for_pick_confirmation(const ophead_rec& header) {
  return header.status[0] == '6' && header.hold_indicator[0] != 'H' && !oi_order_has_despatched_line(header);
}

// Decides on the raw header row, for the windows and for invoice_browse_fill alike. A mode without
// a case accepts every order.
int order_browse_filter(char* row) {
  const auto& header = *reinterpret_cast<const ophead_rec*>(row);
  const char status = header.status[0];
  switch (order_program_mode[0]) {
    // Narrower than mode I: status 8 alone, so an order with status 7 or C is not offered.
    case 'A': return status == '8' && !credit_note(header) && header.consol_flag[0] != 'O';
    case 'C': return invoiced(status) && credit_note(header);
    case 'D': return status == '6';
    case 'I': return invoiced(status) && !credit_note(header);
    case 'O': return status > '0' && status <= '6';
    case 'P': return status == 'Q' || status == 'S';
    case 'Q': return status == 'Q';
    case 'S': return status == 'S';
    case 'Z': return order_ready_for_pick_confirmation(header);
    default: return 1;
  }
}
