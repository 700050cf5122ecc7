// Printing the delivery documents of sales orders: the despatch notes or
// ship notes of one order, or of the orders of a picking list.
#pragma once

struct ship_print_options;

// Prints despatch notes (kind 4) or ship notes (kind 3). print_mode 1: the
// order named by the first 10 characters of from_order (invoice entry and
// despatch confirmation); 2: the orders of the picking list pick_list_no
// from from_order to to_order ("" no limit), read through pick_handle, in
// the order sort_by asks ('a' by the order's analysis codes, sort_codes
// holding three bytes: the key position 0 to 2 that codes 1, 2 and 3 take,
// any other value for a code left out; else by order number, sort_codes
// not read); 5: the same as a reprint. 10 added to the mode prints
// despatch notes already printed again. options_source 2 takes the options
// and the spools from the options record; any other value asks them on the
// form "pagedef" and opens the run's own spools (class 10 for 0, else 9).
// The options' ship department picks the ship-note series; its document
// count comes back increased by the documents printed. Despatch notes move
// orders awaiting despatch ("5") to "despatch note sent" ("6"); ship notes
// give an order its ship-note number on first printing and record a ship
// history row per printing. The whole run is one transaction. memo_no
// names the despatch whose memo rows print (-1 all). Sorted by transport
// load ('l', DA0746 with DA0820), a list run walks the transport rows
// within load_range ("%-8.8s" x 4: batch from and to, load from and to).
// Always 0.
int despatch_note_print(const char* pick_list_no, int pick_handle, int head_handle, int line_handle,
                        int queue_handle, int options_source, const char* from_order, const char* to_order,
                        char sort_by, const char* sort_codes, int memo_no, int print_mode, int doc_kind,
                        ship_print_options* options_record, const char* load_range = nullptr);
