// The stages of a service line added during a despatch: its service code,
// its details, its price (service_price_stage.h) and its ledger codes.
#pragma once

#include "src/despatch/service_lines/service_add_context.h"

// The four stages in turn, F1 going back one; the price stage is passed over
// for an internal customer (DA0432). -1 when all four were accepted, 0 when
// the service code was abandoned.
int run_service_stages(service_add_ctx& ctx);
// Field "service_code": F2 looks services up, F9 takes a service that exists
// ("service_missing" otherwise) and fills the line from it; F1 abandons (0).
int service_code_stage(service_add_ctx& ctx);
// Quantity, texts, cost, VAT code, transaction codes and package; F9 accepts
// (-1), F1 goes back (0).
int service_details_stage(service_add_ctx& ctx);
// The line's nominal and job codes screen; non-zero when accepted.
int service_ledger_codes_stage(service_add_ctx& ctx);
// The service look-up from the code (21 bytes): -1 chosen, 0 abandoned.
int service_code_lookup(char* code);
