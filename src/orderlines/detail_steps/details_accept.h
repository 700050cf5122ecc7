// The checks of F9 on the line details form, after which the line leaves
// the details step.
#pragma once

#include <string>
#include <vector>

#include "src/orderlines/contracts/line_contract_details.h"

struct order_ctx;
struct line_ctx;
struct stock_context;
struct details_texts;

// Runs the section, whole-line, package, section mask, partial-release,
// order type and transport-plan checks in order. 0 when the line is
// accepted; otherwise the number of the field to return to (each refusal
// shows its pop-up). previous_vat is the VAT code before the form.
int details_accept_check(order_ctx* order, line_ctx* line, stock_context* work,
                         const std::vector<line_entry_field>& fields, details_texts* texts, const char* previous_vat);
