// The transport-details screen of an order or line, and the list of product
// types with quantities that it shows.
#pragma once

#include <vector>

#include "src/release/transport/transport_tables.h"

// One product type of a detail row with a quantity.
struct product_type_entry {
  char name[16];
  char description[32];  // blank
  char quantity[8];      // "%5.0f"
};

// The slots of the row whose quantity is not zero, in slot order.
void product_type_list(std::vector<product_type_entry>* list, const optrnsd_rec& row);

// Shows the detail row of the key (batch, load, drop, arrival, product types
// with F6 for further pages) and, unless display only or the row is missing,
// lets the operator change the planning status: F9 keeps the change, except
// a planned item ("2") only goes to "3" ("only_changeto_replan"); F1 keeps
// the old status.
void transport_details_screen(char* status, const char* detail_key, int display_only);
