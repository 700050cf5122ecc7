// The shipping section of invoice entry's header details.
#include "src/orderentry/invoice/header/invoice_ship_fields.h"

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/orderentry/shipping/ship_header_copy.h"

namespace {

// Carries shipping values between a document and the header details form. Setup fills the caller's
// record from the header and shows it; accept checks that same record and puts it back only when
// it passes, so setup has to come first.
constexpr const char* invoice_ship_fields_form_name = "header_details";

void show_prompts() {
  const struct {
    const char* field;
    const char* message;
  } prompts[] = {{"shipdept_prompt", "shipdept_prompt"},   {"appear_prompt", "appear_prompt"},
                 {"shiptext_prompt", "shiptext_prompt"},   {"shipper_prompt", "shipper_prompt"},
                 {"delreason_prompt", "delreason_prompt"}, {"shipnote_prompt", "shipnote_prompt"},
                 {"payer_resp_prompt", "payer_resp"},      {"payer_prompt", "payer_ref"}};
  for (const auto& prompt : prompts) putfield(invoice_ship_fields_form_name, prompt.field, fmsg(prompt.message, 0), 0);
}

}  // namespace

void invoice_ship_setup(ship_details* details, const invoice_document& document) {
  *details = ship_details{};
  details->form = invoice_ship_fields_form_name;
  ship_details_from_header(details, &document.header, &document.extension);
  // Defaults go in after the header copy and before the display, so the operator sees them.
  if (!document.existing) ShipDefaults(details);
  show_prompts();
  ShowShipFields(details);
}

int invoice_ship_accept(ship_details* details, ophead_rec* header) {
  ShowShipDescs(details);
  // Zero means accepted, so a refusal that names no field returns 1.
  if (!ValidateShipDetails(details)) return details->reenter_field > 0 ? details->reenter_field : 1;
  ship_details_to_header(header, details);
  return 0;
}
