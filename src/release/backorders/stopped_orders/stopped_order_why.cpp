// Why a stopped order waits, and what moves it on.
#include "src/release/backorders/stopped_orders/stopped_order_why.h"

#include "platform/core/output/messages.h"
#include "src/cyclor/rows/order_header.h"

namespace {

// Gives the texts for a stopped order; the test relies on the status characters from forward_order
// to back_order being consecutive.
bool stopped(char status) {
  return status >= ophead_status::forward_order && status <= ophead_status::back_order;
}

}  // namespace

std::string stopped_order_why(char status) {
  if (!stopped(status)) return "";
  // The status character completes the message name, so '2' fetches "stopped_why_2".
  return fmsg((std::string("stopped_why_") + status).c_str(), nullptr);
}

std::string stopped_order_way_on(char status) {
  if (!stopped(status)) return "";
  return fmsg(status == ophead_status::back_order ? "back_order_way_on" : "stopped_way_on", nullptr);
}
