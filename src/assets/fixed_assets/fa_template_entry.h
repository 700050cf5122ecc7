// The fixed-asset template entry: one template created or revisited for an
// item on an order or invoice line, on the template pages, stored with F9.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/assets/fixed_assets/fa_template_row.h"

#pragma pack(push, 1)
// What the caller asks of the entry (all bytes zero first); the entry hands
// the template's value and category back in it.
struct fa_entry_request {
  char unused_0[10];
  char line_no[8];      // order line number (4 characters)
  char invoice_no[12];  // order number (10) or invoice number
  char account[10];     // customer or supplier code (8)
  char source[2];       // '9' order lines, '8' sales ledger, '1' purchase ledger, '3' purchase order
  char unused_42[2];
  double value;         // the line value; on return the capital value or disposal proceeds
  char nlcat[4];        // default category; on return the template's
  char po_number[12];
  char tran_date[10];
  std::int32_t offer_cap;  // 1: the capital value is offered for input
  char template_type[2];   // 'N', 'A' or 'D'
  char alpha[10];          // the defaults of the line, valid when defaults_given is -1
  char description[22];
  char code[4];
  char nlpost_yes_no[2];
  double unused_122;
  double wdv;
  double rval;
  double insure;
  std::int32_t defaults_given;
  char anal[fa_analysis_codes][12];
  char memo[fa_memo_lines][40];
  std::int32_t automatic_dates;  // -1: "OPFATAUTOD" YES
};
#pragma pack(pop)
static_assert(sizeof(fa_entry_request) == 470);
static_assert(offsetof(fa_entry_request, value) == 44);
static_assert(offsetof(fa_entry_request, offer_cap) == 78);
static_assert(offsetof(fa_entry_request, template_type) == 82);
static_assert(offsetof(fa_entry_request, defaults_given) == 154);
static_assert(offsetof(fa_entry_request, anal) == 158);
static_assert(offsetof(fa_entry_request, memo) == 266);
static_assert(offsetof(fa_entry_request, automatic_dates) == 466);

// Runs the template pages for the template numbered in template_no (blank
// or empty: a new one, numbered here) until the operator stores it with F9
// or abandons with F1. On return template_no (at least 9 bytes) holds the
// template's number, also after an abandon. 1 when stored, else 0; 0 at once
// when none of the fixed-asset features is installed. A new template of an
// order line (source '9') is stored with the line's link row in opdettp.m
// ("%-10.10s%-4.4s" of the order and line numbers): both or neither.
int fa_template_entry(char* template_no, fa_entry_request* request);
// The template type that new templates of requests from other sources than
// order lines ('9') take, whatever type the request carries: a non-empty
// text (one character) becomes it; an empty one receives it (at least 2
// bytes).
void fa_template_type_remember(char* text);
