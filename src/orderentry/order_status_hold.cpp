// Status and hold texts of order entry.
#include "src/orderentry/order_status_hold.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/cyclor/rows/order_header.h"

// Turns the header's status into a number and shows the caller's text for it together with the
// hold text. Status "3" shows texts[2]; a number outside 1 to 11 is still returned but shows an
// empty text.
void show_status_and_hold(const ophead_rec* header, const order_status_texts& texts, int* status_number) {
  int number = std::atoi(header->status);
  if (number == 0) number = header->status[0] == 'S' ? 10 : header->status[0] == 'Q' ? 11 : 0;
  *status_number = number;
  char hold[30] = "";
  if (header->hold_indicator[0] == 'H') std::snprintf(hold, sizeof hold, "%.29s", fmsg(ophead_held_message, 0));
  const char* status = number >= 1 && number <= 11 ? texts[number - 1] : "";
  putfield("main", "hold_message", hold, "status_message", status, 0);
}
