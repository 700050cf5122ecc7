// The order look-up windows of the order number prompts.
#include "src/orderlines/browses/order_browse.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/screen/browse.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/browses/browse_columns.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/browses/order_browse_filter.h"
#include "src/pricing/work_tables.h"
#include "src/orderlines/browses/order_program_mode.h"

namespace {

#pragma pack(push, 1)
// Row of the work table behind the invoice window. The invoice number comes first because the
// window reads the table by it; the order number travels along as the value handed back when a row
// is chosen.
struct invoice_browse_row {
  char invoice_no[12];  // key
  char order_no[12];
  char customer[10];
  char cust_alpha[10];
  char customer_order[22];
  char status[2];
};
#pragma pack(pop)
// Rows are written and browsed as raw bytes, so the layout is pinned: 12 + 12 + 10 + 10 + 22 + 2 =
// 68. A changed field width must be carried through these checks.
static_assert(sizeof(invoice_browse_row) == 68);
static_assert(offsetof(invoice_browse_row, order_no) == 12);
static_assert(offsetof(invoice_browse_row, customer) == 24);
static_assert(offsetof(invoice_browse_row, cust_alpha) == 34);
static_assert(offsetof(invoice_browse_row, customer_order) == 44);
static_assert(offsetof(invoice_browse_row, status) == 66);

// Comparison codes for dbi_deffltr. Used together, status_from with 1 and status_to with 6 keep
// the range 1 to 6.
constexpr int status_from = 16, status_to = 2, status_equal = 4;

// Selects in header_window the native filters, the start value's width, the column order, the
// title and the key.
enum class window { number, alpha, customer, cust_order };

// The picking list is of interest where orders still await despatch.
bool picking_list_shown() {
  switch (order_program_mode[0]) {
    case '\0': case 'O': case 'D': case 'Z': return true;
    default: return false;
  }
}

// The filters a window narrows its reads with: on a server table the
// mode's condition, else the native status filters of two windows. True
// when native filters were set.
bool set_status_filters(window which, int handle) {
  if (DBIsTablefd(handle)) {
    if (DBFilter(handle, order_browse_sql_filter()) != 0) aborterr(fmsg("unknown_error", 0));
    return false;
  }
  // Only this pair of window and mode, and the one below, get native filters. In other cases
  // order_browse_filter alone narrows the rows, so leaving a filter out here costs reads but not
  // correctness.
  if (which == window::number && order_program_mode[0] == 'O') {
    dbi_deffltr(handle, "status", status_from, "1");
    dbi_deffltr(handle, "status", status_to, "6");
    return true;
  }
  if (which == window::alpha && order_program_mode[0] == 'D') {
    dbi_deffltr(handle, "status", status_equal, "6");
    return true;
  }
  return false;
}

// Runs one window over the order headers. The row is laid over the caller's work buffer and the
// columns point into it, so browse fills the same memory from which the chosen order number is
// then taken. The buffer must therefore hold a whole ophead_rec.
int header_window(window which, int handle, char* number, char* work) {
  ScopedApp app("op", "ord_ent_brow");
  const bool filtered = set_status_filters(which, handle);
  auto& row = *reinterpret_cast<ophead_rec*>(work);
  std::memset(work, 0, sizeof row);
  char start[24];
  // The start value is cut or padded to 20 characters for a customer order reference and to 10
  // otherwise. It is copied before the browse because number is also where the result goes.
  if (which == window::cust_order)
    std::snprintf(start, sizeof start, "%-20.20s", number);
  else
    std::snprintf(start, sizeof start, "%-10.10s", number);

  // Holds the number of the next column, so at - 1 is the count passed to browse: after five
  // columns it is 6, and with the picking list 7.
  int at = 1;
  const auto number_column = [&] { at = browse_column(at, "order_number", 11, row.order_no); };
  const auto customer_column = [&] { at = browse_column(at, "customer_code", 9, row.customer); };
  const auto alpha_column = [&] { at = browse_column(at, "order_alpha", 9, row.cust_alpha); };
  const auto cust_order_column = [&] { at = browse_column(at, "customer_order", 21, row.customer_order); };
  const char* title = "br_by_order";
  int key_no = 1, key_length = 12;
  // Each window puts the field of its key in the first column, so the rows appear sorted by what
  // the operator sees on the left. Title, key number and key length have to change together.
  switch (which) {
    case window::number:
      number_column(), customer_column(), alpha_column(), cust_order_column();
      break;
    case window::alpha:
      alpha_column(), number_column(), customer_column(), cust_order_column();
      title = "br_by_alpha", key_no = 2, key_length = 10;
      break;
    case window::customer:
      customer_column(), number_column(), alpha_column(), cust_order_column();
      title = "br_by_cust", key_no = 3, key_length = 10;
      break;
    case window::cust_order:
      cust_order_column(), customer_column(), number_column(), alpha_column();
      title = "br_by_corder", key_no = 4, key_length = 22;
      break;
  }
  at = browse_column(at, "status", 1, row.status);
  if (picking_list_shown()) at = browse_column(at, "picking_list", 7, row.picking_status);
  BrTitle(fmsg(title, 0));
  // The row test is set even where the table is already filtered, because some conditions, such as
  // the despatched-line check of mode Z, are not in the filters.
  BrSelrec(order_browse_filter, 0);
  const int last_key = browse(at - 1, handle, start, key_length, key_no, work, sizeof row);
  // The handle belongs to the caller, so the filters are taken off whatever key ended the window;
  // otherwise later reads through it would miss orders.
  if (filtered) dbi_clrfltr(handle);
  if (DBIsTablefd(handle)) (void)DBFilter(handle, "");
  // Only key 9 changes number. It needs room for 11 bytes: ten characters padded with blanks and
  // the terminator.
  if (last_key == 9) std::snprintf(number, 11, "%-10.10s", row.order_no);
  return last_key;
}

// The project switch is looked up once per run, while the program mode is tested on each call.
bool invoice_sequence_offered() {
  static const bool project = UsingProject("DA0611") != 0;
  return order_program_mode[0] == 'A' && (project || UsingDA0263());
}

}  // namespace

