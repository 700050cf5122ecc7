// The function-key prompt lines of line entry: the keys of the line detail
// fields (which it also allows) and the keys of moving through the lines.
#pragma once

#include "src/cyclor/oi/order_context.h"

// Builds the left and right prompt lines of the line detail fields from the
// modes, installed modules and switches, allows exactly the keys they name
// and shows them. Conditions 1 to 4 are the callers' unit and detail tests;
// the first character of the status text tells a forward order ("1"). F14
// (EC details) is offered with EC trade statistics in use, unless
// suppress_ec is set or the order is a pick confirmation.
void oi_line_fkeys(unsigned mode, unsigned mode2, const module_switches* modules, int unit_mode, int condition1,
                   int condition2, int condition3, int condition4, int suppress_ec, int contract,
                   int unit_details, const char* status_text);

// Builds the prompt texts of the line array and shows them: kind 0 the
// right text, 1 the left text, 2 both; any other kind shows nothing.
void oi_line_keys_prompt(int stock_installed, unsigned mode, int kind, int folio, int bundle_line,
                         int second_detail, int contract, int attached_lines, int bundle_header);

// The texts the last oi_line_keys_prompt built, and its mode flags.
const char* oi_line_keys_left();
const char* oi_line_keys_right();
unsigned oi_line_keys_mode();
