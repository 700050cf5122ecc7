// The program "customer_info": selection of a product and customer and the
// edit of their customer product information.
#include "src/discounts/prices/customer_info_program.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/browses/customer_browse.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/discounts/customer_product_rows.h"
#include "src/discounts/prices/customer_info.h"
#include "src/discounts/prices/customer_info_browses.h"
#include "src/discounts/prices/last_price_table.h"
#include "src/discounts/prices/last_prices.h"
#include "src/orderlines/browses/order_item_browse.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Runs a loop of selection and edit until the operator leaves the customer field with F1. A
// selection comes from typed codes checked against their tables, or from a look-up whose text is
// cut into its parts. The edit reads the matching row under lock, keeps that lock while the form
// is open, and ends by writing, rewriting, replacing or deleting the row before it unlocks. One
// instance of the table serves reading, changing and unlocking, since the erase and rewrite calls
// act on the handle's current row. Changes of more than one row run inside a transaction.
constexpr int customer_program_info_instance = 2;
constexpr const char* customer_info_program_source = "customer_info";

// What the selection found: product, customer and, from a look-up, the
// customer product code.
struct selection {
  char customer[9] = "";
  char product[21] = "";
  // Stays empty when the codes were typed; the row is then searched by product and customer alone.
  char customer_product[21] = "";
};

void show_selection(const selection& s) {
  // The description comes from the stock table, and a product no longer there ends the run at this
  // point.
  putfield("main", "customer_code", s.customer, "product_code", s.product, "product_description",
           stock_read_k2(s.product), 0);
}

