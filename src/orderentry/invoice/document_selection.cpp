// The number prompt of invoice entry and the document it chooses.
#include "src/orderentry/invoice/document_selection.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/charges/engine_memory.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/cyclor/oi/oi_status_filter.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/browses/order_browse.h"
#include "src/orderlines/order_numbering.h"
#include "src/orderlines/order_status_text.h"
#include "src/orderlines/row_status.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/stock/warehouse_branches.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/orderentry/row_walk.h"

namespace {

// Names this code to WRecordSourceLocation just before the number prompt is entered.
constexpr const char* document_selection_source = "invoice_entry";

bool credit(unsigned mode) { return mode & order_mode::credit_note; }
bool reclaim(unsigned mode) { return mode & order_mode::returned_goods; }

// Reclaim is tested before credit here and in the other choices by mode, because a reclaim carries
// the credit-note bit as well: normalise_document_number reaches its "CR" prefix only when both
// bits are set.
const char* prompt_text(unsigned mode) {
  return reclaim(mode) ? "credit_reclaim_num" : credit(mode) ? "cr_note_number" : "invoice_number";
}

// Without DA0744 the order's lines are not looked at and no document is restricted. The search
// passes over a restricted document silently, while a number that was entered is refused with a
// message.
bool document_selection_restricted(const char* number) {
  return UsingProject("DA0744") && OrderHasRestrictedLine(number, "OP") == 0;
}

// Whether the blank-number search offers the header in the mode: status
// "7" up to before "Q", of the mode's kind of document.
bool searchable(unsigned mode, const ophead_rec& header) {
  // The range is wider than what can be amended: a "9" or a "C" is offered too, and status_refusal
  // decides on it once it is read. A status of "6" or of "Q" is passed over.
  const char status = header.status[0];
  if (status < '7' || status >= 'Q') return false;
  const bool cn = std::strncmp(header.order_no, "CN", 2) == 0;
  const bool cr = std::strncmp(header.order_no, "CR", 2) == 0;
  if (reclaim(mode)) return cr;
  if (credit(mode)) return cn;
  return !cn;
}

// The next document after the search position; false (and the position
// back at its start) when none is left.
bool next_document(invoice_entry_run* run, char (&number)[11]) {
  // Walks the headers from run->search_from and stops at the first one that is searchable and not
  // restricted. A false answer sends select_document back to its prompt, whether the walk ended or
  // failed.
  const int handle = invoice_header_handle();
  oi_set_status_filter(run->mode, handle);
  char key[121];
  std::snprintf(key, sizeof key, "%s", run->search_from);
  if (!walk_placed(handle, key)) {
    oi_system_error(*Geterrcode());
    return false;
  }
  ophead_rec header{};
  bool found = false;
  int status;
  while ((status = ARead(handle, readmode::next, key, 1, lockflag::none, &header, sizeof header)) >= 0) {
    if (!searchable(run->mode, header) || document_selection_restricted(header.order_no)) continue;
    found = true;
    break;
  }
  // The filter belongs to this walk alone, so it is taken off before the outcome is looked at; the
  // end of the documents, a failed read and a find all pass here.
  oi_clear_status_filter(run->mode, handle);
  // A header that cannot be read is no end of the documents: the search
  // stays where it was.
  if (!found && read_failed(status)) {
    oi_system_error(status);
    return false;
  }
  // At the end of the documents the position goes back to the start for the mode, so the next
  // blank number begins the round again.
  if (!found) {
    std::snprintf(run->search_from, sizeof run->search_from, "%s", invoice_search_start(run->mode));
    return false;
  }
  // The position keeps the whole stored number, while the prompt gets it without the two letters
  // of a credit note or reclaim. "CN00012345" leaves search_from as it is and number "00012345";
  // normalise_document_number puts the "CN" back before the read.
  std::snprintf(run->search_from, sizeof run->search_from, "%.10s", header.order_no);
  std::snprintf(number, sizeof number, "%.10s", credit(run->mode) ? header.order_no + 2 : header.order_no);
  return true;
}

// The prompt's default: the series prefix for invoices and reclaims, for
// credit notes only when the prefix follows the number.
void default_number(const invoice_entry_run& run, char (&number)[11]) {
  const bool with_prefix = !credit(run.mode) || reclaim(run.mode) || run.settings.prefix_after;
  std::snprintf(number, sizeof number, "%s", with_prefix ? run.settings.prefix : "");
}

// The one condition for F7: the key text, the enabled keys and the flags in prompt_demand_flags
// all ask it, so the prompt cannot name a key that is turned off.
bool f7_offered(const invoice_entry_run& run) {
  return credit(run.mode) && !reclaim(run.mode) && run.settings.cn_demand != "OFF";
}

void offer_keys(const invoice_entry_run& run) {
  if (reclaim(run.mode)) {
    fkeys(fmsg("cr_list_1", 0), 0);
  } else if (!credit(run.mode)) {
    fkeys(fmsg("list_1", 0), 0);
  } else if (f7_offered(run)) {
    fkeys(join_msgs("list_178", "list_18", nullptr), 0);
  } else {
    fkeys(fmsg("list_18", 0), 0);
  }
  // Must follow the same cases as the texts above. The list is pairs of a key and 1, ended by the
  // 0.
  if (f7_offered(run))
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f6, 1, fkey::f7, 1, fkey::accept, 1, 0);
  else
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f6, 1, fkey::accept, 1, 0);
}

