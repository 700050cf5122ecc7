// Stock locking, supersession and alternatives of an order line.
#include "src/cyclor/oi/stock/oi_stock_locking.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/stock/browses/alternative_product_choose.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/tables/slsups_table.h"
#include "src/stock/rows/stock_key.h"
#include "src/datafile/access/row_wait.h"
#include "src/stock/stock_row_wait.h"

namespace {

// Gets an order line the stock row it will work on: the locked row itself, a successor or an
// alternative. A candidate is first looked up by key through the caller's stock handle. Once it is
// accepted, the lock held so far is released, read_replacement reads the row with its extension,
// and take_over copies the key into the line, the joined key text and the screen. Looking up a
// candidate moves the handle, so a walk that keeps the old product puts it back with position.
constexpr int kStepLimit = 10;

// A day of 0 or less gives an empty string instead of a formatted date. oi_supersession relies on
// this for a customer row whose last_day is 0, meaning it has no end.
void day_text(char* out, std::size_t size, long day) {
  if (day <= 0) {
    out[0] = '\0';
    return;
  }
  char text[16];
  datconv(text, day);
  fill_fixed_field(out, size, "%s", text);
}

// Positions the stock handle on a key without reading a row (a table that
// fails there fails the order's transaction).
void position(int stock_handle, const char* key) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
  row_read(ARead(stock_handle, 1, buffer, 1, 0, nullptr, 0), "stock row");
}

// Reads a row with all active extension tables, waiting while it is held
// (read_while_held): outside a transaction with the message per try; inside one for a bounded
// while, nobody asked (past the bound the transaction is failed and the
// message told once it ends). False when it could not be read (gone, held
// too long, or the table failed: told).
bool read_replacement(int stock_handle, const char* key, stock_rec* stock, stock_xstruct* ext, int select,
                      const char* locked_message) {
  // The lock argument is 0 when MasterOrDA0651() holds and 1 otherwise. The callers have already
  // released the handle's earlier lock when they come here.
  const int lock = MasterOrDA0651() ? 0 : 1;
  const std::string shown = field_text(key, 22);
  // The lambda is one try: 0 for a row read, else the error code, which tells read_while_held
  // whether to wait and try again. The key buffer is built anew each time, so a later try does not
  // depend on what the earlier call left in it.
  const int status = read_while_held({locked_message, shown, "stock row " + shown, true}, [&] {
    FXSelect(stock_file, select);
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
    return readx(stock_file, stock_handle, "D", 1, buffer, lock, stock, ext, 0, sizeof *stock, sizeof *ext)
               ? 0
               : *Geterrcode();
  });
  if (status >= 0) return true;
  // A row still held after the wait gets only its message, while other failures also go through
  // row_read. The status is stored as the error code again afterwards, since the calls made here
  // may have changed it.
  if (status == dbstatus::locked) {
    tell_after_transaction(locked_message, shown.c_str(), 0);
  } else {
    tell_after_transaction("rows_not_read", dbi_error_text(), 0);
    row_read(status, "stock row");
  }
  *Geterrcode() = status;
  return false;
}

// Splits the 22-character key into 2 characters of warehouse and 20 of product: "01" followed by
// the padded "ABC" gives warehouse "01" and product "ABC" filled up with blanks. key_text needs
// room for stock_key_length characters and the terminator. Called only after the new row was read,
// so line and row stay in step.
void take_over(opdet_rec* line, const char* key, char* key_text, int row, bool show) {
  std::snprintf(line->warehouse, sizeof line->warehouse, "%-2.2s", key);
  std::snprintf(line->product, sizeof line->product, "%-20.20s", key + 2);
  std::snprintf(key_text, stock_key_length + 1, "%s", stock_key(key, key + 2).c_str());
  if (show) {
    putarray("oi_line_form", "warehouse", row, line->warehouse, nullptr);
    putarray("oi_line_form", "product", row, line->product, nullptr);
  }
}

}  // namespace

