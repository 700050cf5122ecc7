// The despatched lines an installed-equipment build works from: their
// selection into work records, the serial numbers and templates they carry,
// and the lines written back with the systems they went into.
#pragma once

#include "src/despatch/equipment/equipment_work.h"

// Fills the list with the serial numbers of the line's stock memos (opmem.m
// by line key), each taken from the cost-queue row the memo names; the list
// is positioned before its first record.
void line_serial_list(const char* line_key, LinkedList* list);
// Fills the list with the line's fixed-asset template codes whose template
// exists; positioned before its first record.
void line_template_list(const char* line_key, LinkedList* list);
// The model number (11 bytes) of the stock item, or of the service when the
// warehouse is blank; blank when it has none.
void product_model_number(char* model, const char* warehouse, const char* product);

// Reads the order's lines and files those marked for the installed base:
// the systems list, the component list and, through the staging list, the
// lines without a main-component flag.
void equipment_collect_lines(equipment_build& build);
// Writes every work record's extension back into its line (with the systems
// it went into) and frees the records' own lists.
void equipment_store_lines(equipment_build& build);