// The flags of demand a prompt key leaves for a new credit note.
void prompt_demand_flags(const invoice_entry_run& run, invoice_document* document) {
  // When F7 is offered no branch applies and the flags stay as the fresh document has them;
  // take_new_number then sets them by the key pressed, and select_document sets them from the key
  // of a credit note already on file.
  if (reclaim(run.mode)) {
    document->ask_demand = document->update_demand = false;
  } else if (!credit(run.mode)) {
    document->ask_demand = document->update_demand = true;
  } else if (!f7_offered(run)) {
    document->ask_demand = document->update_demand = false;
  }
}

// A new number of the series by F6 or F7; false when the series refused.
bool take_new_number(const invoice_entry_run& run, int key, char (&number)[11], invoice_document* document) {
  // default_number has put the prefix in the field when it follows the number. For F7 it is
  // removed, so that the series is asked with an empty text.
  if (key == fkey::f7 && run.settings.prefix_after) number[0] = '\0';
  const int type = reclaim(run.mode) ? tran_type::credit_reclaim
                   : credit(run.mode) ? tran_type::credit_note
                                      : tran_type::invoice;
  // The series works on a wider copy, and at most 10 characters of its answer are taken. When it
  // refuses, the copy is dropped and the caller asks for a number again.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s", number);
  if (GetTranNo(invoice_header_handle(), type, buffer) != 0) return false;
  std::snprintf(number, sizeof number, "%.10s", buffer);
  if (credit(run.mode) && !reclaim(run.mode)) {
    if (key == fkey::f7) {
      // Padding to exactly 8 characters gives the mark a fixed place. With "1234" from the series
      // and a demand setting starting with "D", number becomes "1234   D" and the key "CN1234
      // D", whose tenth character credit_note_updates_demand tests later. An 8-character number
      // loses its last character to the mark.
      std::snprintf(number, sizeof number, "%-8.8s", buffer);
      number[7] = run.settings.cn_demand[0];
      document->update_demand = true;
      document->ask_demand = false;
    } else {
      document->update_demand = document->ask_demand = false;
    }
  }
  return true;
}

// The automatic-document bits of a found document, from its links; an
// automatic credit note is not offered for consolidation.
void automatic_bits(invoice_entry_run* run, invoice_document* document) {
  // Both bits are cleared first, so a new document, which has no links yet, leaves with neither.
  // Turning consolidation off changes the run's settings, not the document's; select_document
  // reads the switch again before each call, so the change does not reach the next document.
  document->mode &= ~(order_mode::credits_invoice | order_mode::names_document);
  if (!document->existing) return;
  const bool cn = credit(document->mode);
  if (cn && !blank(document->extension.acn_from_order, sizeof document->extension.acn_from_order)) {
    document->mode |= order_mode::credits_invoice;
    run->settings.consolidation = false;
  }
  if (!cn && !blank(document->extension.from_acn, sizeof document->extension.from_acn))
    document->mode |= order_mode::names_document;
}

