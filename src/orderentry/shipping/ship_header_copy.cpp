// The copies of the shipping fields between an order header and the
// shipping-details record that the shipping form works on.
#include "src/orderentry/shipping/ship_header_copy.h"

#include <cstddef>
#include <cstring>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/shipping/ship_details.h"

namespace {

constexpr int kHeaderAddressLines = 5;

// A text field into another, cut to the destination's width.
template <std::size_t To, std::size_t From>
void ship_header_copy_field(char (&to)[To], const char (&from)[From]) {
  // The bound is the smaller of the source's size and the destination's size less one. A char[11]
  // copied into a char[9] gives at most 8 characters, and a source filled to its end without a
  // terminator is not read past its array.
  const std::size_t length = strnlen(from, From < To - 1 ? From : To - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

// The fields both directions copy, given as destination and source.
template <bool ToHeader, class Header, class Details>
void copy_common(Header& header, Details& details) {
  // ToHeader settles the direction at compile time, so each pair of fields is listed once and both
  // directions stay in step.
  auto copy = [](auto& header_field, auto& details_field) {
    if constexpr (ToHeader)
      ship_header_copy_field(header_field, details_field);
    else
      ship_header_copy_field(details_field, header_field);
  };
  // The show flags are read from the record in both directions, so they must be set before
  // ship_details_from_header runs. A group that is not shown is skipped, and the destination keeps
  // what it held.
  if (details.show_address)
    for (int i = 0; i < kHeaderAddressLines; ++i) copy(header.address[i], details.address[i]);
  if (details.show_method) copy(header.delmeth_code, details.delivery_method);
  copy(header.customer_code_901, details.payer_reference);
  copy(header.customer_code_912, details.payer_response);
  copy(header.customer_codes[0], details.delivery_reason);
  copy(header.ship_flag, details.ship_note);
  // The first customer code holds the delivery reason, so shipper 0 to 2 pair with codes 1 to 3.
  for (int i = 0; i < 3; ++i) copy(header.customer_codes[i + 1], details.shipper[i]);
  copy(header.text_793, details.ship_text);
  copy(header.unused_854, details.appearance);
  copy(header.ship_dept, details.shipping_department);
  if (details.show_despatch) {
    copy(header.date_despatched, details.despatch_date);
    copy(header.vehicle_ref, details.vehicle_reference);
  }
}

}  // namespace

void ship_details_from_header(ship_details* details, const ophead_rec* header, const ophead_xstruct* extension) {
  copy_common<false>(*header, *details);
  if (UsingDA0820() && extension) ship_header_copy_field(details->postcode, extension->postcode);
  ship_header_copy_field(details->previous_ship_note, header->ship_flag);
  ship_header_copy_field(details->previous_department, header->ship_dept);
}

// The record is const here, so a copy in the wrong direction would not compile.
void ship_details_to_header(ophead_rec* header, const ship_details* details) {
  copy_common<true>(*header, *details);
}
