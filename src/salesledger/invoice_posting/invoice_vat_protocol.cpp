// VAT protocol numbers of posted invoices.
#include "src/salesledger/invoice_posting/invoice_vat_protocol.h"

#include <cstddef>
#include <cstring>

#include "platform/core/values/strings.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tax/registers/protocol_numbers.h"

// Finds the invoice's VAT register in the extension of its first row and draws the protocol number
// from it. The row is read again by key because the caller's copy comes without the extension. The
// result is reset at the start, so a refusal still leaves the registers filled but both numbers
// empty.
int invoice_protocol_number(invoice_posting& run, const slinv_rec& first_row, invoice_protocol* protocol) {
  *protocol = invoice_protocol{};
  char key[offsetof(slinv_rec, reference) + 1];
  std::memcpy(key, &first_row, sizeof key - 1);
  key[sizeof key - 1] = '\0';
  slinv_rec row{};
  slinv_xstruct extension{};
  FXSelect(slinv_file, -1);
  if (!readx(slinv_file, run.invoice_handle, "D", 1, key, 0, &row, &extension, 0, 0, sizeof extension)) return -1;
  protocol->vat_register = field_text(extension.vat_register, 3);
  if (protocol->vat_register.empty()) return 1;
  protocol->normal_register = field_text(extension.normal_register, 3);
  protocol->kind = extension.vat_basis[0];
  const std::string date = field_text(row.invoice_date, 8);
  const int in_sequence = SysKeyYes("VATPROTSEQ", "10") ? 1 : 0;
  char number[11] = {}, second[11] = {};
  // Kind 'C' with registers "A" and "B" draws two numbers in one call; with "A" twice, or no
  // normal register, it draws a single one.
  const bool pair = protocol->kind == 'C' && !protocol->normal_register.empty() &&
                    protocol->normal_register != protocol->vat_register;
  const int taken = pair ? tax_register_next_pair(number, second, protocol->vat_register.c_str(),
                                                  protocol->normal_register.c_str(), date.c_str(), in_sequence)
                         : tax_register_next_number(number, protocol->vat_register.c_str(), date.c_str(), in_sequence);
  // Refusals are counted in the run's totals and logged, but the caller gets 0, not the -1 of a
  // failed read.
  if (taken != 1) {  // refused, or the registers could not be read: no number
    ++run.totals.errors;
    const std::string customer = field_text(row.customer, 8), document = field_text(row.invoice, 10);
    invoice_post_log("vat_protocol", "vat_register", protocol->vat_register.c_str(), "normal_register",
                     pair ? protocol->normal_register.c_str() : "", "supplier", customer.c_str(), "invoice",
                     document.c_str());
    return 0;
  }
  protocol->number = number;
  // Kind 'C' on a single register carries its one number in both fields; other kinds leave the
  // second empty.
  protocol->second_number = pair ? second : (protocol->kind == 'C' ? number : "");
  return 1;
}
