// The order type and channel check of the header details.
#include "src/orderentry/invoice/invoice_order_type.h"

#include <cstring>

#include "src/common/general_text.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderentry/header/order_code_checks.h"
#include "src/orderentry/invoice/invoice_document.h"
#include "src/pricing/nominal/narratives.h"

// Decides whether the entry of an order type and channel may go on. An unknown type is refused
// first; then a change from the values before the entry is put to the operator where the document
// calls for it. A change that is kept is flagged on the document, and the order context carries
// that flag to line entry.
bool invoice_order_type_accepted(invoice_document* document, const char* order_type_before,
                                 const char* channel_before) {
  ophead_xstruct& extension = document->extension;
  if (!blank_text(extension.order_type, 10) && !narrative_check("064", extension.order_type, 0, 1)) {
    fpopmsg("invalid_ordertype", 0);
    return false;
  }
  const bool changed = std::strcmp(extension.order_type, order_type_before) != 0 ||
                       std::strcmp(extension.channel_number, channel_before) != 0;
  // On a new document that does not credit an invoice, a change passes without a question and
  // without setting the flag.
  if (!changed || (!document->existing && !(document->mode & order_mode::credits_invoice))) return true;
  fkeys(0);
  if (!accept_changes(extension.order_type, order_type_before, extension.channel_number, channel_before))
    return false;
  // The flag is only set here, so a later entry without changes leaves it on.
  document->order_type_changed = true;
  return true;
}
