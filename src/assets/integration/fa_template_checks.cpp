// The template checks before invoice posting.
#include "src/assets/integration/fa_template_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/asset_links.h"
#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/purchasing/plinv_table.h"
#include "src/salesledger/tables/slinv_table.h"

namespace {

// The template and asset tables a check opens read-only, closed at its end.
struct FaCheckTables {
  explicit FaCheckTables(const fa_context& context, int complain) {
    // Only the template table's opening takes the caller's complain setting; the master is opened
    // with 0. Both openings are tried even if the first fails, so open() has to be asked before
    // either handle is used.
    open_fa_template(&templates, 0, context.fa_dir, complain);
    open_fa_master(&master, 0, context.fa_dir, 0);
  }
  ~FaCheckTables() {
    fa_close_template(&templates);
    // The master handle may still be -1 here, when its opening failed while the templates'
    // succeeded, hence the test before closing.
    if (master >= 0) dbi_close(master, 0);
  }
  // Each handle has one owner: a copy would close both tables a second time from its own
  // destructor.
  FaCheckTables(const FaCheckTables&) = delete;
  FaCheckTables& operator=(const FaCheckTables&) = delete;
  bool open() const { return templates >= 0 && master >= 0; }
  int templates = -1;
  int master = -1;
};

// The asset of the template's number through the handle (no lock): its
// read status.
int fa_check_asset(int asset_handle, const fatemp_rec& row, famast_rec* asset) {
  char key[121];
  // The number is taken by its width of 14 and turned into the master's key by AssetLinkKey, so
  // the link must not be compared with stored keys directly. Callers test the returned status with
  // no_row first and only then for below 0, since an asset not on file is a valid answer for some
  // templates.
  fill_fixed_field(key, sizeof key, "%s", AssetLinkKey(field_text(row.asset_no, 14).c_str()));
  return ARead(asset_handle, readmode::exact, key, 1, lockflag::none, asset, sizeof *asset);
}

// The message for a template read that failed, as its status says: not on
// file, or not readable.
const char* fa_template_unread() {
  // Reads the error code left by the last read, so it must be called straight after the failure,
  // before another table access can replace the code.
  return dbstatus::no_row(*Geterrcode()) ? "no_template" : "temp_read_failed";
}

// Whether the company keeps the templates' extension, where their approval
// and type are: 1 kept, 0 not (not switched on, or its table not on file),
// -1 its table could not be opened.
int fa_template_extension_kept() {
  if (FXActiveCount(fatemp_file) == 0) return 0;  // its one extension table
  if (FileHandle(fatempa_file, 0) >= 0) return 1;
  // Only a table that is not on file counts as not kept. With any other error the approval can't
  // be known, and the -1 makes the check refuse the template instead of passing it unapproved.
  return *Geterrcode() == dbstatus::missing ? 0 : -1;
}

// The check of a sales-invoice or order template; suffix "_op" for orders.
int fa_approved_template_check(int template_handle, int asset_handle, const std::string& reference,
                               const char* suffix, fatemp_rec* buffer, const char* template_no) {
  ScopedApp app("fa", "fa_integration");
  char number[16];
  fill_fixed_field(number, sizeof number, "%-8.8s", template_no);
  // Each refusal queues one message to be told after the transaction and yields 0, so a failing
  // check returns at its first reason. The suffix picks the order wording: "asset_disp" becomes
  // "asset_disp_op" for an order line.
  auto refuse = [&](const char* message, const char* asset) {
    tell_after_transaction_list((std::string(message) + suffix).c_str(), {reference, number, asset});
    return 0;
  };
  if (!fa_template_read(template_handle, number, buffer, 0)) return refuse(fa_template_unread(), "");
  // Without the extension a template has no approval nor type to check.
  const int kept = fa_template_extension_kept();
  if (kept < 0) return refuse("temp_read_failed", "");
  // The template is on file, and that is all that can be checked here: neither approval nor asset
  // is looked at.
  if (kept == 0) return 1;
  fatempa_xstruct extension{};
  FXSelect(fatemp_file, fatempa_file);
  char key[121];
  // At most 8 characters of the number are used and the result is padded to 10, so "T1" is looked
  // up as "T1" and eight blanks.
  fill_fixed_field(key, sizeof key, "%-10.8s", number);  // blank-padded over the stored key
  // Read again with its extension: a template that cannot be read now is
  // not one that passed.
  if (!readx(fatemp_file, template_handle, "D", 1, key, lockflag::none, buffer, &extension, 0, sizeof *buffer,
             sizeof extension))
    return refuse(fa_template_unread(), "");
  if (char_upper(extension.status[0]) != 'A') return refuse("temp_not_approved", "");
  // With no asset number on the template there is nothing to look up in the master, so an approved
  // template passes whatever its type.
  if (blank(buffer->asset_no, 14)) return 1;
  const std::string asset_no = field_text(buffer->asset_no);
  const char action = char_upper(extension.template_type[0]);
  famast_rec asset{};
  const int status = fa_check_asset(asset_handle, *buffer, &asset);
  // Only a creating template may name an asset that isn't on file. Type 'N' with a missing asset
  // passes, while 'D' or 'A' with the same number is refused, having nothing to dispose of or
  // adjust.
  if (dbstatus::no_row(status)) return action == 'N' ? 1 : refuse("asset_nonexists", asset_no.c_str());
  if (status < 0) return refuse("asset_read_failed", asset_no.c_str());
  // An 'N' template linked as a new asset needs its number free. With another link state the
  // existing asset is accepted, and the disposal test below doesn't apply to it either.
  if (buffer->link_state == fa_link::new_asset && action == 'N') return refuse("asset_exists", asset_no.c_str());
  if (action != 'N' && !blank(asset.disposal_date, 8)) return refuse("asset_disp", asset_no.c_str());
  return 1;
}

// Cuts or pads to 10 characters, the form in which the messages name an invoice or order.
std::string fa_reference(const char* text) {
  char reference[16];
  fill_fixed_field(reference, sizeof reference, "%-10.10s", text);
  return reference;
}

// The invoice rows of a sales batch or invoice in key order, from the key.
template <class Row, class Extension, class Visit>
bool fa_walk_invoices(int file, int extension_file, int handle, const char* key, Row* row, Extension* extension,
                      Visit visit) {
  char at[121];
  fill_fixed_field(at, sizeof at, "%s", key);
  // The selection is made again before each readx because the visitor may select too: the sales
  // and order visitors reach the template check, which selects fatempa_file.
  FXSelect(file, extension_file);
  bool found = readx(file, handle, "D", 1, at, lockflag::none, row, extension, 0, sizeof *row, sizeof *extension);
  for (;;) {
    // Reached with nothing found in two cases. After the first read, no row of exactly the key (as
    // with a batch key alone) leads to a step on to the next row. After a later read, only an
    // error other than no_row gets here, and it ends the walk with false.
    if (!found) {
      if (!dbstatus::no_row(*Geterrcode())) return false;
      FXSelect(file, extension_file);
      found = readx(file, handle, "N", 1, at, lockflag::none, row, extension, 0, sizeof *row, sizeof *extension);
      if (!found) return dbstatus::no_row(*Geterrcode());
    }
    // The visitor ends the walk by returning false, which still counts as a walk read properly.
    // False from the walk itself means a failed read, so callers must not take their result from
    // it.
    if (!visit()) return true;
    FXSelect(file, extension_file);
    found = readx(file, handle, "N", 1, at, lockflag::none, row, extension, 0, sizeof *row, sizeof *extension);
    if (!found && dbstatus::no_row(*Geterrcode())) return true;
  }
}

bool fa_sl_unposted(const slinv_rec& row) { return char_upper(row.flag_1080[0]) == 'N'; }

// The comparison runs on from the batch field: 6 characters cover the batch, 24 the whole invoice
// key. The row pointer must therefore point at the batch inside a complete row, not at a copy of
// that field.
bool fa_in_selection(const char* row, const char* key, int one_invoice) {
  return std::strncmp(row, key, one_invoice ? 24 : 6) == 0;
}

}  // namespace

