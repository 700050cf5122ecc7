// The checks of an order's shipping details, stopping at the first failure
// with the field to re-enter.
#include <string>

#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"
#include "src/stock/shipping/ship_details.h"
#include "src/stock/shipping/ship_messages.h"

namespace {

// Checks the shipping details in a fixed order and stops at the first failure, recording through
// refuse the field to re-enter. The field numbers come from UseShipFields, so the fields must be
// bound before ValidateShipDetails is called. Most failures are final, but a changed department
// and, under one setting, an empty postcode can be passed with F9.
int refuse(ship_details* details, int field) {
  details->reenter_field = field;
  return 0;
}

bool ship_note_valid(const ship_details* details) {
  switch (details->ship_note[0]) {
    case 'Y':
    case 'N': return true;
    // Printed is accepted only when the note was already printed as read, so it cannot be newly
    // entered.
    case 'P': return details->previous_ship_note[0] == 'P';
    case 'H': return details->hold_allowed != 0;
    default: return false;
  }
}

}  // namespace

int ValidateShipDetails(ship_details* details) {
  details->reenter_field = 0;
  if (!ship_note_valid(details)) {
    fpopmsg(details->hold_allowed ? "shipnote_invalid_h" : "shipnote_invalid", 0);
    return refuse(details, details->shipnote_field);
  }
  // Checked only when shown, since a hidden field has no number to send the operator back to.
  if (details->show_method && !narrative_check("002", details->delivery_method, 1, 1))
    return refuse(details, details->delmeth_field);
  if (!narrative_check("017", details->payer_reference, 1, 1))
    return refuse(details, details->payer_reference_field);
  if (!narrative_check("018", details->payer_response, 1, 1))
    return refuse(details, details->payer_response_field);
  if (!narrative_check("004", details->delivery_reason, 1, 1)) return refuse(details, details->delreason_field);
  int missing_shipper = 0;
  // The failed shipper counts from 1: with shipper1_field 22 and the second one missing, the field
  // is 22 + 2 - 1 = 23.
  if (!ShippersExist(details->shipper, &missing_shipper))
    return refuse(details, details->shipper1_field + missing_shipper - 1);
  if (details->show_language && !narrative_check("001", details->client_language, 1, 1))
    return refuse(details, details->clientlang_field);
  // Matters only once the ship note has been printed; trailing blanks do not count as a change.
  if (details->previous_ship_note[0] == 'P' &&
      trimmed_right(details->shipping_department) != trimmed_right(details->previous_department)) {
    if (!ship_question_f9("shipdept_changed", nullptr)) return refuse(details, details->shipdept_field);
  }
  if (details->postcode_check && UsingDA0820() && trimmed_right(details->postcode).empty()) {
    // WARN lets F9 pass the empty postcode, MANDATORY refuses it, and any other value accepts it
    // without a message.
    const std::string rule = GetSysKeyQuiet("POSTCODWRN");
    if (rule == "WARN" && !ship_question_f9("warning_postcode_empty", "f9_override"))
      return refuse(details, details->postcode_field);
    if (rule == "MANDATORY") {
      fpopmsg("error_postcode_empty", 0);
      return refuse(details, details->postcode_field);
    }
  }
  return 1;
}
