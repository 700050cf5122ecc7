// The keys that group despatched lines into installed systems.
#include "src/despatch/equipment/equipment_work.h"

#include "src/common/general_text.h"

// Makes the fixed-width keys that decide which despatched lines belong to one system; the padding
// keeps each part at its own offset, so keys compare byte for byte.
std::string equipment_system_key(const opdet_xstruct& ext) {
  return fit_text(ext.contract_number, 15) + fit_text(ext.coverage_group, 10) + fit_text(ext.temp_system_number, 10);
}

std::string equipment_component_key(const opdet_xstruct& ext) {
  // A zero flag byte becomes a blank, so both forms of "no flag" give the same key.
  return equipment_system_key(ext) + (equipment_main_blank(ext) ? ' ' : ext.main_component[0]);
}

bool equipment_blank(const char* field, int width) { return blank_text(field, width); }
