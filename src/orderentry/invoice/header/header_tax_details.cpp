// The EC trade details and standard text of an invoice-entry header.
#include "src/orderentry/invoice/header/header_tax_details.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/common/xtext/xtext_copies.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/tax/ec/ec_extension.h"
#include "src/tax/ec/ec_trade.h"

namespace {

// Passes customer data on to an invoice document in three separate steps: the EC trade details,
// the header's extension fields and the standard text. The steps share no state of their own; what
// they work on is the document or the records the caller hands in. Feature switches decide which
// parts take effect, and the tax class, ship-to code and in-city mark are copied whatever the
// switches say.
template <std::size_t N>
void header_tax_details_copy_code(char (&to)[N], const char* from) {
  // The precision stops the copy after N - 1 characters, so a longer code is cut and the result
  // still ends in a null: a four-byte field takes at most three characters.
  std::snprintf(to, N, "%.*s", static_cast<int>(N - 1), from);
}

}  // namespace

void renew_ec_details(const invoice_document& document) {
  // Any answer other than -1 leaves the EC details as they are.
  if (ec_trade_active() != -1) return;
  const ophead_rec& header = document.header;
  // The delete comes first, so that nothing kept for a previous customer is left when the details
  // are made again.
  ec_extension_delete(document.key, ec_kind::order_header, 0, 0, "");
  ec_transaction_head_details(document.key, header.customer, header.customer_stat, ec_kind::order_header, 1, 0, 0, "",
                              document.mode & order_mode::credit_note ? 1 : 0);
}

void header_extension_from_customer(const slcust_rec& customer, const slcust_xstruct& customer_extension,
                                    ophead_xstruct* extension) {
  if (UsingDA0370()) header_tax_details_copy_code(extension->vat_register, customer_extension.vat_register);
  if (UsingDA0417()) header_tax_details_copy_code(extension->payment_category, customer_extension.payment_category);
  if (UsingDA0820()) header_tax_details_copy_code(extension->postcode, customer.postcode);
  header_tax_details_copy_code(extension->customer_tax_ind, customer.tax_class);
  header_tax_details_copy_code(extension->ship_to, customer_extension.geo_code);
  header_tax_details_copy_code(extension->ship_to_in_city, customer_extension.in_city_ind);
  if (LegalPaperIndia()) {
    header_tax_details_copy_code(extension->excise_type, customer_extension.excise_type);
    header_tax_details_copy_code(extension->use_type, customer_extension.use_type);
  }
}

void default_text_take(invoice_document* document) {
  // Once the text is copied, a further call copies again only while customer_changed is set; that
  // flag is not cleared here.
  if (!UsingProject("DA0720") || (document->default_text_copied && !document->customer_changed)) return;
  const ophead_rec& header = document->header;
  const char* customer =
      blank_text(header.customer_inv, sizeof header.customer_inv - 1) ? header.customer : header.customer_inv;
  // Type 6 under the document key is the same text that F12 opens in the address block, so the key
  // must be filled before this call.
  xtext_default_copy(6, document->key, field_text(customer, 8).c_str());
  document->default_text_copied = true;
}