// Releases what the handle holds before waiting for the new row. A row locked earlier through the
// same handle is therefore unprotected after this call, whatever the result.
int oi_lock_stock(int stock_handle, stock_rec* stock, const char* key, int give_up) {
  *Geterrcode() = dbi_unlock(stock_handle, 0);
  const int status = stock_row_read_waiting(stock_handle, key, stock, "record_in_use", give_up != 0);
  if (status >= 0) return 1;
  // No message here, because the waiting read was given "record_in_use" to tell.
  if (status == dbstatus::locked) return 0;
  if (status == dbstatus::missing) {
    tell_after_transaction("prod_not_on_file1", field_text(key, 22).c_str(), 0);
    return 0;
  }
  // The handler comes from oi_upper_calls. Should it return, the 0 below keeps the caller from
  // using a row that was not read.
  oi_upper_calls().stock_error_exit(status);
  return 0;
}

// Works on the row in memory only: -3 becomes 0, while 0 or 5 returns at once without message or
// log entry.
void oi_clear_negative_alloc(stock_rec* stock) {
  if (stock->allocated_qty >= 0) return;
  stock->allocated_qty = 0;
  // Takes 22 characters from the warehouse field on, so it depends on the product following the
  // warehouse directly in stock_rec.
  const std::string key(stock->warehouse, 22);
  tell_after_transaction("correct_neg_allocs", field_text(key.c_str(), 22).c_str(), 0);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  FILE* log = sysopen();
  // Without a log the correction and the message still stand; only the record of it is left out.
  if (!log) return;
  useprint("sys_form", log);
  printfld("negative_stalloc", "stock_code", key.c_str(), "date", Getsysdate(), 0);
  endprint("sys_form");
  sysclose(log);
}

