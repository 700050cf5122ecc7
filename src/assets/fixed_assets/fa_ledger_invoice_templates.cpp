// The templates of purchase-ledger and sales-ledger invoice lines.
#include "src/assets/fixed_assets/fa_ledger_invoice_templates.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/purchasing/plinv_table.h"
#include "src/salesledger/tables/slinv_table.h"

namespace {

// Keeps fixed-asset templates in step with the lines of a purchase or sales invoice. The public
// twins differ only in the layout they pass, and the shared functions do the work. Save, restore
// and value sync open the template table for their own duration, then walk the invoice rows
// through fa_invoice_rows with a visitor that goes through the ten line slots of a row. Save has
// to run before restore, which finds a copy only under the same row key and line index. A template
// write that fails in a visitor fails the transaction and ends the walk.
constexpr int kInvoiceKeyLength = 24;
constexpr int kInvoiceLines = 10;
// The first 24 characters name the invoice, so the last 6 tell its rows apart.
constexpr std::size_t kRowKeyLength = 30;  // batch, account, invoice, row
constexpr std::size_t kStatusAt = 1080;    // 'N' while the row is not posted

// Where one ledger keeps an invoice row's template columns.
struct fa_ledger_layout {
  int file;
  int extension_file;
  std::size_t row_size;
  std::size_t extension_size;
  std::size_t flags_at;    // 10 line flags of 2 bytes in the extension part
  std::size_t numbers_at;  // 10 template numbers of 10 bytes in the extension part
  std::size_t amounts_at;  // 10 line amounts (doubles) in the row
  bool holds_extension;    // the hold rows carry the template's extension
};

constexpr fa_ledger_layout kPurchaseLedger{plinv_file, 469, sizeof(plinv_rec), sizeof(plinv_xstruct), 332, 352, 902,
                                           false};
// Again the numbers follow the flags, 222 + 10 * 2 = 242. The true at the end makes save and
// restore carry the template's extension as well as its row.
constexpr fa_ledger_layout kSalesLedger{slinv_file, 622, sizeof(slinv_rec), sizeof(slinv_xstruct), 222, 242, 982,
                                        true};

// One invoice row read with its extension part.
struct fa_invoice_row {
  const fa_ledger_layout* layout;
  std::vector<char> row;
  std::vector<char> ext;
  // A number of the full 10 characters has no terminator, so the length is bounded by strnlen. An
  // empty result means that the line has no template, and the callers skip it.
  std::string number(int line) const {
    const char* at = ext.data() + layout->numbers_at + 10 * line;
    return trimmed_right(std::string(at, strnlen(at, 10)));
  }
  const char* flag(int line) const { return ext.data() + layout->flags_at + 2 * line; }
  // Copied byte by byte because the amounts are not aligned for a double: neither 902 nor 982 is a
  // multiple of 8.
  double amount(int line) const {
    double value = 0;
    std::memcpy(&value, row.data() + layout->amounts_at + sizeof(double) * line, sizeof value);
    return value;
  }
  char status() const { return row[kStatusAt]; }
  void hold_key(char* key, int line) const {
    std::snprintf(key, 121, "%-28.*s%4d", static_cast<int>(kRowKeyLength), row.data(), line);
  }
};

// Calls visit for every row of the invoice (its first length key
// characters), read with its template columns and no lock, while visit
// answers true. False when the rows could not be read (not when there are
// no more): told, and the open transaction fails; false too when visit
// stopped the walk.
bool fa_invoice_rows(const fa_ledger_layout& layout, int invoice, const char* invoice_key, int length,
                     const std::function<bool(const fa_invoice_row&)>& visit) {
  // One pair of buffers serves the whole walk, so a visitor must copy what it wants to keep beyond
  // its own call.
  fa_invoice_row current{&layout, std::vector<char>(layout.row_size), std::vector<char>(layout.extension_size)};
  char key[121];
  // The reads work on this copy, and invoice_key stays as given for the prefix comparison below.
  std::snprintf(key, sizeof key, "%s", invoice_key);
  const char* mode = "D";
  for (;;) {
    // Selected again before each read, because a visitor may have selected the template table and
    // its extension in the meantime.
    FXSelect(layout.file, layout.extension_file);
    const int read = FileReadx(layout.file, -1, invoice, mode, 1, key, lockflag::none, current.row.data(),
                               current.ext.data(), 0, 0, static_cast<unsigned>(layout.extension_size));
    // Must come before the tests for the end of the walk: a read that failed for another reason
    // than a missing row would otherwise pass for the last row, and delete would act on a partial
    // list.
    if (!read && !dbstatus::no_row(*Geterrcode())) {
      dbi_failx("the rows of an invoice could not be read");
      tell_after_transaction_list("invoice_rows_not_read", {FileName(layout.file)});
      return false;
    }
    // An invoice key of 24 characters need not equal any row's 30-character key, so a miss on the
    // direct read is normal. The walk goes on with the next row after that key.
    if (!read && mode[0] == 'D') {
      mode = "N";
      continue;
    }
    // No further row, or the first row with another prefix, is the regular end, hence true.
    if (!read || std::strncmp(current.row.data(), invoice_key, length) != 0) return true;
    if (!visit(current)) return false;
    mode = "N";
  }
}

// A template write that failed fails the open transaction, which would
// roll back whatever follows it: told, and the walk goes no further. False.
bool fa_template_not_written(const std::string& number) {
  dbi_failx("a fixed-asset template could not be written");
  tell_after_transaction_list("temp_write_err", {number});
  // The visitors return this value as their own answer, which is what stops fa_invoice_rows.
  return false;
}

// Owns the template table handle for one operation. The destructor closes it on every way out, but
// only when the open answered 1. It must not be copied, since both copies would close the same
// handle.
struct fa_ledger_template_table {
  int handle = -1;
  bool open = false;
  explicit fa_ledger_template_table(const char* directory) {
    open = open_fa_template(&handle, 1, directory, 1) == 1;
  }
  ~fa_ledger_template_table() {
    if (open) fa_close_template(&handle);
  }
};

// The template (and, where the hold rows carry it, its extension) read with
// lock into the hold row; 1 found.
int fa_ledger_template_read(const fa_ledger_layout& layout, int handle, const std::string& number,
                            fa_sl_template_hold_rec* held) {
  // This read is enough for the purchase ledger. For the sales ledger it is followed by a second
  // one that brings the row and its extension together.
  if (!fa_template_read(handle, number.c_str(), &held->row, 1)) return 0;
  if (!layout.holds_extension) return 1;
  char key[121];
  // The key is the first 8 characters of the number padded with blanks to 10: "A123" becomes
  // "A123" and six blanks.
  std::snprintf(key, sizeof key, "%-10.8s", number.c_str());
  FXSelect(fatemp_file, fatempa_file);
  return FileReadx(fatemp_file, -1, handle, "D", 1, key, lockflag::lock, &held->row, &held->ext, 0, 0,
                   sizeof held->ext)
             ? 1
             : 0;
}

// Both sizes are used on a fa_sl_template_hold_rec buffer, so the shorter purchase record has to
// begin with the same key and template row.
int fa_hold_size(const fa_ledger_layout& layout) {
  return layout.holds_extension ? static_cast<int>(sizeof(fa_sl_template_hold_rec))
                                : static_cast<int>(sizeof(fa_template_hold_rec));
}

void fa_ledger_save(const fa_ledger_layout& layout, const char* directory, int invoice, int hold,
                    const char* invoice_key) {
  ScopedApp app("fa", "fa_integration");
  fa_ledger_template_table table(directory);
  if (!table.open) return;
  (void)fa_invoice_rows(layout, invoice, invoice_key, kInvoiceKeyLength, [&](const fa_invoice_row& r) {
    for (int line = 0; line < kInvoiceLines; ++line) {
      const std::string number = r.number(line);
      if (number.empty()) continue;
      fa_sl_template_hold_rec held{};
      const int found = fa_ledger_template_read(layout, table.handle, number, &held);
      // The copy is already in held, so the lock is given up at once. This stands before the test
      // of found so that a template whose extension could not be read does not stay locked.
      dbi_unlock(table.handle, 0);
      if (!found) continue;
      char key[121];
      r.hold_key(key, line);
      // Read without a buffer, just to learn whether the key exists. A later save would otherwise
      // replace the original copy with a template that has been changed since.
      if (ARead(hold, 1, key, 1, 0, nullptr, 0) >= 0) continue;  // the first copy held stays
      std::memcpy(held.key, key, sizeof held.key);
      if (AWrite(hold, &held, fa_hold_size(layout), 0) < 0) return fa_template_not_written(number);
    }
    return true;
  });
}

void fa_ledger_restore(const fa_ledger_layout& layout, const char* directory, const char* invoice_key, int hold,
                       int invoice) {
  ScopedApp app("fa", "fa_integration");
  fa_ledger_template_table table(directory);
  if (!table.open) return;
  (void)fa_invoice_rows(layout, invoice, invoice_key, kInvoiceKeyLength, [&](const fa_invoice_row& r) {
    for (int line = 0; line < kInvoiceLines; ++line) {
      // The flag comes from the invoice row as it now stands, not from the time of the save.
      if (r.flag(line)[0] != 'c') continue;
      char key[121];
      r.hold_key(key, line);
      fa_sl_template_hold_rec held{};
      // A line without a held copy keeps the template it has.
      if (ARead(hold, 1, key, 1, 0, &held, fa_hold_size(layout)) < 0) continue;
      char template_key[121];
      std::snprintf(template_key, sizeof template_key, "%-10.8s", held.row.template_no);
      const std::string number = fa_template_number_text(held.row);
      // Another user's hold is waited for; a row that cannot be read is
      // not taken for one gone.
      fatemp_rec current{};
      // Decides between rewriting the row and adding it, so a template deleted since the save is
      // created again.
      const bool on_file = fa_template_read(table.handle, number.c_str(), &current, 0) == 1;
      if (!on_file && !dbstatus::no_row(*Geterrcode())) {
        // A locked row is left out of this message. Either way the line is passed over and the
        // walk goes on.
        if (*Geterrcode() != dbstatus::locked) tell_after_transaction_list("read_err_temp");
        continue;
      }
      int written;
      if (layout.holds_extension) {
        // The walk left the invoice table selected, so the template pair must be selected before
        // its row and extension are written together.
        FXSelect(fatemp_file, fatempa_file);
        written = on_file ? FileRewritex(fatemp_file, -1, table.handle, &held.row, &held.ext, template_key, 0,
                                         sizeof held.ext)
                          : FileWritex(fatemp_file, -1, table.handle, &held.row, &held.ext, 0, 0, sizeof held.ext);
      } else {
        // These calls report failure with a negative number, while the extended ones answer 0; the
        // comparison brings both to nonzero for success.
        written = (on_file ? ARewrite(table.handle, &held.row, sizeof held.row, 1)
                           : AWrite(table.handle, &held.row, sizeof held.row, 0)) >= 0;
      }
      // Released before the result is looked at, so that the failing path does not leave the lock
      // behind.
      dbi_unlock(table.handle, 0);
      if (!written) return fa_template_not_written(number);
    }
    return true;
  });
}

void fa_ledger_values_sync(const fa_ledger_layout& layout, const char* directory, int invoice, int hold,
                           const char* invoice_key) {
  ScopedApp app("fa", "fa_integration");
  fa_ledger_template_table table(directory);
  if (!table.open) return;
  (void)fa_invoice_rows(layout, invoice, invoice_key, kInvoiceKeyLength, [&](const fa_invoice_row& r) {
    for (int line = 0; line < kInvoiceLines; ++line) {
      const std::string number = r.number(line);
      if (number.empty()) continue;
      fatemp_rec temp{};
      if (fa_template_read(table.handle, number.c_str(), &temp, 0)) {
        bool written = true;
        // An exact comparison is enough, as the capital value is a plain copy of the amount: after
        // one sync the two are equal and the row is not written again. A value of 1200 against an
        // amount of 1350 is rewritten as 1350.
        if (temp.cap != r.amount(line)) {
          temp.cap = r.amount(line);
          written = ARewrite(table.handle, &temp, sizeof temp, 1) >= 0;
        }
        dbi_unlock(table.handle, 0);
        if (!written) return fa_template_not_written(number);
      } else if (hold >= 0 && dbstatus::no_row(*Geterrcode())) {
        // Only a template gone is put back from its held copy.
        if (fa_template_unhold(directory, number.c_str(), hold) < 0) return fa_template_not_written(number);
      }
    }
    return true;
  });
}

void fa_ledger_delete(const fa_ledger_layout& layout, int invoice, const char* invoice_key, const char* directory,
                      int key_length, int mode, int hold) {
  ScopedApp app("fa", "fa_integration");
  // Deleted after the walk, which only reads the invoice rows.
  std::vector<std::string> doomed;
  // The caller chooses the reach through key_length: 24 characters take in the whole invoice, 30 a
  // single row.
  const bool read = fa_invoice_rows(layout, invoice, invoice_key, key_length, [&](const fa_invoice_row& r) {
    // Either case of the letter counts. Answering true passes over this row only, and the walk
    // goes on.
    if (std::toupper(static_cast<unsigned char>(r.status())) != 'N') return true;
    for (int line = 0; line < kInvoiceLines; ++line) {
      const std::string number = r.number(line);
      if (number.empty()) continue;
      const char* flag = r.flag(line);
      // The flag must be "y" alone, followed by a terminator or a blank; "yx" does not count.
      const bool flagged = flag[0] == 'y' && (flag[1] == '\0' || flag[1] == ' ');
      if (mode == 0 || flagged) doomed.push_back(number);
    }
    return true;
  });
  // Rows that could not all be read leave every template as it is.
  if (!read) return;
  for (const std::string& number : doomed) fa_template_delete_by_number(number.c_str(), directory, 0);
  // Comes after the deletions, so that a template written back is not removed again. It walks the
  // whole invoice by its 24 characters, whatever key_length was.
  if (hold >= 0 && mode == -1) fa_ledger_restore(layout, directory, invoice_key, hold, invoice);
}

}  // namespace

