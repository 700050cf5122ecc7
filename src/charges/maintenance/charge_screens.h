// The screens of a rule's charge: simple and part/full (and their shared
// save step). Modes: -1 maintenance (edit and save), 0 display only, 2
// (simple screen only) the manual amount of a scheme applied to an order.
// Each returns -1 when the charge was saved or accepted (F9), 0 when the
// operator left with F1.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "src/charges/charge_rows.h"
#include "src/charges/maintenance/charge_screen_rows.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/scheme_rows.h"

inline constexpr int charge_mode_maintain = -1;
inline constexpr int charge_mode_display = 0;
inline constexpr int charge_mode_manual_amount = 2;
// Where the manual amount mode passes the amount or percentage as text, in
// the caller's charge row.
inline constexpr int manual_amount_at = 68;
inline constexpr int manual_amount_width = 10;

int charge_simple_screen(const char* charge_code, cgchcode_rec* charge, cgchgsch_rec* header, int mode);
int charge_part_full_screen(const char* charge_code, cgchcode_rec* charge, const char* unused,
                            cgchgsch_rec* header, int mode);

// Threshold charges: the product hierarchy is the rule's.
int charge_threshold_screen(const char* charge_code, cgchcode_rec* charge, cgchgsch_rec* header, int mode,
                            const char* product_hierarchy);
// The first check the charge's fields (on the first line) fail: message
// and field; an empty message when all pass. A short rate qualifier is
// written out in full.
std::pair<const char*, const char*> threshold_header_check(charge_line_rec& first,
                                                           const std::string& stored_kind,
                                                           const cgchgsch_rec& header);
// The first check the lines fail, threshold_header_check first: message,
// field and line index; an empty message when all pass.
// stored_kind is the charge's kind before the change, empty for a new one.
std::tuple<const char*, const char*, int> threshold_lines_check(std::vector<charge_line_rec>& lines,
                                                                const std::string& stored_kind,
                                                                const cgchgsch_rec& header);
// Asks "confirm_change" when an order not yet invoiced uses the scheme: -1
// when the change may go ahead (no such order, or F9), 0 when refused.
int cumulative_change_confirm(const cgchgsch_rec& header);

int charge_foc_screen(const char* charge_code, cgchcode_rec* charge, cgchgsch_rec* header, int mode);
// The first check the free-of-charge terms and lines fail, as
// threshold_lines_check.
std::tuple<const char*, const char*, int> foc_charge_check(const foc_terms& terms,
                                                           const std::vector<charge_line_rec>& lines,
                                                           const cgchgsch_rec& header);
// 1 when some row of the hierarchy table (file number) holds the code.
int hierarchy_code_exists(int file, const char* code);

// Rewrites the short forms "%", "B" and "T" to "PERCENTAGE", "BASECURR" and
// "TRANCURR" in place (11 bytes); true when the qualifier is one of those or
// an existing currency.
bool rate_qualifier_check(char* qualifier);

// The first check of the simple (part/full) screen's block that fails: its
// message and the field input resumes at; an empty message when all pass.
// The qualifier's short forms are rewritten in the block.
std::pair<const char*, const char*> simple_charge_check(charge_block_rec* block, const cgchgsch_rec& header);
std::pair<const char*, const char*> part_full_charge_check(charge_block_rec* block);

// The save step of every charge screen after its rows are written: the
// caller's charge row gets the split-discount flag and threshold kind and is
// written (new or over the stored one); every charge of the scheme gets the
// G/L code of that row. -1 done, 0 a table failed.
int charge_save_step(const cgchgsch_rec& header, cgchcode_rec* charge, const std::string& split_discount,
                     const std::string& threshold_kind);
