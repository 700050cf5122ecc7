// The line section of an invoice: the shipping references of the order a
// line came from, the line block with its fields, its charges, payment
// types and technical texts, each following the page-overflow rule.
#pragma once

#include <string>

struct invoice_run;
struct ophead_rec;
struct opdet_rec;

// The shipping reference of an order: the ship note it went out on.
struct ship_ref_rec {
  char order_key[12] = "";
  char shipping_no[11] = "";
  char from_form[11] = "";
  char to_form[11] = "";
  char printed_date[9] = "";   // dd/mm/yy, blank when none
  char despatch_date[9] = "";
};

// Prints the section of the current line (run.line); leaves the status of
// its last technical-text block in run.overflow_pending.
void line_section_print(invoice_run& run);
// Blanks the line's print texts before it is valued.
void line_print_texts_clear(invoice_run& run);
// The order whose shipping reference a line shows: its original order
// number when not blank, else its own.
std::string ship_ref_order(const opdet_rec& line);
// Loads the shipping reference of the order (the ship-history row of its
// current ship note) unless ref holds that order already.
void ship_ref_load(const char* order_no, ship_ref_rec& ref);
// -1 when the reference key (an order number) differs from last_key, which
// then takes it; else 0.
int ship_ref_changed(const char* ref_key, char* last_key);
// -1 when "print_form3" has a shipping field of the chosen set (plain or
// "consol_"), else 0.
int ship_fields_exist(bool consolidated);
// Declares the shipping fields after *counter; message_buffer holds the
// "to_msg" text while the block prints.
void ship_fields_use(const ship_ref_rec& ref, int* counter, char* message_buffer, bool consolidated);
// True when ophead.m holds the order (exact read, read-only handle).
bool order_header_read(const char* order_no, ophead_rec* header);