// A new document's header and legal-paper row: dates today, the customer,
// the short name (under the financial calendar, which asks for it), ship
// site and warehouse from the form's initial values.
void start_new_header(const invoice_entry_run& run, invoice_document* document) {
  // The system date is refreshed first because all five header dates below are copied from it.
  // document->key must already hold the padded number, which goes into both the header and the
  // legal-paper row.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  ophead_rec& header = document->header;
  header = ophead_new();
  document->extension = ophead_xstruct{};
  std::snprintf(header.order_no, sizeof header.order_no, "%s", document->key);
  document->header_lp = opheadl_rec{};
  document->default_text_copied = false;
  std::snprintf(document->header_lp.order_no, sizeof document->header_lp.order_no, "%s", document->key);
  for (char* date : {header.date_entered, header.date_required, header.date_received, header.date_despatched,
                     header.price_date})
    std::snprintf(date, 10, "%s", Getsysdate());
  // Only credit notes and reclaims get a ship flag here; an invoice keeps the one ophead_new gave
  // it.
  if (credit(run.mode)) set_row_text(header.ship_flag, LegalPaperMode() ? "Y" : "N");
  getinitval("main", "customer_number", header.customer, sizeof header.customer);
  if (run.settings.intphase) getinitval("main", "short_name", header.short_name, sizeof header.short_name);
  getinitval("main", "ship_site", header.ship_site, sizeof header.ship_site);
  if (run.settings.warehouse_prompt) getinitval("main", "warehouse", header.warehouse, sizeof header.warehouse);
  // No line has been counted for a new document; for one on file show_existing stores the total of
  // its lines here instead.
  document->counted_value = 0;
}

// The customer's document shown with its lines, totals and status.
void show_existing(const invoice_entry_run& run, invoice_document* document) {
  // Needs form "main" open and the header read. The order inside matters: the customer read sets
  // the currency that the totals and rows are worked out in, and the line form must be open before
  // its rows are measured and filled.
  show_document_header(run, *document);
  // The account and status are kept as they were read, apart from the header, whose own fields can
  // change during the entry.
  std::snprintf(document->shown_customer, sizeof document->shown_customer, "%.10s", document->header.customer);
  std::snprintf(document->read_customer, sizeof document->read_customer, "%.10s", document->header.customer);
  std::snprintf(document->read_customer_stat, sizeof document->read_customer_stat, "%.10s",
                document->header.customer_stat);
  // The bit comes from automatic_bits, so this shows only under the features for which
  // select_document calls it. The credited invoice appears by its invoice number, or by its order
  // number when its header cannot be read.
  if (document->mode & order_mode::credits_invoice) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", document->extension.acn_from_order);
    ophead_rec invoice{};
    const bool read = FileRead(ophead_file, 3, "D", 1, key, 0, &invoice, 0) != 0;
    putfield("main", "acn_inv_prompt", fmsg("acn_inv_prompt", 0), "acn_inv_no",
             read ? field_text(invoice.invoice_no, sizeof invoice.invoice_no).c_str()
                  : field_text(document->extension.acn_from_order, 10).c_str(),
             0);
  }
  // The answer is not needed here: for a customer not on file the buffers are left empty and the
  // currency is set from an empty code, and the document is still shown.
  read_document_customer(document, document->header.customer);
  openform(oi_line_form());
  int lines = 0, open = 0, back = 0, page = 0, pages = 0;
  double value = 0;
  oi_reset_totals(document->mode, &document->header, &document->totals, &document->currency, document->key,
                  FileHandle(opdet_file, 1), &lines, &open, &back, &page, &pages, 0, 0, &value,
                  &document->header_lp, &document->extension, 0);
  document->counted_value = value;
  show_order_status("main", document->header.status, document->mode, document->header.hold_indicator);
  int low = 1, high = 1;
  // Takes the number of rows from the form, but not more than 8: limits 1 and 12 give 12 rows, cut
  // to 8, and limits 1 and 5 give 5. If arraylim leaves the limits alone, one row is shown.
  arraylim(oi_line_form(), "product", &low, &high);
  char start_key[32] = "";
  oi_show_rows(1, high - low + 1 > 8 ? 8 : high - low + 1, 0, FileHandle(opdet_file, 1),
               document->header.status[0], &document->header, &document->currency, start_key, 0, 0, 0, 0, 0);
}

