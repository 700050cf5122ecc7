// The transport menu of order-line entry and the order enquiry, the order's
// transport enquiry and the pick of one of an order's lines.
#pragma once

#include "src/cyclor/oi/order_context.h"

// The mode bit of order-line entry with live order and line contexts; clear,
// the menu is read-only and the contexts may be null.
inline constexpr unsigned transport_menu_live = 0x0002;

// The "transport_browse" menu: the plan (entry or view) or the transport
// details of the plan key, one choice. From order-line entry the line's
// function-key prompt is rebuilt afterwards from the two further values
// (kind and quantity condition of the line's legend) and the form's fields.
void transport_menu(order_ctx* order, line_ctx* line, const ophead_rec* header, const ophead_xstruct* header_ext,
                    const char* plan_key, char* planning_status, unsigned mode, int kind, int condition,
                    const char* form);
// The read-only menu of an order planned as a whole (level "0") or of a
// line the operator picks (level "1"); any other level shows "no_planning".
void order_transport_enquiry(const char* order_number, const ophead_xstruct* header_ext);
// A browse of the order's lines: 1 with the chosen line key (14 characters,
// 15 bytes) when the operator chose one with F9, else 0.
int order_line_pick(const char* order_number, char* line_key);
