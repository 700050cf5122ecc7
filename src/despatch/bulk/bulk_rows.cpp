// The rows of form "bulk".
#include "src/despatch/bulk/bulk_rows.h"

#include <string>

#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"

// Writes an order header's number, customer and first address line to one row of the form, at
// widths 10, 8 and 30, or blanks them; a null date, like with_date false, leaves the row's date
// field as it stands.
void show_bulk_row(int row, const ophead_rec& header, const char* date) {
  const std::string order = fit_text(header.order_no, 10);
  const std::string customer = fit_text(header.customer, 8);
  const std::string name = fit_text(header.address[0], 30);
  putarray(bulk_form, "order", row, order.c_str(), "customer", row, customer.c_str(), "name", row, name.c_str(), 0);
  if (date) putarray(bulk_form, "date", row, date, 0);
}

void blank_bulk_row(int row, bool with_date) {
  putarray(bulk_form, "order", row, "", "customer", row, "", "name", row, "", 0);
  if (with_date) putarray(bulk_form, "date", row, "", 0);
}