int fa_sl_template_check(int template_handle, int asset_handle, const slinv_rec& invoice, fatemp_rec* buffer,
                         const char* template_no) {
  return fa_approved_template_check(template_handle, asset_handle, fa_reference(invoice.invoice), "", buffer,
                                    template_no);
}

int fa_order_template_check(int template_handle, int asset_handle, const opdet_rec& line, fatemp_rec* buffer,
                            const char* template_no) {
  // Line keys start at order_no and run to 14 characters; the reference keeps the first 10, so the
  // message names the order and not the line.
  return fa_approved_template_check(template_handle, asset_handle, fa_reference(line.order_no), "_op", buffer,
                                    template_no);
}

int fa_pl_template_check(int template_handle, int asset_handle, const plinv_rec& invoice, fatemp_rec* buffer,
                         const char* template_no) {
  ScopedApp app("fa", "fa_integration");
  const std::string reference = fa_reference(invoice.invoice);
  char number[16];
  fill_fixed_field(number, sizeof number, "%-8.8s", template_no);
  auto refuse = [&](const char* message, const char* asset) {
    tell_after_transaction_list(message, {reference, number, asset});
    return 0;
  };
  if (!fa_template_read(template_handle, number, buffer, 0)) return refuse(fa_template_unread(), "");
  // Unlike the sales and order check, this one reads no extension, so approval and type play no
  // part: the template's own status must be '0'.
  if (buffer->template_status[0] != '0') return refuse("temp_hist_err", "");
  if (blank(buffer->asset_no, 14)) return 1;
  const std::string asset_no = field_text(buffer->asset_no);
  famast_rec asset{};
  const int status = fa_check_asset(asset_handle, *buffer, &asset);
  // The link state decides which answer is right. For a new asset, a missing row passes and a row
  // found is refused below as "reserved_exists". For other states the asset must be on file and
  // without a disposal date.
  if (dbstatus::no_row(status))
    return buffer->link_state == fa_link::new_asset ? 1 : refuse("asset_nonexists", asset_no.c_str());
  if (status < 0) return refuse("asset_read_failed", asset_no.c_str());
  if (buffer->link_state == fa_link::new_asset) return refuse("reserved_exists", asset_no.c_str());
  if (!blank(asset.disposal_date, 8)) return refuse("asset_disp", asset_no.c_str());
  return 1;
}

