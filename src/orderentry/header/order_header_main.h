// The main form of an order in order entry: dates, customer and the flags
// of fulfilment; a new order's defaults; the checks of F9 that lead to the
// header details.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

enum class main_form_result {
  details,  // F9 accepted: the header details follow
  abandon,  // F1
  convert,  // F4 on a new sales order: the conversion runs
  remove,   // F5 on an amendment: the deletion runs
  restart,  // the cycle starts again (a view-only order's dates rewritten)
};

// The defaults of a new order: today's dates (the required date blank under
// "OPBLKREQDT"), empty texts and amounts, back-to-back flag "N", and the
// works-order flag asked at once.
void new_order_defaults(order_cycle* cycle);

// The key bar of "main": F9 and F1; F5 in an amendment outside pick
// confirmation; F4 with "f4_std_quote" for a new sales order; F2 when the
// form has a customer field, a warehouse field in warehouse mode, or the
// order's back-to-back purchase orders or links may be browsed.
void order_entry_keys(const order_cycle& cycle);

// The main form until F9 passes its checks, F1, F4 or F5. Any key but F1
// on a back-to-back order switches back orders on for it; a new one whose
// number leaves no room for a back-order suffix is refused
// ("ord_no_too_big").
main_form_result order_header_main(order_cycle* cycle);

// The promised date's check: blank, or a date not before the received date
// and (unless promised dates may precede it) not before the required date.
bool promised_date_valid(const ophead_rec& header, bool before_required_allowed);

// Why the customer may not be used by this user, or null: an internal
// customer whose location the purchasing user may not serve
// ("user_not_auth_cust"), or one on the restricted list ("not_auth_cust").
const char* customer_access_refusal(const char* customer, const slcust_xstruct& extension);

// The header warehouse with its prompt on "main", when the main form takes
// it (warehouse mode on, "OPCUSTWH" not "YES").
void show_main_warehouse(const order_cycle& cycle);

// Asks the works-order flag on "main" and stores it as normalised.
void ask_works_order_flag(char (&flag)[2]);

// The works-order flag as stored: "y" or "n" kept, anything else "Y".
void normalise_works_order_flag(char (&flag)[2]);
