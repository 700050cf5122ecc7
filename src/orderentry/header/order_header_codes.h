// The second part of an order's header details: the commercial codes,
// transaction codes, shipping fields and the feature fields of the header
// extension, their look-ups and the checks of F9.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// The codes until F9 passes its checks (-1) or F1 (0). On F9 the settlement
// and acknowledgement answers are stored in the header, the shipping
// details copied into it and, for an amendment, a partial-release flag
// taken back from "Y" is confirmed and put on the lines.
int order_header_codes(order_cycle* cycle);

// The partial-release flag upper-cased; null when it is "Y" or "N" (or "D"
// when delivery-complete release is allowed), else the refusal.
const char* partial_release_refusal(char (&flag)[2], bool delivery_allowed);

// The transport planning level's refusal, or null: "0", "1" or "2"
// ("invalid_planning_level"); level "0" is refused under "OPSHIPDATE"
// ("invalid_plan_level_sd").
const char* planning_level_refusal(char level, bool ship_dates);

// An amendment changed the order type or channel: F9 on the pop-up keeps
// the change (true); any other key restores both texts (false).
bool accept_changes(char (&order_type)[12], const char* order_type_before, char (&channel)[12],
                    const char* channel_before);
