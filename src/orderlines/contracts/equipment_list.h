// The equipment lines of an order (contracted "E") kept while its lines are
// entered, so that every system keeps one main component.
#pragma once

#include <map>
#include <string>

struct line_ctx;
struct opdet_rec;
struct opdet_xstruct;

// Line key to equipment key: contract (15), coverage group (10), temporary
// system (10) and the main-component flag.
struct equipment_list {
  std::map<std::string, std::string> lines;
};

// The equipment key of a line's extension.
std::string equipment_key(const opdet_xstruct& ext);

// Every equipment line of the order into the list.
void equipment_list_build(equipment_list* list, const char* order_no, unsigned mode);

// The line's entry replaced: taken out, and put back while it is equipment.
void line_contract_store(equipment_list* list, const opdet_rec& line, const opdet_xstruct& ext);

// -1 when no other line of the line's contract, coverage group and system
// is its main component; 0 with "main_already" when the line would be a
// second one. A main component ordered in a smaller quantity than the line
// is warned about ("smaller_main_qty").
int main_component_unique(const line_ctx* line);

// Warns ("bigger_other_qty") when another component of the line's system
// is ordered in a bigger quantity than this main component.
void main_component_quantities(const line_ctx* line);

// Every system of the list must have a main component ("no_main_component"
// names it otherwise); the list is emptied.
void equipment_list_check(equipment_list* list);
