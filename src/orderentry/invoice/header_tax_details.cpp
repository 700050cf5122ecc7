// The EC trade details, legal-paper tax operations and standard text of an
// invoice-entry header.
#include "src/orderentry/invoice/header_tax_details.h"

#include <cstdio>
#include <cstring>

#include "platform/core/strings.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/xtext/xtext_copies.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_code_rows.h"

namespace {

// Fills the tax side of an invoice header: EC trade details, the customer's codes in the header
// extension, the legal-paper operations and the default text. The functions do not call each
// other; they work on the same document, and several do nothing while their feature is switched
// off. Codes pass through one helper that cuts them to the size of the target.
template <std::size_t N>
void copy_code(char (&to)[N], const char* from) {
  // The precision limits reading as well as writing: for a four-character target at most three
  // characters are read, so a source field without a terminator is not overrun.
  std::snprintf(to, N, "%.*s", static_cast<int>(N - 1), from);
}

// The tax operation of the code; false with "cant_get_tax_op" when it is
// not on file.
bool tax_operation(const char* code, cetaxop_rec* operation) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  if (lp_read(1, 0, key, 0, operation, lp_record::tax_operation)) return true;
  fpopmsg("cant_get_tax_op", code, 0);
  return false;
}

}  // namespace

void renew_ec_details(const invoice_document& document) {
  // Only -1 counts as active here; any other result leaves the stored details alone.
  if (ec_trade_active() != -1) return;
  const ophead_rec& header = document.header;
  // The stored details are deleted before new ones are made, so those of a former customer do not
  // stay behind.
  ec_extension_delete(document.key, ec_kind::order_header, 0, 0, "");
  ec_transaction_head_details(document.key, header.customer, header.customer_stat, ec_kind::order_header, 1, 0, 0, "",
                              document.mode & order_mode::credit_note ? 1 : 0);
}

void header_extension_from_customer(const slcust_rec& customer, const slcust_xstruct& customer_extension,
                                    ophead_xstruct* extension) {
  if (UsingDA0370()) copy_code(extension->vat_register, customer_extension.vat_register);
  if (UsingDA0820()) copy_code(extension->postcode, customer.postcode);
  copy_code(extension->customer_tax_ind, customer.tax_class);
  copy_code(extension->ship_to, customer_extension.geo_code);
  copy_code(extension->ship_to_in_city, customer_extension.in_city_ind);
  if (LegalPaperIndia()) {
    copy_code(extension->excise_type, customer_extension.excise_type);
    copy_code(extension->use_type, customer_extension.use_type);
  }
}

bool customer_tax_operations_taken(invoice_document* document) {
  if (!LegalPaperMode()) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", document->header.customer);
  slcustl_rec customer{};
  lp_read(1, 0, key, 0, &customer, lp_record::customer);
  cetaxop_rec ipi{}, icms{};
  // Both operations must be found before the row is touched, so a refusal leaves header_lp
  // unchanged. The test stops at the first one missing, which gives one message, not two.
  if (!tax_operation(customer.ipi_taxop, &ipi) || !tax_operation(customer.icms_taxop, &icms)) return false;
  opheadl_rec& row = document->header_lp;
  copy_code(row.del_state, customer.state);
  copy_code(row.cust_ipi_taxop, customer.ipi_taxop);
  copy_code(row.cust_ipi_code, ipi.ipi_tax);
  copy_code(row.cust_icms_taxop, customer.icms_taxop);
  copy_code(row.cust_icms_code, icms.icms_tax);
  copy_code(row.cust_icms_b_code, icms.icms_b_code);
  return true;
}

void default_text_take(invoice_document* document) {
  // The text is copied once per document, and again on a call with customer_changed set, even if
  // default_text_copied is already true.
  if (!UsingProject("DA0720") || (document->default_text_copied && !document->customer_changed)) return;
  const ophead_rec& header = document->header;
  const char* customer =
      blank_text(header.customer_inv, sizeof header.customer_inv - 1) ? header.customer : header.customer_inv;
  xtext_default_copy(6, document->key, field_text(customer, 8).c_str());
  document->default_text_copied = true;
}
