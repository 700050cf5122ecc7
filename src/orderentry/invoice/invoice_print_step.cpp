// The print step of invoice entry.
#include "src/orderentry/invoice/invoice_print_step.h"

#include <cstring>
#include <string>

#include "platform/core/appstate.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"
#include "src/orderentry/invoice/run_invoice_print.h"
#include "src/orderentry/shipping/ship_note_with_invoice.h"
#include "src/pricing/currency/exchange_rate.h"

namespace {

// Decides whether the completion menu offers F10 and with which text, and carries out the print.
// The offer depends on the run's settings, the header status and the mode; the print step then
// gives the same document to the invoice run, with its date, rate and mode letter. The waiting
// message and the changed application name last only for that run and are both put back before the
// result is returned.
bool blank(const char* text, std::size_t width) {
  for (std::size_t i = 0; i < width && text[i]; ++i)
    if (text[i] != ' ') return false;
  return true;
}

// Returned goods must be tested first: the mode word 521 holds all the bits of the credit word 9,
// so the other order would give "C" for a reclaim.
const char* mode_text(unsigned mode) {
  if (mode & order_mode::returned_goods) return "R";
  return mode & order_mode::credit_note ? "C" : "I";
}

}  // namespace

const char* completion_print_key(const invoice_entry_run& run, unsigned mode, const ophead_rec& header) {
  if (!run.settings.instant_invoicing) return nullptr;
  const char status = header.status[0];
  // Only status "8" is tested for consolidation. With a blank consol_ord it goes on to the reprint
  // text without asking the ship-note rule.
  if (status == '8' && !blank(header.consol_ord, sizeof header.consol_ord)) return nullptr;
  if (status != '8' && status != 'C' && !ship_note_with_invoice(header.ship_flag)) return nullptr;
  const bool reprint = status != '7';
  if (mode & order_mode::returned_goods) return reprint ? "f10_reprint_reclaim" : "f10_print_reclaim";
  if (mode & order_mode::credit_note) return reprint ? "f10_reprint_crednote" : "f10_print_crednote";
  return reprint ? "f10_reprint_invoice" : "f10_print_invoice";
}

int invoice_print_step(const invoice_entry_run& run, const invoice_document& document) {
  const ophead_rec& header = document.header;
  // The date may fill its field without an end mark, so its length is limited to the field. A
  // blank or empty date becomes the system date.
  std::string invoice_date(header.invoice_date, strnlen(header.invoice_date, sizeof header.invoice_date));
  if (blank(invoice_date.c_str(), invoice_date.size())) invoice_date = Getsysdate();
  fkeys(0);
  const char* message = (document.mode & order_mode::returned_goods) ? "prepare_print_cr"
                        : (document.mode & order_mode::credit_note)  ? "prepare_print_cn"
                                                                      : "preparing_to_print";
  popup(fmsg(message, 0), nullptr);
  // Without an entered rate the run gets 0.0, not whatever rate current_rate still holds.
  const double rate = document.rate_entered ? current_rate.rate : 0.0;
  setapp("op", "spool_invoices", 10);
  const int result = run_invoice_print(run.settings.batch.c_str(), invoice_date.c_str(), "INSTANT", document.key, rate,
                                       invoice_header_handle(), mode_text(document.mode), run.no_vpn ? "NO_VPN" : "");
  // The application name must be set back on the way out, or the rest of invoice entry would run
  // under "spool_invoices".
  setapp("op", "invoice_entry", 10);
  popdown();
  return result;
}
