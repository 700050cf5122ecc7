// The print step of invoice entry.
#include "src/orderentry/invoice/print/invoice_print_step.h"

#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/vat_register_close.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"
#include "src/orderentry/invoice/print/run_invoice_print.h"
#include "src/orderentry/shipping/ship_note_with_invoice.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/reference/effective_dates.h"

namespace {

// The effective date of the header; a blank one is today's, as a new
// header's is.
std::string effective_date_of(const ophead_rec& header) {
  if (blank(header.effective_date, sizeof header.effective_date)) return Getsysdate();
  // strnlen bounds the copy because the date field may fill its whole width with no terminator.
  return std::string(header.effective_date, strnlen(header.effective_date, sizeof header.effective_date));
}

// Returned goods is tested before credit note, so a mode word with both bits set gives "R"; with
// neither set it is "I".
const char* mode_text(unsigned mode) {
  if (mode & order_mode::returned_goods) return "R";
  return mode & order_mode::credit_note ? "C" : "I";
}

}  // namespace

const char* completion_print_key(const invoice_entry_run& run, unsigned mode, const ophead_rec& header) {
  if (!run.settings.instant_invoicing) return nullptr;
  const char status = header.status[0];
  // Status "8" is refused here when a consolidation order is filled in; without one it passes the
  // next test with no look at the ship flag.
  if (status == '8' && !blank(header.consol_ord, sizeof header.consol_ord)) return nullptr;
  // Any status but "8" and "C" needs the ship-note rule, and that includes "7". A credit note in
  // "7" whose ship flag allows it gets "f10_print_crednote"; in "C" it gets "f10_reprint_crednote"
  // whatever the flag.
  if (status != '8' && status != 'C' && !ship_note_with_invoice(header.ship_flag)) return nullptr;
  const bool reprint = status != '7';
  if (mode & order_mode::returned_goods) return reprint ? "f10_reprint_reclaim" : "f10_print_reclaim";
  if (mode & order_mode::credit_note) return reprint ? "f10_reprint_crednote" : "f10_print_crednote";
  return reprint ? "f10_reprint_invoice" : "f10_print_invoice";
}

bool print_rate_fixed(const invoice_document& document) {
  // Nothing has to be fixed without the switch or outside status "7", so the caller may go on
  // printing.
  if (!UsingDA0659() || document.header.status[0] != '7') return true;
  // Fixing the rate converts through the shared conversion record, which
  // holds the document's own currency while it is in hand.
  const currency_conversion kept = current_conversion;
  const std::string base = SysKeyValue("BASECURR", "10");
  const std::string ledger = SysKeyValue("SLCURRTYPE", "10");
  const std::string effective = effective_date_of(document.header);
  const int fixed = order_set_print_rate(&document.header, nullptr, base.c_str(), ledger.c_str(), effective.c_str());
  // The record is put back before the result is looked at, so a refused rate also leaves the
  // document's own currency in hand.
  current_conversion = kept;
  return fixed != 0;
}

bool print_register_checks_pass(const invoice_document& document) {
  const ophead_rec& header = document.header;
  if (!UsingDA0789() || header.status[0] != '7') return true;
  const std::string effective = effective_date_of(header);
  const std::string today = Getsysdate();
  char register_code[4];
  // The precision stops the read after three characters, so a register field without a terminator
  // is not overrun, and the four-byte buffer holds the result whole.
  std::snprintf(register_code, sizeof register_code, "%.3s", document.extension.vat_register);
  // The checks run in order and the first refusal ends the function, so the later ones are not
  // asked and show nothing.
  if (vat_reg_closed(register_code, effective.c_str())) return false;
  if (!eff_date_check(effective.c_str(), today.c_str(), "012", -1)) return false;
  char payment_type[5];
  // The category is padded as well as cut to four characters: "AB" is passed as "AB" and two
  // spaces.
  std::snprintf(payment_type, sizeof payment_type, "%-4.4s", document.extension.payment_category);
  char customer[9];
  std::snprintf(customer, sizeof customer, "%.8s", header.customer);
  // A customer who does not pay by letter is finished here; the two "005" checks below apply to
  // letters alone.
  if (!account_pay_type_letters(payment_type, customer, "AR")) return true;
  return eff_date_check(effective.c_str(), today.c_str(), "005", -1) && eff_date_order_check(effective.c_str(), "005");
}

std::string print_batch(const std::string& batch, const ophead_rec& header) {
  std::string printed = batch;
  // A batch shorter than three characters has no third one to replace and is returned as it came.
  if (!SLMultiCompany() || printed.size() < 3) return printed;
  const char* account = blank(header.customer_stat, sizeof header.customer_stat) ? header.customer : header.customer_stat;
  // With batch "INV01" and account "K100" the run prints in "INK01". An account that is empty or
  // starts with a space leaves the batch unchanged.
  if (account[0] && account[0] != ' ') printed[2] = account[0];
  return printed;
}

int invoice_print_step(const invoice_entry_run& run, const invoice_document& document) {
  const ophead_rec& header = document.header;
  std::string invoice_date(header.invoice_date, strnlen(header.invoice_date, sizeof header.invoice_date));
  // A blank invoice date becomes today's in the local copy; the header keeps its blank field.
  if (blank(invoice_date.c_str(), invoice_date.size())) invoice_date = Getsysdate();
  fkeys(0);
  // The order of the tests matches mode_text, so the message and the mode passed to the run agree
  // when both bits are set.
  const char* message = (document.mode & order_mode::returned_goods) ? "prepare_print_cr"
                        : (document.mode & order_mode::credit_note)  ? "prepare_print_cn"
                                                                      : "preparing_to_print";
  popup(fmsg(message, 0), nullptr);
  // The shared rate counts only when one was entered for this document; otherwise 0.0 is passed,
  // so that a rate left from other work does not reach the run.
  const double rate = document.rate_entered ? current_rate.rate : 0.0;
  setapp("op", "spool_invoices", 10);
  const std::string batch = print_batch(run.settings.batch, header);
  const int result = run_invoice_print(batch.c_str(), invoice_date.c_str(), "INSTANT", document.key, rate,
                                       invoice_header_handle(), mode_text(document.mode), run.no_vpn ? "NO_VPN" : "");
  // The application name and the popup are put back before the result is returned, whatever the
  // run answered, so that invoice entry goes on under its own name.
  setapp("op", "invoice_entry", 10);
  popdown();
  return result;
}
