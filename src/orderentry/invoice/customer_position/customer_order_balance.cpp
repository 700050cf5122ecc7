// The customer routines of order headers over the order-input library's
// balance and credit routines, on tables opened in the directory given.
#include "src/orderentry/invoice/customer_position/customer_order_balance.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/common/browses/customer_browse.h"
#include "src/cyclor/oi/oi_credit_check.h"
#include "src/cyclor/oi/oi_customer_balance.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Updates a customer's order balance, takes the customer of an order header from a browse and
// shows the customer's credit position. The balance and credit routines open the tables they need
// in the given directory, pass the work to the order-input library and close them again, leaving
// the caller's handle at -1. The customer entry instead uses handles the caller has already
// opened. When a table cannot be opened, the balance routines change nothing and report nothing,
// while the credit display falls back on the header alone.
constexpr int ophdrpc_file = 1026;

// Opens a table of the directory into *handle; false when it cannot be.
bool open_table(const char* directory, const char* table, int mode, int* handle) {
  char path[512];
  evalpath(path, directory, table);
  *handle = -1;
  // The handle is preset to -1 and success is judged by it, not by what AOpen returns.
  AOpen(path, nullptr, mode, handle, 0, 0);
  return *handle >= 0;
}

void close_table(int* handle) {
  // A handle that never opened is accepted, and the reset to -1 makes a second close harmless.
  if (*handle >= 0) dbi_close(*handle, 0);
  *handle = -1;
}

void show_addresses(const ophead_rec& header, const char* postcode) {
  for (int line = 0; line < 5; ++line) {
    const std::string text = field_text(header.address[line], 34);
    // The forms count the address lines from 1, the header's array from 0.
    putarray("main", "address", line + 1, text.c_str(), 0);
    putarray("header_details", "address", line + 1, text.c_str(), 0);
  }
  if (UsingDA0820()) putfield("header_details", "postcode", postcode, 0);
}

}  // namespace

void customer_order_balance_update(const char* directory, int* handle, slcust_rec* customer, ophead_rec* header,
                                   int* first_time, double new_value, double old_value) {
  // The lock pop-up names the customer waited for.
  if (!open_table(directory, slcust_table, 1, handle)) return;
  oi_customer_balance(*handle, customer, header, first_time, new_value, old_value, 0);
  close_table(handle);
}

// Works as customer_order_balance_update does, but through the library routine that is also told
// whether the document is a credit note.
void customer_order_balance_adjust(ophead_rec* header, slcust_rec* customer, const char* directory, int* handle,
                                   int credit_note, int* first_time, double new_value, double old_value) {
  if (!open_table(directory, slcust_table, 1, handle)) return;
  oi_customer_balance_credit(header, customer, *handle, credit_note, first_time, new_value, old_value, 0);
  close_table(handle);
}

// Sets result to 0 when a customer was chosen and 1 when not; marker becomes -1 either way. When
// no customer is chosen, the header is put back to its stored state or, for a new order, emptied.
void header_customer_entry(int* marker, ophead_rec* header, int header_handle, int customer_handle,
                           slcust_rec* customer, int existing, const char* order_no, int* result) {
  ophead_rec stored{};
  ophead_xstruct extension{};
  char key[121];
  // Only the postcode of this read is used, by show_addresses further down; without the switch the
  // extension stays zeroed.
  if (UsingDA0820()) {
    std::snprintf(key, sizeof key, "%-10.10s", header->order_no);
    FXSelect(ophead_file, ophdrpc_file);
    // A header not stored yet has no postcode; a failed read is shown.
    if (!FileReadx(ophead_file, 0, header_handle, "D", 1, key, 0, &stored, &extension, 0, 0, sizeof extension) &&
        *Geterrcode() != dbstatus::missing)
      oi_system_error(*Geterrcode());
  }
  *marker = -1;
  openform("header_details");
  char kept_alpha[sizeof header->cust_alpha];
  std::memcpy(kept_alpha, header->cust_alpha, sizeof kept_alpha);
  char code[121];
  std::snprintf(code, sizeof code, "%s", field_text(header->customer, 8).c_str());
  if (customer_browse(customer_handle, code, fmsg("customers", 0), 0, 0, "", 0, 0, 0, customer) == 1) {
    std::snprintf(header->customer, sizeof header->customer, "%.8s", code);
    // An alpha already in the header outlives a change of customer: "NORTH" stays although the
    // chosen customer has "SOUTH". Only a blank one is filled from the customer.
    const char* alpha = field_text(kept_alpha, 8).empty() ? customer->alpha : kept_alpha;
    std::snprintf(header->cust_alpha, sizeof header->cust_alpha, "%.8s", alpha);
    putfield("header_details", "customer_number", header->customer, 0);
    putfield("main", "customer_number", header->customer, "cust_alpha", header->cust_alpha, 0);
    *result = 0;
  } else {
    *result = 1;
    if (existing == -1) {
      std::snprintf(key, sizeof key, "%-10.10s", order_no);
      // Reads the stored header over the one in memory, dropping unsaved changes to it. If the
      // read fails, the header stays as it was and its addresses are still shown.
      if (ARead(header_handle, 1, key, 1, 0, header, sizeof *header) >= 0) {
        putfield("main", "customer_number", header->customer, "cust_alpha", header->cust_alpha, 0);
        putfield("header_details", "customer_number", header->customer, 0);
      }
      show_addresses(*header, extension.postcode);
    } else {
      // A new order has no stored state to return to, so customer and address are emptied and the
      // blank lines shown on both forms.
      std::snprintf(header->customer, sizeof header->customer, "%-8.8s", "");
      std::memset(header->address, 0, sizeof header->address);
      show_addresses(*header, extension.postcode);
    }
  }
  closform("header_details");
}

void customer_credit_display(const char* directory, int* customer_handle, ophead_rec* header,
                             slcust_rec* customer, double old_value, int* verdict, double* items_total,
                             int check_switch, int* item_handle, char* item_key, long* item_day,
                             long oldest_allowed_day, char* limit_text, char* items_text, char* balance_text,
                             const char* amount_format, int include_orders, double new_value, slitem_rec* item,
                             const char* date_selector) {
  *verdict = 0;
  *items_total = 0;
  // Without its tables nothing is shown, and only a stopped account stops.
  const bool customers_open = open_table(directory, slcust_table, 0, customer_handle);
  // The item table is tried only once the customer table is open. If the items fail, the customer
  // table is open and has to be closed before returning.
  if (!customers_open || !open_table(directory, slitem_table, 0, item_handle)) {
    // With check_switch at -1, a customer_amount of -1 in the header marks the stopped account,
    // which needs no table to be recognised.
    if (check_switch == -1 && header->customer_amount == -1) *verdict = -1;
    close_table(customer_handle);
    return;
  }
  int over = 0;
  oi_credit_check(*customer_handle, header, customer, old_value, &over, items_total, check_switch, *item_handle,
                  item_key, item_day, oldest_allowed_day, limit_text, items_text, balance_text, amount_format,
                  include_orders, new_value, item, date_selector, 0, "");
  // Any non-zero answer of the credit check becomes -1, the same verdict a stopped account gets
  // above; otherwise the 0 set at the start stands.
  if (over) *verdict = -1;
  close_table(item_handle);
  close_table(customer_handle);
}
