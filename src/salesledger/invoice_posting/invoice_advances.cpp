// Order advances taken by a posted invoice.
#include "src/salesledger/invoice_posting/invoice_advances.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/credit/advance_rows.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/invoice_posting/invoice_post_run.h"
#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/journals/journal_xref.h"
#include "src/salesledger/tables/slitem_table.h"

namespace {

constexpr int advance_instance = 2;
constexpr int advance_key_prefix = 18;  // customer and order of an opadvd.m key

bool advance_row_missing() { return *Geterrcode() == -2 || *Geterrcode() == -4; }

// The customer's cash line whose reference is the advance's, found by key
// 1 (the cash table has no key by customer) and read again with lock: 1
// found, 0 none, -1 storage failed.
int advance_cash_line(int cash, const char* customer, const char* reference, slcash_rec* line) {
  char key[121] = "";
  for (int status = slcash_AReadF(cash, key, 0, line, nullptr); status >= 0;
       status = slcash_AReadN(cash, key, 0, line, nullptr, 0)) {
    if (std::strncmp(line->common.key + 6, customer, 8) != 0 || std::strncmp(line->common.key + 14, reference, 10) != 0)
      continue;
    std::snprintf(key, sizeof key, "%.*s", static_cast<int>(sizeof line->common.key), line->common.key);
    return slcash_AReadD(cash, key, 1, line, nullptr, 0) >= 0 ? 1 : -1;
  }
  return advance_row_missing() ? 0 : -1;
}

// The advance in the cash line's first free allocation, the line rewritten
// and its cross-references written. A line with all of its allocations
// used keeps them and is rewritten unchanged: it has nothing new to
// cross-reference. False when storage failed.
bool advance_into_cash_line(int cash, slcash_rec* line, const slitem_rec& item, double amount) {
  sl_journal_common& fields = journal_fields(*line);
  bool placed = false;
  for (int i = 1; i <= journal_items_per_row && !placed; ++i) {
    if (fields.references[i][0] != '\0' && fields.references[i][0] != ' ') continue;
    std::snprintf(fields.references[i], sizeof fields.references[i], "%.10s", item.reference);
    fields.reference_amounts[i] = amount;
    placed = true;
  }
  if (slcash_ARewrite(cash, line, nullptr, 0) < 0) return false;
  if (!placed) return true;
  char first_key[sizeof line->common.key + 1];
  std::snprintf(first_key, sizeof first_key, "%.*s", static_cast<int>(sizeof line->common.key), line->common.key);
  return journal_xref_write(cash, first_key) != 0;
}

// The cash item of the advance takes the amount back into both of its
// outstanding amounts. False when storage failed (a cash item not on file
// has nothing to take).
bool advance_credit_cash_item(const char* customer, const char* reference, double amount) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", customer, reference);
  slitem_rec cash_item{};
  if (!FileRead(slitem_file_no, advance_instance, "D", 1, key, 1, &cash_item, 0)) return advance_row_missing();
  cash_item.original_amount += amount;
  cash_item.outstanding_amount += amount;
  return FileRewrite(slitem_file_no, advance_instance, &cash_item) != 0;
}

// What the advances paid is not owed: it comes off both outstanding
// amounts of the invoice's item. False when storage failed.
bool advance_taken_off_item(const slitem_rec& item, double allocated) {
  if (allocated == 0) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", item.account, item.reference);
  slitem_rec invoice_item{};
  if (!FileRead(slitem_file_no, advance_instance, "D", 1, key, 1, &invoice_item, 0)) return false;
  invoice_item.original_amount -= allocated;
  invoice_item.outstanding_amount -= allocated;
  return FileRewrite(slitem_file_no, advance_instance, &invoice_item) != 0;
}

// Logged rather than shown: the batch's transaction is open and no
// transaction waits on an operator.
void advance_not_found(const std::string& reference) {
  invoice_post_log("refused", "refusal", fmsg("no_adv_xref", reference.c_str(), 0));
}

}  // namespace

int invoice_order_advance(const slinv_rec& row, bool* advances) {
  *advances = false;
  if (!UsingDA0688() || SysKeyYes("OPCONINV", "10")) return 1;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", row.reference);
  ophead_rec header{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  if (!FileReadx(ophead_file, advance_instance, -1, "D", 1, key, 0, &header, &extension, 0, 0, sizeof extension))
    return advance_row_missing() ? 1 : -1;
  if (extension.advance_amnt <= 0) return 1;
  slcust_rec customer{};
  const CustomerRead read = read_customer_on_instance(advance_instance, header.customer, &customer);
  if (read == CustomerRead::failed) return -1;
  *advances = read == CustomerRead::found && customer.consolidation[0] != 'O';
  return 1;
}

bool advance_allocate_at_posting(const slitem_rec& item) {
  const int cash = FileHandle(slcash_file, advance_instance);
  if (cash < 0) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s%-10.10s", item.account, item.item_reference, "");
  const std::string prefix(key, advance_key_prefix);
  double allocated = 0;
  // Rows are in key order: the order's advances stand together, and the
  // rows of other orders are left unlocked.
  for (;;) {
    opadvd_rec advance{};
    if (!FileRead(opadvd_file, advance_instance, "N", 1, key, 1, &advance, 0)) {
      if (!advance_row_missing()) return false;
      break;
    }
    if (prefix.compare(0, advance_key_prefix, advance.key, advance_key_prefix) != 0) {
      FileUnlock(opadvd_file, advance_instance);
      break;
    }
    const std::string reference(advance.key + advance_key_prefix, 10);
    slcash_rec line{};
    const int found = advance_cash_line(cash, item.account, reference.c_str(), &line);
    if (found < 0) return false;
    if (found == 0) {
      advance_not_found(trimmed_right(reference));
    } else if (!advance_into_cash_line(cash, &line, item, advance.amount) ||
               !advance_credit_cash_item(item.account, reference.c_str(), advance.amount)) {
      return false;
    } else {
      allocated += advance.amount;
    }
    if (!FileDelete(opadvd_file, advance_instance)) return false;
  }
  return advance_taken_off_item(item, allocated);
}