int order_browse_by_number(int handle, char* number, char* work) {
  return header_window(window::number, handle, number, work);
}
int order_browse_by_alpha(int handle, char* number, char* work) {
  return header_window(window::alpha, handle, number, work);
}
int order_browse_by_customer(int handle, char* number, char* work) {
  return header_window(window::customer, handle, number, work);
}
int order_browse_by_cust_order(int handle, char* number, char* work) {
  return header_window(window::cust_order, handle, number, work);
}

// Reads the headers in key 1 order, with mode 4 for the first read and mode 2 for the following
// ones. A header the filter rejects still passes through the loop's step, so the read moves on.
bool invoice_browse_fill(int header_handle, int work_handle) {
  ophead_rec header{};
  char key[128] = "";
  int status;
  for (int mode = 4; (status = ARead(header_handle, mode, key, 1, 0, &header, sizeof header)) == 0; mode = 2) {
    if (!order_browse_filter(reinterpret_cast<char*>(&header))) continue;
    // A fresh zeroed row for each header, so no bytes of a longer earlier text remain behind a
    // shorter one.
    invoice_browse_row row{};
    std::snprintf(row.invoice_no, sizeof row.invoice_no, "%s", header.invoice_no);
    std::snprintf(row.order_no, sizeof row.order_no, "%s", header.order_no);
    std::snprintf(row.customer, sizeof row.customer, "%s", header.customer);
    std::snprintf(row.cust_alpha, sizeof row.cust_alpha, "%s", header.cust_alpha);
    std::snprintf(row.customer_order, sizeof row.customer_order, "%s", header.customer_order);
    std::snprintf(row.status, sizeof row.status, "%s", header.status);
    if (AWrite(work_handle, &row, sizeof row, 0) < 0) return false;
  }
  // Running out of headers is the normal end, also when there were none. Another status means the
  // list is incomplete and gives false.
  return status == dbstatus::end_of_file || status == dbstatus::missing;
}

int order_browse_by_invoice(int header_handle, char* number) {
  ScopedApp app("op", "ord_ent_brow");
  char name[32];
  std::snprintf(name, sizeof name, "bri%05d.t", uniqueno());
  NamedWorkTable work;
  if (work.create(name, sizeof(invoice_browse_row), 10, false) < 0) return 1;
  // The table is filled completely before the window opens. After a failure the operator gets the
  // message and the result is 1, as for F1, with number unchanged.
  if (!invoice_browse_fill(header_handle, work.handle())) {
    fpopmsg("br_not_listed", dbi_error_text(), 0);
    return 1;
  }
  invoice_browse_row row{};
  char start[24];
  // The incoming number is used here as an invoice number to start from, although the value
  // returned in it is an order number.
  std::snprintf(start, sizeof start, "%-10.10s", number);
  int at = browse_column(1, "invoice_number", 11, row.invoice_no);
  at = browse_column(at, "order_number", 11, row.order_no);
  at = browse_column(at, "customer_code", 9, row.customer);
  at = browse_column(at, "order_alpha", 9, row.cust_alpha);
  at = browse_column(at, "customer_order", 21, row.customer_order);
  at = browse_column(at, "status", 1, row.status);
  BrTitle(fmsg("br_by_invoice", 0));
  const int last_key = browse(at - 1, work.handle(), start, 12, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (last_key == 9) std::snprintf(number, 11, "%-10.10s", row.order_no);
  return last_key;
}

// Offers the sequences and passes the operator's choice to the matching window.
int order_browse(char* number, int header_handle) {
  std::vector<std::string> texts;
  {
    ScopedApp app("op", "ord_ent_brow");
    texts = {fmsg("br_by_order", 0), fmsg("br_by_cust", 0), fmsg("br_by_alpha", 0), fmsg("br_by_corder", 0)};
    if (invoice_sequence_offered()) texts.push_back(fmsg("br_by_invoice", 0));
  }
  std::vector<const char*> options;
  // The options point into the strings of texts, which must not change from here until the list
  // has been shown.
  for (const std::string& text : texts) options.push_back(text.c_str());
  ophead_rec work{};
  char* buffer = reinterpret_cast<char*>(&work);
  // The answers count from 2 for the first text, so the cases must follow the order in which texts
  // was filled: customer is 3 and alpha 4. Answer 6 belongs to the invoice entry, present only
  // when offered.
  switch (pcselbrw_list(options)) {
    case 2: return order_browse_by_number(header_handle, number, buffer);
    case 3: return order_browse_by_customer(header_handle, number, buffer);
    case 4: return order_browse_by_alpha(header_handle, number, buffer);
    case 5: return order_browse_by_cust_order(header_handle, number, buffer);
    case 6: return order_browse_by_invoice(header_handle, number);
    default: return 1;
  }
}