int fa_sl_batch_check(int invoice_handle, const char* key, int one_invoice, const fa_context& context) {
  FaCheckTables tables(context, 1);
  if (!tables.open()) return 0;
  int result = 1;
  slinv_rec row{};
  slinv_xstruct extension{};
  const bool read = fa_walk_invoices(slinv_file, slinvfa_file, invoice_handle, key, &row, &extension, [&] {
    if (!fa_in_selection(row.batch, key, one_invoice)) return false;
    if (!fa_sl_unposted(row)) return true;
    for (const auto& number : extension.fa_template) {
      if (blank(number, sizeof number)) continue;
      fatemp_rec buffer{};
      if (!fa_sl_template_check(tables.templates, tables.master, row, &buffer, field_text(number).c_str())) {
        result = 0;
        // Leaves only this invoice's remaining templates. The visitor still returns true, so later
        // invoices are checked and the operator hears of one refused template for each of them.
        break;
      }
    }
    return true;
  });
  return read ? result : 0;
}

int fa_sl_batch_has_assets(int invoice_handle, const char* key, int one_invoice) {
  int found = 0;
  slinv_rec row{};
  slinv_xstruct extension{};
  const bool read = fa_walk_invoices(slinv_file, slinvfa_file, invoice_handle, key, &row, &extension, [&] {
    if (!fa_in_selection(row.batch, key, one_invoice)) return false;
    if (!fa_sl_unposted(row)) return true;
    for (const auto& number : extension.fa_template)
      if (!blank(number, sizeof number)) found = 1;
    // One template is enough for the answer, so the walk stops after the first unposted invoice
    // that has one.
    return found == 0;
  });
  // A batch that cannot be read is not taken as one without assets.
  return read ? found : 1;
}

