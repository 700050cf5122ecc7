// The rules screens of a scheme: the list of its rule lines with moving,
// inserting, deleting, reordering and printing, and the entry of a rule's
// lines leading to the screen of its charge.
#pragma once

#include "src/charges/scheme_rows.h"
#include "src/datafile/list/linked_list.h"

// -1 when the operator leaves with F1.
int scheme_rules_screen(cgchgsch_rec* header, const char* gl_code);
// Edits the line and, through its link, the lines after it of the same
// rule; at the rule's last line the charge is entered and, when saved, the
// rule stored. -1 when the charge was saved, 0 when left.
int scheme_rule_entry(cgchgsch_rec* header, const char* gl_code, LinkedList* list, rule_line_rec line);

// Provided by the header screen: registers the header once a charge is
// saved (writes it, with its "SPIL" group row, without the new-scheme
// marker). -1, or 0 when a table failed.
int scheme_header_register(cgchgsch_rec* header);
