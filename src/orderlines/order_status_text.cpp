// The status line of an order header on a form.
#include "src/orderlines/order_status_text.h"

#include <string>

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/cyclor/rows/order_header.h"

// Borrows the wording of ophead_status_message by handing it a header that is blank but for the
// status byte, so no order row is read, and writes both fields in one call.
void show_order_status(const char* form, const char* status, std::uint32_t flags, const char* hold) {
  ophead_rec head{};
  // A null status becomes a zero byte; of a longer text only the first character counts.
  head.status[0] = status ? status[0] : '\0';
  const ophead_document document = (flags & 0x200)   ? ophead_document::credit_reclaim
                                   : (flags & 0x008) ? ophead_document::credit_note
                                                     : ophead_document::order;
  const char* key = ophead_status_message(head, document);
  const std::string status_text = key ? fmsg(key, 0) : "";
  const std::string hold_text = hold && hold[0] == 'H' ? fmsg(ophead_held_message, 0) : "";
  putfield(form, "hold_message", hold_text.c_str(), "status_message", status_text.c_str(), 0);
}