// Each pass works out which successor is in force, writes it into the row's own successor fields,
// tests dates, limit and bundle rules on those fields, and then reads the successor as the new
// current row. The loop ends only through stop.
void oi_supersession(stock_rec* stock, stock_xstruct* stock_ext, const ophead_rec* header, opdet_rec* line,
                     char* key_text, int stock_handle, int row, int check_bundle, int interactive,
                     std::uint32_t mode) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  stock_rec kept = *stock;
  stock_xstruct kept_ext = *stock_ext;
  long reference_day = datchk(Getsysdate());
  // Either mode bit, 0x0008 or 0x0800, turns the dated rules off. The customer rows, the second
  // successor and the end date are then ignored, and only the row's own successor and its start
  // date count.
  const bool dated = !(mode & 0x0008) && !(mode & 0x0800) && UsingDA0650();
  bool automatic = false;
  if (dated) {
    automatic = std::strcmp(SysKeyValue("OPSUPERMAN", "10"), "AUTO") == 0;
    // With "REQUIRED" the validity dates are compared with the order's required date instead of
    // today.
    if (std::strcmp(SysKeyValue("OPSUPERDAT", "10"), "REQUIRED") == 0) reference_day = datchk(header->date_required);
  }
  // Every stop leaves the row as the last accepted step read it: a
  // customer's own successor copied into the shared row never stays there.
  const auto stop = [&](bool reposition) {
    // Taken from kept and not from the row, whose contents may come from a read that failed.
    const std::string current_key(kept.warehouse, 22);
    *stock = kept;
    *stock_ext = kept_ext;
    // Asked for by stops that come after a successor was looked up, as that lookup has moved the
    // handle off the current row.
    if (reposition) position(stock_handle, current_key.c_str());
  };
  int steps = 0, other_steps = 0;
  for (;;) {
    if (dated && automatic) {
      if (steps > kStepLimit) {
        tell_after_transaction("over_10_supers", 0);
        automatic = false;
      } else {
        ++steps;
      }
    }
    if (dated) {
      // 8 characters of customer and the 22 of the current stock key make 30, plus the terminator.
      // The key follows the current row, so every step of the chain looks for a customer row of
      // its own.
      char key[31];
      std::snprintf(key, sizeof key, "%-8.8s%22.22s", header->customer, stock->warehouse);
      slsups_rec customer_row{};
      bool applied = false;
      const bool found = FileRead(slsups_file, 1, "D", 1, key, 0, &customer_row, 0);
      // A table that fails is no "no row of the customer's".
      if (!row_read(file_status(found), "customer supersession row")) return stop(false);
      // Both ends of the period count, and a last_day of 0 leaves it open. With reference day 150,
      // a row from 100 to 150 applies, one from 100 to 149 does not, and one from 100 to 0 does.
      if (found && customer_row.first_day <= reference_day &&
          (customer_row.last_day == 0 || customer_row.last_day >= reference_day)) {
        // Written over the row's own successor so that the tests below serve all sources alike.
        // The next accepted read replaces these values, and stop restores the kept ones.
        std::memcpy(stock->superseding_key, customer_row.superseding_key, sizeof stock->superseding_key);
        day_text(stock->supersession_date, sizeof stock->supersession_date, customer_row.first_day);
        day_text(stock_ext->stesupdt, sizeof stock_ext->stesupdt, customer_row.last_day);
        applied = true;
      }
      if (!applied && !blank(stock_ext->stsup2, sizeof stock_ext->stsup2)) {
        const long first = datchk(stock_ext->stsup2dt);
        const long last = blank(stock_ext->stesup2dt, sizeof stock_ext->stesup2dt) ? 0 : datchk(stock_ext->stesup2dt);
        // A blank end date is tested separately because its last is 0, which would otherwise count
        // as already over.
        if (first > 0 && first <= reference_day &&
            (blank(stock_ext->stesup2dt, sizeof stock_ext->stesup2dt) || last >= reference_day)) {
          std::memcpy(stock->superseding_key, stock_ext->stsup2, sizeof stock->superseding_key);
          std::memcpy(stock->supersession_date, stock_ext->stsup2dt, sizeof stock->supersession_date);
          std::memcpy(stock_ext->stesupdt, stock_ext->stesup2dt, sizeof stock_ext->stesupdt);
        }
      }
    }
    if (blank(stock->superseding_key, sizeof stock->superseding_key)) return stop(false);
    if (!blank(stock->supersession_date, sizeof stock->supersession_date)) {
      const long from = datchk(stock->supersession_date);
      // A start date that datchk gives as less than 1 stops the chain just like one still to come;
      // a blank date is no restriction.
      if (from < 1 || from > reference_day) return stop(false);
    }
    if (dated && !blank(stock_ext->stesupdt, sizeof stock_ext->stesupdt)) {
      const long until = datchk(stock_ext->stesupdt);
      if (until < 1 || until < reference_day) return stop(false);
    }
    // Outside automatic dated acceptance a chain that leads back on itself
    // would otherwise be followed for as long as it is accepted: the
    // eleventh step is not taken. A chain that ends by itself is no warning.
    if (!(dated && automatic) && ++other_steps > kStepLimit) {
      tell_after_transaction("over_10_supers", 0);
      return stop(false);
    }
    char next_key[23];
    std::snprintf(next_key, sizeof next_key, "%-22.22s", stock->superseding_key);
    const std::string shown = field_text(next_key, 22);
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%s", next_key);
    // The successor is looked up before anybody is asked, so the operator is not offered a product
    // that is missing. row_read then separates a failed table from a key that is merely not on
    // file.
    if (const int status = ARead(stock_handle, 1, buffer, 1, 0, nullptr, 0); status < 0) {
      if (!row_read(status, "stock row")) return stop(false);
      tell_after_transaction("missing_super", shown.c_str(), 0);
      return stop(true);
    }
    fkeys(0);
    // Bundle lines and lines linked to a bundle keep their product when check_bundle is set; a
    // caller that is not interactive gets no message.
    if (check_bundle && ((line->line_type[0] == 'b' || line->line_type[0] == 'B') ||
                         !blank(line->bundle_link, sizeof line->bundle_link))) {
      if (interactive) fpopmsg("warn_super", shown.c_str(), 0);
      return stop(true);
    }
    // A caller that is not interactive accepts every successor in force without a question, as
    // does automatic dated acceptance.
    bool accepted = (dated && automatic) || !interactive;
    if (!accepted) {
      allowkey(fkey::abandon, fkey::accept, 0);
      accepted = poplist(fmsg("superseded", shown.c_str(), 0), nullptr) == fkey::accept;
      allowkey(0);
    }
    if (!accepted) return stop(true);
    // The current row is released before waiting for the successor, so this handle does not hold
    // one while waiting for the other.
    dbi_unlock(stock_handle, 0);
    if (!read_replacement(stock_handle, next_key, stock, stock_ext, -1, "record_in_use")) return stop(true);
    // Setting bit 0x20 makes "B" and "b" compare alike, and the line receives the row's own
    // letter. With check_bundle set, a further successor is then refused by the bundle test on the
    // next pass.
    if ((stock->stock_type[0] | 0x20) == 'b') line->line_type[0] = stock->stock_type[0];
    // From here on this row is what stop restores. The copy must be made before the next pass
    // writes another successor into the row.
    kept = *stock;
    kept_ext = *stock_ext;
    take_over(line, next_key, key_text, row, interactive != 0);
  }
}