// The refusal of a found document by its status, or null when it goes on.
const char* status_refusal(const invoice_entry_run& run, const invoice_document& document, bool* completion) {
  // The order of the tests decides. A null answer with *completion false is left only for status
  // "7", which select_document takes as an amendment.
  const ophead_rec& header = document.header;
  const char status = header.status[0];
  const bool consolidated = !blank(header.consol_ord, sizeof header.consol_ord);
  *completion = false;
  // An invoice with ship flag "Y" or "P" goes to completion even when consolidated, with the
  // consolidation order shown as a notice. This must stand before the next test, which refuses
  // every other consolidated document of status "8".
  if (!credit(run.mode) && status == '8' && (header.ship_flag[0] == 'Y' || header.ship_flag[0] == 'P')) {
    if (consolidated) fpopmsg("order_consolidated", field_text(header.consol_ord, sizeof header.consol_ord).c_str(), 0);
    *completion = true;
    return nullptr;
  }
  if (status == '8' && consolidated) return "order_consolidated";
  // Without instant invoicing these two statuses fall through to the last line: status "8", not
  // consolidated and with ship flag "N", ends as "order_not_despatched".
  if ((status == '8' || status == 'C') && run.settings.instant_invoicing) {
    *completion = true;
    return nullptr;
  }
  if (status == '9') return "order_deleted";
  if (status == '7') return nullptr;
  return "order_not_despatched";
}

// The header and its legal-paper row are read together for amendment, so their locks are given up
// together.
void release_header_locks() {
  dbi_unlock(invoice_header_handle(), 0);
  lp_unlock(1, lp_record::order_header);
}

}  // namespace

// "1234" becomes "CN1234" for a credit note and "CR1234" for a reclaim; a number that already
// starts with its prefix is left alone, so a second call changes nothing. The result is built in
// its own buffer because number is also its source, and 2 letters, 8 characters and the zero fill
// the 11 bytes exactly.
void normalise_document_number(unsigned mode, char (&number)[11]) {
  if (!credit(mode)) return;
  const char* prefix = reclaim(mode) ? "CR" : "CN";
  if (std::strncmp(number, prefix, 2) == 0) return;
  char stored[11];
  std::snprintf(stored, sizeof stored, "%s%.8s", prefix, number);
  std::memcpy(number, stored, sizeof stored);
}

// Padding makes the ninth and tenth characters exist for a short key. With the setting starting
// with "D", "CN1234   D" answers true either way, while "CN1234567D" answers true only when the
// prefix does not follow the number, since its ninth character is "7".
bool credit_note_updates_demand(const char* key, const char* cn_demand, bool prefix_after) {
  char padded[11];
  std::snprintf(padded, sizeof padded, "%-10.10s", key);
  if (padded[9] != cn_demand[0]) return false;
  return !prefix_after || (padded[8] == ' ' && padded[9] >= 'A' && padded[9] <= 'Z');
}

void show_document_header(const invoice_entry_run& run, const invoice_document& document) {
  const ophead_rec& header = document.header;
  putfield("main", "date_received", field_text(header.date_received, 10).c_str(), "date_despatched",
           field_text(header.date_despatched, 10).c_str(), "customer_order",
           field_text(header.customer_order, sizeof header.customer_order).c_str(), "customer_number",
           field_text(header.customer, 8).c_str(), "cust_alpha", field_text(header.cust_alpha, 8).c_str(),
           "effective_date", field_text(header.effective_date, 8).c_str(), 0);
  if (run.settings.warehouse_prompt)
    putfield("main", "wh_prompt", fmsg("wh_prompt", 0), "warehouse", field_text(header.warehouse, 2).c_str(), 0);
  // The header's address lines count from 0, the form's array elements from 1.
  for (int line = 0; line < 5; ++line)
    putarray("main", "address", line + 1, field_text(header.address[line], 34).c_str(), 0);
}

