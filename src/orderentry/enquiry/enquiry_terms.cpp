// The order enquiry's payment-terms window.
#include "src/orderentry/enquiry/enquiry_terms.h"

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/details/order_payment_details.h"
#include "src/cheques/details/paydet_block.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/terms/terms_page_layout.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/enquiry/enquiry_order_run.h"

// Tells whether an order has a payment method and shows its payment terms in a window, page by
// page. Both functions take the method from the header together with its extension, so both rows
// must have been read before. The window looks the method up once, then draws a page and waits for
// a key in turn until the abandon key closes it.
bool order_has_pay_method(const ophead_rec& header, const ophead_xstruct& extension) {
  char method[5];
  header_pay_method(method, header, extension);
  return !blank(method, 4);
}

void order_terms(const ophead_rec& header, const ophead_xstruct& extension) {
  ScopedApp app("op", "order_terms");
  letter_terms_session letter_terms;
  const terms_layout layout = terms_page_layout();
  openform(layout.form);
  // The charge heading is filled only on the layout without cash management, and only while
  // charges are on.
  if (!layout.cash_management && cm_charges_on()) putfield(layout.form, "charge_field", fmsg("charge_msg", 0), 0);
  char method[5];
  header_pay_method(method, header, extension);
  paycat_handle(1, 0);
  // Only whether the row is found matters here. A missing method brings a message, but the window
  // still opens.
  paymeth_rec row{};
  // A method the table cannot give is not said to be missing.
  if (!read_paycat(method, lockflag::none, &row) && !enquiry_table_failed(UsingDA0417() ? "cmpaycat.m" : "slpaym.m"))
    fpopmsg("method_not_on_file", method, 0);
  paycat_handle(2, 0);
  int page = 1;
  for (;;) {
    // The result says whether a further page follows, and that decides whether F6 is offered and
    // accepted.
    const bool more = show_order_terms(header.order_no, header, page, extension) != 0;
    fkeys(more ? join_msgs("1", "3", "6") : join_msgs("1", "3"), 0);
    if (more)
      allowkey(fkey::abandon, fkey::f3, fkey::f6, 0);
    else
      allowkey(fkey::abandon, fkey::f3, 0);
    WRecordSourceLocation("GETKEY", "order_terms", __LINE__);
    const int key = getkey(0);
    if (key == fkey::abandon) break;
    // From page 2, F6 leads to 3 and F3 back to 1. F6 is accepted only while more follows, so the
    // page cannot run past the end.
    page = key == fkey::f6 ? page + 1 : 1;
  }
  fkeys(0);
  closform(layout.form);
}
