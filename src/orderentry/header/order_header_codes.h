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
