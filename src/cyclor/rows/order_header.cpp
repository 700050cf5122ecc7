// Order header row: new rows, key 1 and the meaning of the status byte.
#include "src/cyclor/rows/order_header.h"

#include <cctype>
#include <cstdio>

// The status byte is zero too, which is no known status: ophead_status_message gives nullptr for
// the row until one is set.
ophead_rec ophead_new() { return ophead_rec{}; }

std::string ophead_key(std::string_view order_no) {
  char key[11];
  // Pads and cuts to ten characters, so "123" becomes "123" and seven blanks. The copy supplies
  // the terminating zero that %s needs and a string_view may lack.
  std::snprintf(key, sizeof key, "%-10.10s", std::string(order_no).c_str());
  return key;
}

// The document kind changes the wording for despatched and invoiced only: a credit note gives
// "credit_note" at "7" and "credit_note_sent" at "8".
const char* ophead_status_message(const ophead_rec& head, ophead_document document) {
  switch (head.status[0]) {
    case ophead_status::forward_order: return "forward_order";
    case ophead_status::credit_stopped: return "credit_stopped";
    case ophead_status::credit_stop_border: return "credit_stop_border";
    case ophead_status::back_order: return "back_order";
    case ophead_status::awaiting_despatch: return "awaiting_despatch";
    case ophead_status::despatch_note_sent: return "despatch_note_sent";
    case ophead_status::despatched:
      switch (document) {
        case ophead_document::credit_note: return "credit_note";
        case ophead_document::credit_reclaim: return "credit_reclaim";
        // Leaves the inner switch only, so an order reaches the return below it.
        case ophead_document::order: break;
      }
      return "order_despatched";
    case ophead_status::invoiced:
      switch (document) {
        case ophead_document::credit_note: return "credit_note_sent";
        case ophead_document::credit_reclaim: return "credit_reclaim_sent";
        case ophead_document::order: break;
      }
      return "order_invoiced";
    case ophead_status::deleted: return "order_deleted";
    case ophead_status::standard_order: return "standard_order";
    case ophead_status::quotation: return "quotation";
    case ophead_status::consolidated: return "consolidated";
    default: return nullptr;
  }
}

int ophead_held(const ophead_rec& head) { return head.hold_indicator[0] == 'H' ? 1 : 0; }

// The range test relies on the open codes being consecutive characters; "9" and the letter codes
// fall outside it.
int ophead_open(const ophead_rec& head) {
  const char status = head.status[0];
  return status >= ophead_status::forward_order && status <= ophead_status::despatch_note_sent ? 1 : 0;
}

// Not the opposite of ophead_open: deleted, standard order and quotation are neither open nor
// closed.
int ophead_closed(const ophead_rec& head) {
  const char status = head.status[0];
  return status == ophead_status::despatched || status == ophead_status::invoiced ||
                 status == ophead_status::consolidated
             ? 1
             : 0;
}

int ophead_standard(const ophead_rec& head) {
  return head.status[0] == ophead_status::standard_order ? 1 : 0;
}

// The cast keeps a negative char from reaching std::tolower, where it would be undefined.
char ophead_back_to_back(const ophead_rec& head) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(head.back_to_back[0])));
}