void fa_pl_templates_save(const char* directory, int invoice, int hold, const char* invoice_key) {
  fa_ledger_save(kPurchaseLedger, directory, invoice, hold, invoice_key);
}
void fa_sl_templates_save(const char* directory, int invoice, int hold, const char* invoice_key) {
  fa_ledger_save(kSalesLedger, directory, invoice, hold, invoice_key);
}
// hold and invoice are both plain integers and stand here in the opposite order to save, so a swap
// would compile without a warning.
void fa_pl_templates_restore(const char* directory, const char* invoice_key, int hold, int invoice) {
  fa_ledger_restore(kPurchaseLedger, directory, invoice_key, hold, invoice);
}
void fa_sl_templates_restore(const char* directory, const char* invoice_key, int hold, int invoice) {
  fa_ledger_restore(kSalesLedger, directory, invoice_key, hold, invoice);
}
void fa_pl_template_values_sync(const char* directory, int invoice, int hold, const char* invoice_key) {
  fa_ledger_values_sync(kPurchaseLedger, directory, invoice, hold, invoice_key);
}
void fa_sl_template_values_sync(const char* directory, int invoice, int hold, const char* invoice_key) {
  fa_ledger_values_sync(kSalesLedger, directory, invoice, hold, invoice_key);
}
// Here invoice_key comes before directory, unlike in the other calls; both are strings, so the
// compiler cannot catch an exchange.
void fa_pl_templates_delete(int invoice, const char* invoice_key, const char* directory, int key_length, int mode,
                            int hold) {
  fa_ledger_delete(kPurchaseLedger, invoice, invoice_key, directory, key_length, mode, hold);
}
void fa_sl_templates_delete(int invoice, const char* invoice_key, const char* directory, int key_length, int mode,
                            int hold) {
  fa_ledger_delete(kSalesLedger, invoice, invoice_key, directory, key_length, mode, hold);
}