int fa_order_invoice_check(const ophead_rec& header, const fa_context& context) {
  FaCheckTables tables(context, 1);
  if (!tables.open()) return 0;
  // A pass is -1 here, not 1 as in the batch checks, and 0 is the refusal. It also stands for an
  // order with no templates attached.
  int result = -1;
  opdet_rec line{};
  opdet_xstruct extension{};
  const int lines = FileHandle(opdet_file, 1);
  const bool read = fa_walk_invoices(opdet_file, opdetfa_file, lines, field_text(header.order_no, 10).c_str(), &line,
                                     &extension, [&] {
    if (std::strncmp(line.order_no, header.order_no, 10) != 0) return false;
    if (blank(extension.templates_attached, 1)) return true;
    char line_key[16];
    // Takes 14 characters from the start of order_no, past the 10 compared above, since the links
    // are kept by line and not by order.
    fill_fixed_field(line_key, sizeof line_key, "%.14s", line.order_no);
    char at[121];
    fill_fixed_field(at, sizeof at, "%s", line_key);
    opdettp_rec link{};
    // The line's links are placed by its key (a row of exactly that key is
    // its first link, none places the table before them), then read on.
    const int links = FileHandle(opdettp_file, 1);
    int status = HandleFileRead(opdettp_file, links, "D", 1, at, lockflag::none, &link, 0) ? 0 : *Geterrcode();
    if (dbstatus::no_row(status)) {
      // The key is filled again so that the step onward starts from the line's key, whatever the
      // failed read left in the buffer.
      fill_fixed_field(at, sizeof at, "%s", line_key);
      status = HandleFileRead(opdettp_file, links, "N", 1, at, lockflag::none, &link, 0) ? 0 : *Geterrcode();
    }
    for (; status >= 0 && std::strncmp(link.line_key, line_key, 14) == 0;
         status = HandleFileRead(opdettp_file, FileHandle(opdettp_file, 1), "N", 1, at, lockflag::none, &link, 0)
                      ? 0
                      : *Geterrcode()) {
      fatemp_rec buffer{};
      // The template number is taken by its width of 8, without relying on a terminator in the
      // link row.
      if (!fa_order_template_check(tables.templates, tables.master, line, &buffer,
                                   std::string(link.template_no, 8).c_str())) {
        result = 0;
        break;
      }
    }
    // No more rows is the normal end of the links. Another error means some templates went
    // unchecked, so the order is refused.
    if (status < 0 && !dbstatus::no_row(status)) result = 0;
    return true;
  });
  return read ? result : 0;
}

namespace {

// The purchase rows a batch or invoice check takes (and whether to go on).
struct PlSelection {
  int all_batches;
  const char* batch_key;
  int one_invoice;
  const char* invoice_key;
  // -1 stop, 0 skip, 1 take. Posting one invoice takes every invoice of
  // the batch selected for it, from the invoice's key on.
  int take(const plinv_rec& row) const {
    // The stop relies on key order: once the batch differs, no more of its rows follow. With
    // all_batches set nothing stops the selection, and the walk runs to the end of the file.
    if (!all_batches && std::strncmp(row.batch, batch_key, 6) != 0) return -1;
    if (char_upper(row.posted[0]) != 'N') return 0;
    // For all batches at once, the row's batch must be marked 'y' or 'Y'. For a single batch the
    // mark isn't asked for, as the caller named the batch by its key.
    if (!one_invoice && all_batches && char_lower(row.batch_selected) != 'y') return 0;
    // Rows marked for single-invoice posting are left out of a batch posting and taken by the next
    // test instead. An unposted row with invoice_selected 'y' and kind '2' gives 0 for a batch and
    // 1 for one invoice.
    if (!one_invoice && row.invoice_selected == 'y') return 0;
    if (one_invoice && !(row.invoice_selected == 'y' && (row.selection_kind == '2' || row.selection_kind == '3')))
      return 0;
    return 1;
  }
};

// The lines of a purchase row that create assets: true when every template
// passes (the first failure ends the row).
bool fa_pl_row_passes(const FaCheckTables& tables, const plinv_rec& row, const plinv_xstruct& extension) {
  for (int i = 0; i < plinv_slots; ++i) {
    // Only lines flagged 'c' are checked, the same flag on which fa_pl_invoice_post creates an
    // asset.
    if (char_lower(extension.fa_flag[i][0]) != 'c') continue;
    fatemp_rec buffer{};
    if (!fa_pl_template_check(tables.templates, tables.master, row, &buffer,
                              field_text(extension.fa_template[i]).c_str()))
      return false;
  }
  return true;
}

}  // namespace