int oi_alternatives(stock_rec* stock, stock_xstruct* stock_ext, opdet_rec* line, char* key_text,
                    int stock_handle, int row) {
  *Getfnkey() = 0;
  // The window is used only if the first alternative is filled; otherwise the one-by-one walk
  // below runs and reports an empty list itself.
  if (UsingDA0650() && !blank(stock->alternative_keys[0], 24)) {
    const int choice = alternative_product_choose(stock);
    if (choice == 0) return 0;
    char chosen[23];
    // The choice counts from 1, so choice 3 takes alternative_keys[2].
    std::snprintf(chosen, sizeof chosen, "%-22.22s", stock->alternative_keys[choice - 1]);
    dbi_unlock(stock_handle, 0);
    if (!read_replacement(stock_handle, chosen, stock, stock_ext, -1, "stock_locked")) return 0;
    take_over(line, chosen, key_text, row, true);
    return 1;
  }
  const std::string start_key(stock->warehouse, 22);
  // Kept because a replacement read writes into the caller's row, while the screen may have to
  // show the first product again.
  const stock_rec start = *stock;
  int key = 0;
  bool taken = false;
  for (int i = 0; i < 10 && key != fkey::abandon && key != fkey::accept; ++i) {
    const char* alternative = stock->alternative_keys[i];
    // The first blank entry ends the list, so entries behind a gap are not offered. It counts as
    // F1, which brings the original product back on the screen.
    if (i >= 10 || blank(alternative, 24)) {
      fpopmsg("no_alternatives", field_text(start_key.c_str(), 22).c_str(), 0);
      key = fkey::abandon;
      break;
    }
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%-22.22s", alternative);
    stock_rec candidate{};
    if (const int status = ARead(stock_handle, 1, buffer, 1, 0, &candidate, sizeof candidate); status < 0) {
      // An alternative not on file is passed over; one that cannot be read
      // ends the walk as F1 does, the operator told why.
      if (!read_failed(status)) continue;
      tell_after_transaction("rows_not_read", dbi_error_text(), 0);
      row_read(status, "stock row");
      key = fkey::abandon;
      break;
    }
    // Only the screen shows the candidate; the line and the caller's row stay as they are until F9
    // takes it.
    putarray("oi_line_form", "warehouse", row, std::string(candidate.warehouse, 2).c_str(), "product", row,
             std::string(candidate.product, 20).c_str(), "description", row, candidate.description, nullptr);
    fkeys(fmsg("list_10", 0), 0);
    allowkey(fkey::abandon, fkey::f4, fkey::accept, 0);
    WRecordSourceLocation("GETKEY", __FILE__, __LINE__);
    key = getkey(1);
    if (key == fkey::accept) {
      if ((candidate.stock_type[0] | 0x20) == 'b') {
        fpopmsg("cant_chg_to_bundle", 0);
        // Clearing the key keeps the loop from ending as if the bundle had been taken; the walk
        // goes on with the next alternative.
        key = 0;
        continue;
      }
      dbi_unlock(stock_handle, 0);
      char chosen[23];
      std::snprintf(chosen, sizeof chosen, "%-22.22s", alternative);
      if (!read_replacement(stock_handle, chosen, stock, stock_ext, 829, "stock_locked")) {
        key = fkey::abandon;
        break;
      }
      take_over(line, chosen, key_text, row, true);
      taken = true;
    } else if (key == fkey::abandon) {
      position(stock_handle, start_key.c_str());
    }
  }
  // Reached by F1, the end of the list and failed reads alike: the handle and the displayed fields
  // go back to the product the walk began with.
  if (key == fkey::abandon) {
    position(stock_handle, start_key.c_str());
    putarray("oi_line_form", "warehouse", row, std::string(start.warehouse, 2).c_str(), "product", row,
             std::string(start.product, 20).c_str(), "description", row, start.description, nullptr);
  }
  fkeys(0);
  return taken ? 1 : 0;
}
