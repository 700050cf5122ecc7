// The EC trade rows a back order takes over from its source.
#include "src/release/backorders/back_order_ec.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/row_status.h"
#include "src/tax/ec/details/ec_head_details.h"
#include "src/tax/ec/ec_row_access.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/ec/ec_trade.h"
#include "platform/globals/status.h"

namespace {

constexpr int order_kind = 8;
constexpr int order_line_kind = 11;
// FileDelete is given no key, so the read that finds the row, the delete and the unlock must all
// use this same instance.
constexpr int back_order_ec_update_instance = 2;

}  // namespace

bool ec_back_order_header(const ophead_rec& source, const char* new_no) {
  if (!ec_in_use()) return true;
  opheade_rec row{};
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s", source.order_no);
  if (!ec_head_read(key, &row, order_kind, -1, 0)) {
    // Having no row is a normal case, handled below; any other error code fails the document.
    if (!dbstatus::no_row(*Geterrcode()))
      return document_failed(std::string("the EC row of order ") + key + " could not be read");
    // A source without a row of its own: the back order's is made from its
    // customer, as a new order's is.
    char back_key[16], customer[9], statistical[9];
    std::snprintf(back_key, sizeof back_key, "%-10.10s", new_no);
    std::snprintf(customer, sizeof customer, "%.8s", source.customer);
    std::snprintf(statistical, sizeof statistical, "%.8s", source.customer_stat);
    ec_transaction_head_details(back_key, customer, statistical, order_kind, 1, -1, 0, nullptr, 0);
    // Success is judged by the state of the transaction, not by a result of the call. A failure
    // from before this function would therefore count as well, so it should be entered with the
    // transaction still good.
    return !dbi_failedx() || document_failed(std::string("the EC row of order ") + new_no + " could not be written");
  }
  // Just the key is replaced; the other values of the source's row go to the back order as they
  // were read.
  std::snprintf(row.doc_key, sizeof row.doc_key, "%-10.10s", new_no);
  return ec_head_write(&row, "W", order_kind, -1, 0) == -1 ||
         document_failed(std::string("the EC row of order ") + new_no + " could not be written");
}

bool ec_back_order_line(const char* source_key, const char* new_key) {
  if (!ec_in_use()) return true;
  opdete_rec row{};
  // A source line without an EC row leaves nothing to copy and counts as done.
  if (!ec_detail_read(source_key, &row, order_line_kind, -1, 0))
    return dbstatus::no_row(*Geterrcode()) ||
           document_failed(std::string("the EC row of order line ") + source_key + " could not be read");
  char key[sizeof row.line_key + 1];
  // Takes the first 14 characters of the line key and pads them with spaces to 30. The buffer is
  // one byte longer than the field to hold the terminator, which the copy below leaves out.
  std::snprintf(key, sizeof key, "%-30.14s", new_key);
  std::memcpy(row.line_key, key, sizeof row.line_key);
  return ec_detail_write(&row, "W", order_line_kind, -1, 0) == -1 ||
         document_failed(std::string("the EC row of order line ") + new_key + " could not be written");
}

bool ec_line_gone(const char* line_key) {
  if (!ec_in_use()) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%-30.14s", line_key);
  opdete_rec row{};
  // This read places the instance on the row to be erased. Finding none means there is nothing to
  // erase, and the answer is true.
  if (!FileRead(opdete_file, back_order_ec_update_instance, "D", 1, key, 1, &row, 0))
    return no_row_of(opdete_file, back_order_ec_update_instance) ||
           document_failed(std::string("the EC row of order line ") + line_key + " could not be read");
  // The result is kept aside so that the unlock runs whether or not the row could be erased.
  const bool erased = FileDelete(opdete_file, back_order_ec_update_instance) != 0;
  FileUnlock(opdete_file, back_order_ec_update_instance);
  return erased || document_failed(std::string("the EC row of order line ") + line_key + " could not be erased");
}