int fa_pl_batch_check(int invoice_handle, int all_batches, const char* invoice_key, const char* batch_key,
                      int one_invoice, const fa_context& context) {
  FaCheckTables tables(context, 1);
  if (!tables.open()) return 0;
  const PlSelection selection{all_batches, batch_key, one_invoice, invoice_key};
  int result = 1;
  plinv_rec row{};
  plinv_xstruct extension{};
  const bool read = fa_walk_invoices(plinv_file, plpifax_file, invoice_handle, one_invoice ? invoice_key : batch_key,
                                     &row, &extension, [&] {
    const int take = selection.take(row);
    // Turns the selection's answer into the walk's: 0 returns true and goes on to the next row, -1
    // returns false and ends it.
    if (take <= 0) return take == 0;
    // A refused row doesn't end the walk, so later rows get their own messages. The result is
    // never set back to 1.
    if (!fa_pl_row_passes(tables, row, extension)) result = 0;
    return true;
  });
  return read ? result : 0;
}

int fa_pl_batch_has_assets(int invoice_handle, int all_batches, const char* invoice_key, const char* batch_key,
                           int one_invoice) {
  const PlSelection selection{all_batches, batch_key, one_invoice, invoice_key};
  int found = 0;
  plinv_rec row{};
  plinv_xstruct extension{};
  const bool read = fa_walk_invoices(plinv_file, plpifax_file, invoice_handle, one_invoice ? invoice_key : batch_key,
                                     &row, &extension, [&] {
    const int take = selection.take(row);
    if (take <= 0) return take == 0;
    for (const auto& flag : extension.fa_flag)
      if (char_lower(flag[0]) == 'y') found = 1;
    return found == 0;
  });
  // A failed walk answers 1, so an unreadable batch is treated as having assets.
  return read ? found : 1;
}

int fa_pl_invoice_check(int invoice_handle, const char* invoice_key, const fa_context& context) {
  ScopedApp app("fa", "fa_integration");
  // Opened without complaint, because the failure is told by the "fa_failure" message below.
  FaCheckTables tables(context, 0);
  if (!tables.open()) {
    tell_after_transaction_list("fa_failure");
    return 0;
  }
  char key[32];
  // Padded to the full 24 characters, since the visitor compares that many and a shorter key would
  // match no row.
  fill_fixed_field(key, sizeof key, "%-24.24s", invoice_key);
  int result = 1;
  plinv_rec row{};
  plinv_xstruct extension{};
  const bool read = fa_walk_invoices(plinv_file, plpifax_file, invoice_handle, key, &row, &extension, [&] {
    if (std::strncmp(row.batch, key, 24) != 0) return false;
    // Selection marks are not considered here, only the key and whether the row is still unposted.
    if (char_upper(row.posted[0]) != 'N') return true;
    if (!fa_pl_row_passes(tables, row, extension)) result = 0;
    return true;
  });
  if (!read) result = 0;
  // Told in addition to the message of each refused template, and the only one from this function
  // when the walk itself failed.
  if (!result) tell_after_transaction_list("fa_failure");
  return result;
}
