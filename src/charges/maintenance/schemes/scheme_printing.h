// The prints of the scheme maintenance screens (F10): the scheme header, the
// rule lines and the charge of each calculation type, each a spool file of
// its own. Each returns the spool file's number in this run, or -1 when it
// could not be opened.
#pragma once

#include <string>
#include <vector>

#include "src/charges/maintenance/charge_screen_rows.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/list/linked_list.h"

int scheme_header_print(const cgchgsch_rec& header, const char* gl_code);
// The rule lines (rule_line_rec) in list order.
int scheme_rules_print(LinkedList* rule_lines);
int simple_charge_print(const char* rate_qualifier, const char* split_discount, const char* amount);
int part_full_charge_print(const char* unit_type, double full, double part);
int threshold_charge_print(const std::vector<charge_line_rec>& lines);
int foc_charge_print(const std::vector<charge_line_rec>& lines);