// The product of the selected customer; false on F1.
bool product_entry(selection& s) {
  for (;;) {
    fkeys(fmsg("list_129", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("VALIDGET", customer_info_program_source, __LINE__);
    getfield("main", 1, 1, "product_code", s.product, "S20", 0);
    setkeys(0);
    const int key = *Getfnkey();
    // Leaves the product field for the customer field: select_row starts its loop again with an
    // empty selection.
    if (key == fkey::abandon) return false;
    if (key == fkey::lookup) {
      item_browse_new_table(nullptr, s.product, nullptr);
      // A looked-up product is offered in the field again and still has to be accepted with F9, so
      // it passes the same check as a typed one.
      continue;
    }
    if (key != fkey::accept) continue;
    if (product_exists(s.product)) return true;
    fpopmsg("invalid_product", 0);
  }
}

// The selection of form "main": false when the operator leaves with F1.
bool select_row(selection& s) {
  for (;;) {
    // Starts each round empty, so that a product or code from an abandoned round cannot slip into
    // the next one.
    s = selection{};
    putfield("main", "product_code", "", "product_description", "", "customer_product", "", "customer_sh_desc", "",
             "customer_lo_desc", "", 0);
    fkeys(fmsg("list_1239", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("VALIDGET", customer_info_program_source, __LINE__);
    getfield("main", 1, 1, "customer_code", s.customer, "S8", 0);
    setkeys(0);
    int key = *Getfnkey();
    if (key == fkey::abandon) return false;
    if (key == fkey::lookup) {
      char chosen[64] = {};
      // The customer typed so far goes in as the first 8 characters, where the look-up by customer
      // expects it.
      std::snprintf(chosen, sizeof chosen, "%-8.8s", s.customer);
      if (!custinf_browse_choice(chosen)) continue;
      // The 49 characters are cut at fixed places: product from 0, customer from 20, the separator
      // at 28 skipped, customer product code from 29.
      std::snprintf(s.product, sizeof s.product, "%.20s", chosen);
      std::snprintf(s.customer, sizeof s.customer, "%.8s", chosen + 20);
      std::snprintf(s.customer_product, sizeof s.customer_product, "%.20s", chosen + 29);
      show_selection(s);
      // The codes come from an existing row, so the customer and product checks below are passed
      // over.
      return true;
    }
    if (key == fkey::f3) {
      slcust_rec customer{};
      customer_browse(FileHandle(slcust_file_no, 1), s.customer, fmsg("customers", 0), 0, 0, "", 0, 0, 0, &customer);
      putfield("main", "customer_code", s.customer, 0);
      // Treated as if F9 had been pressed, so the code left in the field by the browse goes
      // through the customer check below.
      key = fkey::accept;
    }
    if (key != fkey::accept) continue;
    if (!customer_exists(s.customer)) {
      fpopmsg("invalid_customer", 0);
      continue;
    }
    if (product_entry(s)) {
      show_selection(s);
      return true;
    }
  }
}

// Reads the current status code, so it must be called before another table call can change it.
void customer_info_program_read_failed() { fpopmsg("file_error", "opcustin.m", std::to_string(*Geterrcode()).c_str(), 0); }

// Reads the row of the selection under lock; its key found from product
// and customer when the selection has no customer product code. False
// when another user holds it or it cannot be read (shown); is_new when
// there is none.
bool customer_info_program_read_row(const selection& s, opcustin_rec& row, bool& is_new) {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s%-8.8s %-20.20s", s.product, s.customer, s.customer_product);
  // Saved before the read, which replaces key with the key of the row it finds.
  const std::string pair(key, last_price_pair_length);
  // Reads from the key onwards: with the code left blank it arrives at the pair's first row, or,
  // if the pair has none, at a row of a later pair.
  const bool found = FileReadFrom(opcustin_file, customer_program_info_instance, 1, key, &row);
  if (!found && *Geterrcode() != dbstatus::missing && *Geterrcode() != dbstatus::end_of_file) {
    customer_info_program_read_failed();
    return false;
  }
  // A row of another product or customer counts as none.
  is_new = !found || pair != std::string(key, pair.size());
  // The key is now that of the row found, so this second read takes the lock on exactly that row.
  if (!is_new && FileRead(opcustin_file, customer_program_info_instance, "D", 1, key, 1, &row, 0)) return true;
  if (!is_new && *Geterrcode() == dbstatus::locked) {
    fpopmsg("record_locked", key, 0);
    return false;
  }
  // A missing status here means the row was deleted between the two reads; that falls through to
  // the new row below, while other errors end the edit.
  if (!is_new && *Geterrcode() != dbstatus::missing) {
    customer_info_program_read_failed();
    return false;
  }
  // No row (or it went meanwhile): a new one of the product and customer.
  is_new = true;
  // The first read may have left another pair's row in the record, so it is emptied before the 28
  // bytes of product and customer are put in.
  row = opcustin_rec{};
  std::memcpy(row.product, pair.data(), last_price_pair_length);
  row.blank[0] = ' ';
  return true;
}

// The row (the handle's current one) and, with last prices on, every last
// price of its product and customer, in one transaction; false after a
// roll-back, the status code saying why.
bool customer_product_deleted(int handle, const std::string& pair, bool prices) {
  TransactionScope deletion;
  // The prices are touched only after the row itself is erased and only with last prices on; if
  // either step fails, the commit is not reached.
  const bool deleted = AErase(handle) >= 0 && (!prices || custinf_delete_last_prices(pair.c_str()));
  // Kept before the roll-back can change it. If it is not negative, as when the erasing went well
  // but the commit did not, the general error code replaces it, so the message cannot show a
  // success status.
  const int status = *Geterrcode();
  if (deleted && deletion.commit()) return true;
  deletion.fail("the customer's product information could not be deleted");
  // Releases a price row that custinf_delete_last_prices may have left locked; it must name the
  // same instance 2 that method reads with.
  dbi_unlock(FileHandle(oplastpr_file, 2), 0);
  *Geterrcode() = status < 0 ? status : dbstatus::error;
  return false;
}

void custinf_delete_failed(const opcustin_rec& row, int status) {
  // The fields are blank-padded without a terminator, so they are cut by size and trimmed, giving
  // for example "BOLT/C1".
  const std::string pair = trimmed_right(std::string_view(row.product, sizeof row.product)) + "/" +
                           trimmed_right(std::string_view(row.customer, sizeof row.customer));
  fpopmsg("custinf_delete_error", pair.c_str(), std::to_string(status).c_str(), 0);
}

// The edit of the selection's row on form "main".
void edit_row(const selection& s, int decimals) {
  opcustin_rec row{};
  bool is_new = false;
  if (!customer_info_program_read_row(s, row, is_new)) return;
  const bool prices = last_price_on();
  const std::string pair(row.product, last_price_pair_length);
  // The code as stored, compared at saving to tell a plain rewrite from a change of key.
  const std::string code_read(row.customer_product);
  char code[21], short_text[21], long_text[41], to_hold[21] = "", held[21] = "";
  // The form works on copies, so leaving with F1 changes nothing in the row.
  std::snprintf(code, sizeof code, "%s", row.customer_product);
  std::snprintf(short_text, sizeof short_text, "%s", row.short_description);
  std::snprintf(long_text, sizeof long_text, "%s", row.long_description);
  if (prices) {
    std::snprintf(to_hold, sizeof to_hold, "%.0f", is_new ? last_price_default_count() : row.prices_to_hold);
    std::snprintf(held, sizeof held, "%.0f", is_new ? 0.0 : row.prices_held);
    // Shown but not among the fields entered below: the count follows the prices kept and is not
    // the operator's to change.
    putfield("main", "prices_held", held, 0);
  }
  const int handle = FileHandle(opcustin_file, customer_program_info_instance);
  for (;;) {
    fkeys(fmsg(prices ? "list_129lp" : "list_19", 0), 0);
    if (prices)
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f5, 1, fkey::accept, 1, 0);
    else
      setkeys(fkey::abandon, 1, fkey::f5, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("VALIDGET", customer_info_program_source, __LINE__);
    if (prices)
      getfield("main", 1, 1, "customer_product", code, "S20", "customer_sh_desc", short_text, "S20",
               "customer_lo_desc", long_text, "S40", "prices_to_hold", to_hold, "N8.0", 0);
    else
      getfield("main", 1, 1, "customer_product", code, "S20", "customer_sh_desc", short_text, "S20",
               "customer_lo_desc", long_text, "S40", 0);
    setkeys(0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup && prices) {
      last_price_browse(s.customer, s.product, decimals);
      // The fields typed so far live in the copies outside the loop and are still there when the
      // form is offered again.
      continue;
    }
    if (key == fkey::f5) {
      // A new row is not in the table yet, so there is nothing to delete and the edit goes on.
      if (is_new) {
        bell();
        continue;
      }
      // Refusing the confirmation also ends the edit, without saving what was typed.
      if (AConfDel(handle, 0, fmsg("customer_product", 0)) && !customer_product_deleted(handle, pair, prices))
        custinf_delete_failed(row, *Geterrcode());
      break;
    }
    if (key != fkey::accept) continue;
    // Part of key 1: blank-padded as the key is built.
    std::snprintf(row.customer_product, sizeof row.customer_product, "%-20.20s", code);
    std::snprintf(row.short_description, sizeof row.short_description, "%s", short_text);
    std::snprintf(row.long_description, sizeof row.long_description, "%s", long_text);
    double count = 0;
    // Text that is not a number leaves the count as it was: the one read, or 0 in a new row.
    if (prices && numchk(to_hold, &count, 0) == 0) row.prices_to_hold = count;
    bool written;
    if (is_new) {
      row.prices_held = 0;
      written = AWrite(handle, &row, sizeof row, 0) >= 0;
    } else if (code_read != row.customer_product) {
      // The code is part of the key: the row goes under the new key whole,
      // or stays under the old one (a code the pair has already refuses).
      TransactionScope replaced;
      // The old row must be erased first, while it is still the handle's current one.
      written = AErase(handle) >= 0 && AWrite(handle, &row, sizeof row, 0) >= 0;
      if (written)
        written = replaced.commit();
      else
        replaced.fail("the customer's product code could not be changed");
    } else {
      written = ARewrite(handle, &row, sizeof row, 0) >= 0;
    }
    if (!written) custinf_write_failed(row, *Geterrcode());
    break;
  }
  // F1, F5 and F9 all leave the loop by break to reach this unlock; a return inside the loop would
  // keep the row locked for other users.
  dbi_unlock(handle, 0);
  putfield("main", "customer_product", "", "customer_sh_desc", "", "customer_lo_desc", "", "prices_to_hold", "",
           "prices_held", "", 0);
}

// The decimals of the customer's currency for the last prices.
int customer_decimals(const char* customer) {
  slcust_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  // Without a readable customer the prices are shown with 2 decimals.
  if (!FileRead(slcust_file_no, 1, "D", 1, key, 0, &row, 0)) return 2;
  char currency[8];
  std::snprintf(currency, sizeof currency, "%.3s", row.currency);
  return currency_decimals_b(FileHandle(66, 1), currency);
}

}  // namespace

const char* stock_read_k2(const char* product) {
  // The text returned lives in static storage that the next call overwrites, so it must be used or
  // copied before then.
  static stock_rec row;
  static char description[21];
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", product);
  if (!FileRead(stock_file, 1, "D", 2, key, 0, &row, 0)) aborterr(fmsg("stock_gone", key, 0));
  std::snprintf(description, sizeof description, "%.20s", row.description);
  return description;
}

bool custinf_delete_last_prices(const char* pair) {
  const int handle = FileHandle(oplastpr_file, 2);
  // Each pass starts again from the pair's beginning and erases the first row left. With three
  // prices, passes one to three erase one each and the fourth finds another pair, or no row, and
  // ends with true.
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%-28.28s", pair);
    oplastpr_rec row{};
    // Running off the end of the table means that all are gone; any other status is a failure.
    if (!FileReadFrom(oplastpr_file, 2, 2, key, &row)) return dbstatus::no_row(*Geterrcode());
    if (std::strncmp(key, pair, last_price_pair_length) != 0) return true;
    // Read again with lock so that the erase has a current row of this handle; a row held by
    // another user fails at once instead of being waited for.
    if (ARead(handle, readmode::exact, key, 2, lockflag::lock, &row, sizeof row) < 0 || AErase(handle) < 0)
      return false;
  }
}

void customer_info_program() {
  openform("main");
  // One record serves all rounds, as select_row empties it at the start of each.
  selection s;
  while (select_row(s)) edit_row(s, customer_decimals(s.customer));
  closform("main");
  finish(0);
}