bool read_document_customer(invoice_document* document, const char* account) {
  // Both buffers are emptied first, so a blank account or a customer not on file leaves nothing of
  // the customer read before.
  document->customer = slcust_rec{};
  document->customer_extension = slcust_xstruct{};
  bool found = false;
  if (!blank(account, 8)) {
    const std::string key = fit_text(account, 8);
    // With every extension row the features turn on: location, channel,
    // registers, payment kind, currency pair.
    FXSelect(slcust_file_no, -1);
    found = FileGetRow(slcust_file_no, 1, key.c_str(), &document->customer, &document->customer_extension, 0, 0) == 1;
    // A customer that could not be read is not taken for one not on file.
    if (!found && !no_row_of(slcust_file_no, 1)) {
      oi_system_error(*Geterrcode());
      finish(exit_status::failed);
    }
  }
  // The currency fields are written for an empty code too, which clears what an earlier customer
  // left on the form.
  if (UsingDA0659()) {
    const std::string currency = field_text(document->customer.currency, sizeof document->customer.currency);
    putfield("main", "currcode", currency.c_str(), "currdesc", currency.empty() ? "" : currency_name(currency.c_str()),
             0);
  }
  oi_set_currency(&document->currency, found ? document->customer.currency : "");
  return found;
}

// Every refusal goes round the loop, whose head gives up the locks, closes the forms and empties
// the document, so no refusal has to undo its own work. An amendment or completion returns with
// the header still locked and with "main" and the line form open.
document_selection select_document(invoice_entry_run* run, invoice_document* document) {
  const int handle = invoice_header_handle();
  for (;;) {
    if (UsingProject("DA0514")) CGFreeTrackedMemory();
    release_header_locks();
    oi_choose_line_form(run->mode & 0xff);
    if (run->line_form_open) {
      closform(oi_line_form());
      run->line_form_open = false;
    }
    if (run->main_open) {
      closform("main");
      run->main_open = false;
    }
    useform("main_1");
    // Everything of the last document is dropped, including the automatic bits in its mode, since
    // the mode is taken from the run again. The currency context is carried over because it also
    // holds the base currency and the ledger's period and year, which document_currency_set needs.
    invoice_document fresh;
    fresh.mode = run->mode;
    fresh.currency = document->currency;
    *document = fresh;
    char number[11];
    default_number(*run, number);
    prompt_demand_flags(*run, document);
    putfield("main_1", "prompt", fmsg(prompt_text(run->mode), 0), 0);
    // The look-up key is only a starting value that lets the loop run once; the four keys tested
    // below are the ones that end it.
    int key = fkey::lookup;
    while (key != fkey::abandon && key != fkey::accept && key != fkey::f6 && key != fkey::f7) {
      offer_keys(*run);
      WRecordSourceLocation("GETFIELD", document_selection_source, __LINE__);
      // A credit note or reclaim is entered without its two letters, so 8 characters fill the 10
      // of the stored key.
      getfield("main_1", 1, 1, "number", number, credit(run->mode) ? "S8" : "S10", 0);
      setkeys(0);
      key = *Getfnkey();
      if (key == fkey::lookup) {
        char chosen[121];
        std::snprintf(chosen, sizeof chosen, "%s", number);
        // A document accepted in the browse counts as accepted at the prompt. Otherwise key stays
        // at look-up and the prompt returns with the number as it was.
        if (order_browse(chosen, handle) == fkey::accept) {
          std::snprintf(number, sizeof number, "%.10s", credit(run->mode) ? chosen + 2 : chosen);
          putfield("main_1", "number", number, 0);
          key = fkey::accept;
        }
      }
    }
    if (key == fkey::abandon) return document_selection::end_run;
    if (key == fkey::f6 || key == fkey::f7) {
      if (!take_new_number(*run, key, number, document)) continue;
      putfield("main_1", "number", number, 0);
    }
    // Covers numbers typed, browsed and taken from the series, and must come before the key is
    // built, because normalise_document_number leaves an invoice's number unchanged.
    if (!credit(run->mode)) {
      if (std::strncmp(number, "CN", 2) == 0) {
        fpopmsg("cannot_use_CN", 0);
        continue;
      }
      if (std::strncmp(number, "CR", 2) == 0) {
        fpopmsg("cannot_use_cr", 0);
        continue;
      }
    }
    // Accepting a blank number means the next document after the last one found; when there is
    // none the prompt is asked again.
    if (trimmed_right(number).empty() && !next_document(run, number)) continue;
    // number keeps the form the operator knows and key the stored one, padded to 10: "1234" for a
    // credit note gives number "1234" and key "CN1234    ".
    std::snprintf(document->number, sizeof document->number, "%s", number);
    normalise_document_number(run->mode, number);
    std::snprintf(document->key, sizeof document->key, "%-10.10s", number);

    int status = read_invoice_header(run->mode, document->key, true, &document->header, &document->extension);
    if (status == 0) {
      char lp_key[121];
      std::snprintf(lp_key, sizeof lp_key, "%s", document->key);
      // The legal-paper row is amended with the header: one held by another
      // user refuses the document as the header's own lock would, and one
      // that cannot be read is not taken for a document without one.
      if (LegalPaperMode() && !lp_read(1, 1, lp_key, 1, &document->header_lp, lp_record::order_header)) {
        const int lp_status = *Geterrcode();
        // A missing row leaves status at 0 and the document goes on. Any other failure gives the
        // header back and takes its place in status, so the tests below treat it like a failure of
        // the header itself.
        if (lp_status < 0 && !dbstatus::no_row(lp_status)) {
          release_header_locks();
          status = lp_status;
        }
      }
      // The header's state before amendment is recorded only once both rows are held, so a refused
      // lock leaves no audit entry.
      if (status == 0) AuditHeaderBefore(0, audit_kind_header, &document->header);
    }
    if (status == dbstatus::locked) {
      fpopmsg("order_no_locked", credit(run->mode) ? document->key + 2 : document->key, 0);
      continue;
    }
    if (status == 0 && document_selection_restricted(document->key)) {
      fpopmsg("invalid_det_branches", 0);
      release_header_locks();
      continue;
    }
    document->existing = status == 0;
    if (UsingProject("DA0611") || UsingProject("DA0263")) {
      // Read again for each document, because automatic_bits may have turned it off for the one
      // before.
      run->settings.consolidation = SysKeyYes("OPCONINV", "10") != 0;
      automatic_bits(run, document);
    }
    if (!run->main_open) {
      openform("main");
      run->main_open = true;
    }
    for (int line = 1; line <= 5; ++line) putarray("main", "address", line, "", 0);
    putfield("main", "order_number", document->number, "prompt", fmsg(prompt_text(run->mode), 0), 0);
    // Must come before the test of existing, which is false for any failure: without it a header
    // that could not be read would be started as a new document under the same number.
    if (status != 0 && status != dbstatus::missing) {
      fpopmsg("order_error", std::to_string(status).c_str(), 0);
      return document_selection::end_run;
    }
    if (!document->existing) {
      start_new_header(*run, document);
      return document_selection::new_document;
    }
    // For a credit note on file the mark in its key settles the demand update, so the operator is
    // not asked.
    if (credit(run->mode) && !reclaim(run->mode) && run->settings.cn_demand != "OFF") {
      document->update_demand =
          credit_note_updates_demand(document->key, run->settings.cn_demand.c_str(), run->settings.prefix_after);
      document->ask_demand = false;
    }
    show_existing(*run, document);
    run->line_form_open = true;
    bool completion = false;
    // The refusal comes after the document is shown, so the operator sees what the message is
    // about; going round the loop then closes both forms.
    if (const char* refusal = status_refusal(*run, *document, &completion)) {
      fpopmsg(refusal, refusal == std::string("order_consolidated")
                           ? field_text(document->header.consol_ord, sizeof document->header.consol_ord).c_str()
                           : nullptr,
              0);
      continue;
    }
    if (completion) {
      document->reprint = document->header.status[0] == '8' || document->header.status[0] == 'C';
      return document_selection::completion;
    }
    return document_selection::amendment;
  }
}
