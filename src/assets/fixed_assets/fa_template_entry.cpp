// The fixed-asset template entry: preparing the template from the caller's
// request, the page loop, storing with F9 and handing the result back.
#include "src/assets/fixed_assets/fa_template_entry.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/fields.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/assets/fixed_assets/fa_asset_numbers.h"
#include "src/assets/fixed_assets/fa_depreciation_codes.h"
#include "src/assets/fixed_assets/fa_entry_header.h"
#include "src/assets/fixed_assets/fa_lookups.h"
#include "src/assets/fixed_assets/fa_template_log.h"
#include "src/assets/fixed_assets/fa_template_session.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/assets/fixed_assets/fa_template_numbers.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/assets/fixed_assets/fa_files.h"
#include "platform/screen/screen.h"

namespace {

// The entry's own instance of the template table: the row it revisits stays
// locked on it until the entry ends.
constexpr int kEntryInstance = 4;
// The instance the next template of a line is looked for on.
constexpr int kLinkInstance = 1;
// Key codes as the form loop compares them. Only kAbandon and kStore end its while condition, and
// the entry's result of 1 rests on kStore.
constexpr int kAbandon = 1;
constexpr int kLookUp = 2;
constexpr int kNextAsset = 4;
constexpr int kNextTemplate = 5;
constexpr int kOtherPage = 6;
constexpr int kStore = 9;

// The first and second pages alternate through kOtherPage. The disposal page stands alone and
// serves templates of type D under DA0476.
enum class page { first = 1, second = 2, disposal = 3 };

const char* form_of(page p) {
  switch (p) {
    case page::second: return "fa_fat2";
    case page::disposal: return "fa_disposal";
    default: return "fa_fat1";
  }
}

// Clears the whole field before copying, so no tail of a longer earlier value remains in the row.
void put_text(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  copy_text(field, size, text);
}

// Copies at most width characters and leaves room for the terminator: width 10 into a field of 4
// bytes copies 3. The precision also bounds the reading, so the source needs no terminator within
// width. The source must not lie inside the target, which is cleared first.
template <std::size_t N>
void copy_field(char (&to)[N], const char* from, std::size_t width) {
  std::memset(to, 0, N);
  std::snprintf(to, N, "%.*s", static_cast<int>(width < N ? width : N - 1), from);
}

// The key buffer must hold 121 bytes. Eight characters of the number are used and padded to ten:
// "T00012" is followed by four blanks.
void template_key(const char* number, char* key) { std::snprintf(key, 121, "%-10.8s", number); }

// The template read with lock. Another user's hold is waited for: with
// "template_locked" at a terminal, up to the run's bound when the keys come
// from a script (then false, the status -8).
bool read_existing(fa_entry_session* s, const char* number) {
  char key[121];
  template_key(number, key);
  // Created once, outside the loop, so that its bound covers all the attempts together.
  LockWait wait(std::string("template ") + key);
  for (;;) {
    // With DA0476 the row and its extension are read as a pair, and FXSelect has to name the two
    // tables just before the read.
    const int read = UsingDA0476()
                         ? (FXSelect(fatemp_file, fatempa_file),
                            FileReadx(fatemp_file, kEntryInstance, -1, "D", 1, key, lockflag::lock, &s->row, &s->ext,
                                      0, 0, sizeof s->ext))
                         : FileRead(fatemp_file, kEntryInstance, "D", 1, key, lockflag::lock, &s->row, 0);
    if (read) return true;
    // A failure other than a lock ends the loop at once; the status is left for
    // fa_template_prepare, which picks the message from it.
    if (*Geterrcode() != dbstatus::locked) return false;
    // Without an operator to press a key, the bounded wait decides. When it runs out the status is
    // set to locked again, because the caller chooses its message by it.
    if (!run_attended()) {
      if (wait.again()) continue;
      *Geterrcode() = dbstatus::locked;
      return false;
    }
    fpopmsg("template_locked", number, 0);
  }
}

void defaults_from_request(fa_entry_session* s) {
  const fa_entry_request& r = *s->request;
  copy_field(s->row.description, r.description, 20);
  copy_field(s->row.alpha, r.alpha, 8);
  copy_field(s->row.nlpost_yes_no, r.nlpost_yes_no, 1);
  copy_field(s->row.nlcat, r.nlcat, 4);
  copy_field(s->row.code, r.code, 3);
  for (int i = 0; i < fa_analysis_codes; ++i) copy_field(s->row.anal[i], r.anal[i], 10);
  for (int i = 0; i < fa_memo_lines; ++i) copy_field(s->row.memo[i], r.memo[i], 38);
  s->row.rval = r.rval;
  s->row.insure = r.insure;
}

// Defaults for a template whose order line brings none: posting from the form's initial value, or
// "Y" when that is empty, category and depreciation code from the loaded context, and no residual
// or insured amounts.
void settings_defaults(fa_entry_session* s) {
  const fa_entry_run& run = fa_entry_run_state();
  put_text(s->row.nlpost_yes_no, sizeof s->row.nlpost_yes_no, *run.nlpost_default ? run.nlpost_default : "Y");
  s->row.rval = s->row.insure = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%-4.4s", s->context.nl_category);
  put_text(s->row.nlcat, sizeof s->row.nlcat, text);
  std::snprintf(text, sizeof text, "%-3.3s", s->context.dep_category);
  put_text(s->row.code, sizeof s->row.code, text);
}

// "S/L Inv: ", "P/L Inv: " or "P/O Inv: " and the invoice number.
void invoice_description(fa_entry_session* s, const char* label) {
  // The label takes nine characters and the invoice ten, so the nineteen fit the twenty copied:
  // "INV001" gives "S/L Inv: INV001" and four blanks.
  char text[40];
  std::snprintf(text, sizeof text, "%s%-10.10s", label, s->request->invoice_no);
  copy_field(s->row.description, text, 20);
}

// With purchase-order invoices integrated, the purchase order of the request
// gives the asset number (its transaction code C) and short name (code B);
// the purchase order, account, invoice and date become analysis codes 1 to 4.
void purchase_order_values(fa_entry_session* s) {
  const fa_entry_request& r = *s->request;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", r.po_number);
  pohead_rec order{};
  if (FileRead(pohead_file, 1, "D", 1, key, lockflag::none, &order, 0)) {
    char asset_no[16];
    // At most nine characters of the code are used, then blanks up to the fourteen of an asset
    // number; the last five positions are therefore blank.
    std::snprintf(asset_no, sizeof asset_no, "%-14.9s", order.tran_codes[2]);
    put_text(s->row.asset_no, sizeof s->row.asset_no, asset_no);
    copy_field(s->row.alpha, order.tran_codes[1], 9);
  } else if (!dbstatus::no_row(*Geterrcode())) {
    // An order that does not exist passes without a message, and another read failure is only
    // reported. In both cases the analysis codes below are still filled from the request.
    fpopmsg("po_read_err", field_text(r.po_number, 10).c_str(), 0);
  }
  copy_field(s->row.anal[0], r.po_number, 10);
  copy_field(s->row.anal[1], r.account, 8);
  copy_field(s->row.anal[2], r.invoice_no, 10);
  copy_field(s->row.anal[3], r.tran_date, 8);
}

// Fills a new template in the cleared row. The type is settled first because later choices depend
// on it, then the number is taken, and then the source of the request decides description, short
// name and order reference. False is returned only when no number could be taken.
bool prepare_new(fa_entry_session* s) {
  fa_entry_request& r = *s->request;
  fa_entry_run& run = fa_entry_run_state();
  if (UsingDA0476()) {
    // A request of another source takes the type remembered for such
    // requests (fa_template_type_remember), whatever it carries itself.
    if (r.source[0] != '9') copy_field(r.template_type, run.remembered_type, 1);
    copy_field(s->ext.template_type, r.template_type, 1);
  }
  char number[fa_template_no_length + 1] = {};
  // The counter moves on here, before the pages run; abandoning the entry does not put the number
  // back.
  if (!next_fa_template_number(number, sizeof number)) return false;
  char key[121];
  template_key(number, key);
  // The field takes the blank-padded form made by template_key, so the stored number agrees with
  // the keys built later to find it.
  std::memcpy(s->row.template_no, key, sizeof s->row.template_no);
  // The line's own defaults count only for a capital template. An order line of type A or D falls
  // back to settings_defaults even when defaults were given. The extension's type must be set
  // before this test, as fa_template_type reads it.
  const bool order_defaults = r.source[0] == '9' && r.defaults_given == -1 && fa_template_type(*s) == 'N';
  const char source = r.source[0];
  if (UsingDA0476() && source == '8') {
    invoice_description(s, "S/L Inv: ");
    slcust_rec customer{};
    fa_customer_read(r.account, &customer, s->context);
    copy_field(s->row.alpha, customer.alpha, 8);
  } else if ((UsingDA0476() && source == '1') || (source == '3' && UsingDA0617())) {
    invoice_description(s, source == '1' ? "P/L Inv: " : "P/O Inv: ");
    plsupp_rec supplier{};
    fa_supplier_read(r.account, &supplier, s->context);
    copy_field(s->row.alpha, supplier.alpha, 8);
  } else if (source == '9') {
    copy_field(s->row.order_no, r.invoice_no, 10);
    copy_field(s->row.lineno, r.line_no, 4);
    if (order_defaults) defaults_from_request(s);
  } else {
    put_text(s->row.description, sizeof s->row.description, "                    ");
    put_text(s->row.alpha, sizeof s->row.alpha, "        ");
  }
  if (!order_defaults) settings_defaults(s);
  put_text(s->row.asset_no, sizeof s->row.asset_no, "              ");
  // With DA0476 the type decides where the line value goes. A value of 1500 on type D becomes
  // proceeds of 1500 and leaves cap at 0; on type N it becomes cap; on type A cap is 0. Without
  // DA0476 it is cap in every case, and the transaction date is taken too.
  if (UsingDA0476()) {
    const char type = fa_template_type(*s);
    if (type == 'D') s->ext.proceeds = r.value;
    if (type == 'N') s->row.cap = r.value;
    if (type == 'A') s->row.cap = 0;
  } else {
    s->row.cap = r.value;
    copy_field(s->row.tdat, r.tran_date, 8);
  }
  s->row.wdv = order_defaults ? r.wdv : r.value;
  // Runs last, so the purchase order's asset number, short name and first four analysis codes
  // replace what was set above, including the blank asset number.
  if (UsingDA0617() && SysKeyYes("FA_INSTAL", "10") && SysKeyYes("FAIPOINV", "10")) purchase_order_values(s);
  return true;
}

// 1 when the pages may run.
int fa_template_prepare(fa_entry_session* s, const char* number) {
  // The form loop calls this again for the next template of a line, so the flags, context, row and
  // extension are set afresh here. The request and the run state carry over.
  s->existed = false;
  s->asset_values_loaded = false;
  s->asset_browse_pending = true;
  if (!load_fa_settings(&s->context)) return 0;
  fa_entry_header(s->context);
  s->row = fatemp_rec{};
  s->ext = fatempa_xstruct{};
  fa_entry_run& run = fa_entry_run_state();
  // Only ever switched on here: a later request without offer_cap does not take the offer back.
  if (s->request->offer_cap == 1) run.cap_offered = true;
  // The form is opened for its initial value once per run. The flag is set even when the form
  // cannot be opened, so the attempt is not repeated for each template.
  if (!run.nlpost_default_read) {
    if (openform("fa_fat1")) {
      getinitval("fa_fat1", "nlpost_yes_no", run.nlpost_default, sizeof run.nlpost_default);
      closform("fa_fat1");
    }
    run.nlpost_default_read = true;
  }
  // A number means a revisit, which must find its template; a blank one leads to prepare_new.
  if (!blank(number, fa_template_no_length)) {
    if (!read_existing(s, number)) {
      const int status = *Geterrcode();
      // Reached only on an unattended run: at a terminal read_existing repeats until the status is
      // no longer locked.
      if (status == dbstatus::locked) fpopmsg("template_locked", number, 0);
      else if (dbstatus::no_row(status)) fpopmsg("temp_find_err", number, 0);
      else fpopmsg("read_err_temp", 0);
      return 0;
    }
    s->existed = true;
    s->next_template_offered = UsingDA0476() && s->request->source[0] == 'a';
    // The stored type wins over the one requested, and the caller finds it in the request
    // afterwards.
    if (UsingDA0476()) copy_field(s->request->template_type, s->ext.template_type, 1);
    // An empty depreciation period is filled from the depreciation code, except when DA0476 is on
    // and dates are automatic.
    if (blank(s->row.tper, sizeof s->row.tper) && !(UsingDA0476() && run.automatic_dates))
      fa_first_dep_period(s->row.code, s->row.tper, s->context);
    return 1;
  }
  return prepare_new(s) ? 1 : 0;
}

// Asks for F9 to store; 1 when the template was written.
int fa_template_save(fa_entry_session* s, const char* form) {
  putfield(form, "fkeys", fmsg("F1_F9", 0), 0);
  // The add-on message goes first; the reserve message needs an asset number and, with DA0476, a
  // template of type N.
  if (s->row.link_state == fa_link::add_on)
    putfield(form, "message", fmsg("asset_addon", 0), 0);
  else if (!blank(s->row.asset_no, sizeof s->row.asset_no) && (!UsingDA0476() || fa_template_type(*s) == 'N'))
    putfield(form, "message", fmsg("asset_reserve", 0), 0);
  allowkey(kAbandon, kStore, 0);
  const int key = getkey(1);
  putfield(form, "message", "", 0);
  // F1 here only declines the storing. The loop turns the 0 into key 0 and shows the page again,
  // so the entry is not abandoned.
  if (key != kStore) return 0;
  char key_text[121];
  template_key(s->row.template_no, key_text);
  // An existing template keeps its origin fields such as customer, reference and template status,
  // and its order line already has a link. Only the row, with its extension under DA0476, is
  // rewritten through the instance that holds its lock.
  if (s->existed) {
    const int rewritten =
        UsingDA0476() ? (FXSelect(fatemp_file, fatempa_file),
                         FileRewritex(fatemp_file, kEntryInstance, -1, &s->row, &s->ext, key_text, 0, sizeof s->ext))
                      : FileRewrite(fatemp_file, kEntryInstance, &s->row);
    if (!rewritten) {
      fpopmsg("temp_write_err", fa_template_number_text(s->row).c_str(), 0);
      return 0;
    }
    fa_template_log(fa_template_number_text(s->row).c_str(), true);
    return 1;
  }
  const fa_entry_request& r = *s->request;
  // For an order line prepare_new has already set order and line number, so just the extension's
  // line key is added: order "SO123" and line "7" give "SO123     7   ", ten characters plus four.
  // Other sources get both numbers here.
  if (r.source[0] == '9') {
    std::snprintf(s->ext.line_key, sizeof s->ext.line_key, "%-10.10s%-4.4s", r.invoice_no, r.line_no);
  } else {
    copy_field(s->row.lineno, r.line_no, 6);
    copy_field(s->row.order_no, r.invoice_no, 10);
  }
  copy_field(s->row.customer, r.account, 8);
  copy_field(s->row.status, r.source, 1);
  copy_field(s->row.reference, r.po_number, 10);
  // A new template starts unused; the history look-up offers only those starting with '1'.
  put_text(s->row.template_status, sizeof s->row.template_status, "0");
  // The template, its extension and, for an order line, the line's link
  // to it stand or fall together.
  TransactionScope rows;
  int written;
  if (UsingDA0476()) {
    const char source = r.source[0];
    put_text(s->ext.module, sizeof s->ext.module, source == '9' ? "op" : source == '8' ? "sl" : source == '1' ? "pl" : "");
    char status[32] = {};
    SysKeyCopy("FATPSTATUS", status);
    copy_field(s->ext.status, status, 1);
    FXSelect(fatemp_file, fatempa_file);
    written = FileWritex(fatemp_file, kEntryInstance, -1, &s->row, &s->ext, 0, 0, sizeof s->ext);
  } else {
    written = FileWrite(fatemp_file, kEntryInstance, &s->row, 0);
  }
  // The link is tried only once the template is written, and its outcome replaces written, so a
  // failure of either row prevents the commit.
  if (written && r.source[0] == '9') {
    char line_key[fa_line_key_length + 1];
    std::snprintf(line_key, sizeof line_key, "%-10.10s%-4.4s", r.invoice_no, r.line_no);
    char number[fa_template_no_length + 1];
    std::snprintf(number, sizeof number, "%.8s", s->row.template_no);
    written = fa_link_write(line_key, number);
  }
  if (!written || !rows.commit()) {
    // Reached by a failed write as well as a failed commit. existed stays false, so another F9
    // tries the complete insertion again under the same number.
    rows.fail("a fixed-asset template was left half written");
    fpopmsg("temp_write_err", fa_template_number_text(s->row).c_str(), 0);
    return 0;
  }
  // Logged after the commit, so that the log names no template whose rows were withdrawn.
  fa_template_log(fa_template_number_text(s->row).c_str(), false);
  s->existed = true;
  return 1;
}

// F2 on the current field: the category or depreciation-code look-up, or
// on the asset number the asset look-up (with DA0476 the menu whose chosen
// asset gives the template its values).
void look_up(fa_entry_session* s) {
  // The loop remembers which field the cursor was on. Fields are recognised by name through
  // getfieldno, and on others than these three F2 does nothing.
  const int field = s->current_field;
  if (field <= 0) return;
  if (field == getfieldno("nlcat", 0)) {
    fa_nlcat_browse(s->row.nlcat, sizeof s->row.nlcat);
  } else if (field == getfieldno("code", 0)) {
    fa_depcode_browse(s->row.code, sizeof s->row.code);
  } else if (field == getfieldno("key", 0)) {
    if (UsingDA0476())
      fa_asset_pick_defaults(s);
    else
      fa_asset_browse_number(s->row.asset_no, sizeof s->row.asset_no);
  }
}

// The number of the template after the current one among the links of the
// request's line (opdettp.m, read on an instance apart from the line entry's
// own walk); false when the current one is the last.
bool next_template_of_line(const fa_entry_session& s, char* number) {
  char line_key[fa_line_key_length + 1];
  std::snprintf(line_key, sizeof line_key, "%-10.10s%-4.4s", s.request->invoice_no, s.request->line_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s%-8.8s", line_key, s.row.template_no);
  opdettp_rec link{};
  // Positions on the current link, or on the following one if the current link is gone; the step
  // with "N" is made only in the first case. With links T00005, T00008 and T00011, starting from
  // T00008 reads that link and then steps to T00011.
  if (!FileReadFrom(opdettp_file, kLinkInstance, 1, key, &link)) return false;
  if (std::strncmp(link.template_no, s.row.template_no, fa_template_no_length) == 0 &&
      std::strncmp(link.line_key, line_key, fa_line_key_length) == 0 &&
      !FileRead(opdettp_file, kLinkInstance, "N", 1, key, lockflag::none, &link, 0))
    return false;
  // The table runs on into the links of other lines, so a row with a different line key means
  // there is no further template.
  if (std::strncmp(link.line_key, line_key, fa_line_key_length) != 0) return false;
  std::snprintf(number, fa_template_no_length + 1, "%.8s", link.template_no);
  return true;
}

// Runs the pages; the last got-key (9 stored, 1 abandoned).
int fa_template_form_loop(fa_entry_session* s) {
  page current = UsingDA0476() && fa_template_type(*s) == 'D' ? page::disposal : page::first;
  openform(form_of(current));
  s->current_field = 0;
  int key = 0;
  // Key 0 stands for showing the page again; each handled key that should not end the entry is set
  // back to it.
  while (key != kAbandon && key != kStore) {
    const char* form = form_of(current);
    if (current == page::first) fa_fat1_show(s);
    else if (current == page::second) fa_fat2_show(s);
    else fa_disposal_show(s);
    key = *Getgotkey();
    s->current_field = *Getfieldnum();
    if (key == kNextAsset && s->current_field == getfieldno("key", 0) && current != page::second) {
      char number[12] = {};
      // With DA0476 the number comes from fa_asset_number_next unless the source is '1'; otherwise
      // from fa_asset_number_peek. When the call fails, the asset number on the page stays.
      const bool take = UsingDA0476() && s->request->source[0] != '1';
      if (take ? fa_asset_number_next(number, sizeof number, s->row) : fa_asset_number_peek(number, sizeof number))
        std::snprintf(s->row.asset_no, sizeof s->row.asset_no, "%-14.14s", number);
      key = 0;
    } else if (key == kNextTemplate && s->next_template_offered) {
      // The last template of the line has none after it: the operator stays.
      char number[fa_template_no_length + 1] = {};
      if (!next_template_of_line(*s, number)) {
        bell();
      } else {
        // The next number is already known at this point, which matters because
        // fa_template_prepare clears the row it was worked out from. The old lock is given up
        // before the next template is read, and changes on the page that were not stored are
        // dropped.
        FileUnlock(fatemp_file, kEntryInstance);
        closform(form);
        if (!fa_template_prepare(s, number)) return kAbandon;
        // The next template may be of another type than the last, so the page is chosen anew.
        current = UsingDA0476() && fa_template_type(*s) == 'D' ? page::disposal : page::first;
        s->current_field = 0;
        openform(form_of(current));
      }
      key = 0;
    } else if (key == kOtherPage && current != page::disposal) {
      // The first page must pass its check before it is left. Otherwise the failing field becomes
      // the current one and the same page is shown again. Going back from the second page needs no
      // check.
      if (current == page::first && (s->current_field = fa_fat1_check(s)) != 0) {
        key = 0;
        continue;
      }
      closform(form);
      current = current == page::first ? page::second : page::first;
      s->current_field = 0;
      openform(form_of(current));
      key = 0;
    } else if (key == kStore) {
      // The second page needs no check of its own here: it can only be reached after fa_fat1_check
      // has passed.
      const int field = current == page::first      ? fa_fat1_check(s)
                        : current == page::disposal ? fa_disposal_check(s)
                                                    : 0;
      if (field) {
        s->current_field = field;
        key = 0;
      } else if (!fa_template_save(s, form)) {
        key = 0;
      }
    } else if (key == kLookUp) {
      look_up(s);
      key = 0;
    } else if (key != kAbandon) {
      key = 0;  // other keys show the page again
    }
  }
  closform(form_of(current));
  return key;
}

// Runs after a store and after an abandon alike. A capital template with cap 1200 returns 1200 as
// the request's value, a disposal returns its proceeds, and type A leaves the value as it came.
// The template's lock is released at the end.
void fa_entry_finish(fa_entry_session* s, char* template_no) {
  std::snprintf(template_no, fa_template_no_length + 1, "%-8.8s", s->row.template_no);
  // The request's category is exactly four bytes, so it is filled with blanks and has no room for
  // a terminator.
  fill_fixed_field(s->request->nlcat, sizeof s->request->nlcat, "%-4.4s", s->row.nlcat);
  const char type = fa_template_type(*s);
  if (type == 'N') s->request->value = s->row.cap;
  if (type == 'D') s->request->value = s->ext.proceeds;
  FileUnlock(fatemp_file, kEntryInstance);
}

}  // namespace

// One state for the whole run, shared by successive entries: the remembered type, the posting
// default and the capital offer outlive a single template.
fa_entry_run& fa_entry_run_state() {
  static fa_entry_run run;
  return run;
}

void fa_template_type_remember(char* text) {
  // Bound as a reference to the array so that sizeof below gives 2, the space the caller must
  // provide, and not the size of a pointer.
  char (&remembered)[2] = fa_entry_run_state().remembered_type;
  if (text[0] != '\0')
    copy_field(remembered, text, 1);
  else
    std::snprintf(text, sizeof remembered, "%s", remembered);
}

// Without DA0476 every template is a capital one. Otherwise case is ignored and whatever is
// neither A nor D counts as N: 'd' gives 'D', a blank gives 'N'. The cast keeps toupper within its
// permitted range for negative characters.
char fa_template_type(const fa_entry_session& s) {
  if (!UsingDA0476()) return 'N';
  const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(s.ext.template_type[0])));
  return type == 'A' || type == 'D' ? type : 'N';
}

int fa_template_entry(char* template_no, fa_entry_request* request) {
  if (!UsingDA0237() && !UsingDA0476() && !UsingDA0617()) return 0;
  ScopedApp app("fa", "fa_integration");
  // Set before the preparation, which consults it when deciding whether to fill an empty
  // depreciation period.
  if (UsingDA0476()) fa_entry_run_state().automatic_dates = request->automatic_dates == -1;
  fa_entry_session s;
  s.request = request;
  *Getgotkey() = 0;
  if (!fa_template_prepare(&s, template_no)) {
    // fa_entry_finish is skipped on this path, so the lock is released here and template_no stays
    // as the caller gave it.
    FileUnlock(fatemp_file, kEntryInstance);
    return 0;
  }
  const int key = fa_template_form_loop(&s);
  fa_entry_finish(&s, template_no);
  return key == kStore ? 1 : 0;
}
