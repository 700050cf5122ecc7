// The working state of one installed-equipment build: the work record of a
// despatched line, the systems, components and staging lists, the progress
// counters, and the keys that group lines into systems.
#pragma once

#include <cstdint>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/list/linked_list.h"

struct ascii_import_ctx;

// Widths of the system key: contract, coverage group and temporary system.
inline constexpr int equipment_system_key_length = 35;
inline constexpr int equipment_component_key_length = 36;  // the system key and the main-component flag
inline constexpr int equipment_staging_key_length = 55;
inline constexpr int equipment_serial_length = 21;
inline constexpr int equipment_template_length = 9;

// One despatched line to build from.
struct equipment_work {
  char component_key[equipment_component_key_length + 1];
  opdet_xstruct ext;  // the line's extension; system_number and to_system_number follow the build
  char line_key[15];
  double units;  // units left to build
  char warehouse[3];
  char product[21];
  char description[41];
  char model[11];
  LinkedList serials;  // the issued serial numbers, equipment_serial_length bytes each
  std::int32_t has_serials;
  LinkedList templates;  // fixed-asset template codes, equipment_template_length bytes each
  std::int32_t has_templates;
};

// A staged line: the system key and the despatched quantity, and its work
// record.
struct equipment_staged {
  char key[equipment_staging_key_length + 1];
  equipment_work work;
};

struct equipment_progress {
  int systems = 0;
  int components = 0;
  int errors = 0;
  int shown = 0;  // the progress window was drawn
};

// The build of one order's equipment.
struct equipment_build {
  const ophead_rec* header = nullptr;
  ascii_import_ctx* ctx = nullptr;  // the ASCII file run: messages to its log, no lock waits
  int whole_units = 0;              // "RBSYSBUILD" "YES": every unit of a line into one system
  int templates = 0;                // fixed-asset templates (DA0476)
  LinkedList systems{};             // system keys (36 bytes, unique on 35)
  LinkedList components{};          // work records by component key, duplicates allowed
  LinkedList staging{};             // staged work records, duplicates allowed
  equipment_progress progress;
};

// The system key of a line: contract (15), coverage group (10) and temporary
// system (10), each blank-padded.
std::string equipment_system_key(const opdet_xstruct& ext);
// The system key followed by the main-component flag (a blank when none).
std::string equipment_component_key(const opdet_xstruct& ext);
// Whether the line is the main component of its system ("Y").
inline bool equipment_is_main(const opdet_xstruct& ext) { return ext.main_component[0] == 'Y'; }
// Whether the main-component flag is blank.
inline bool equipment_main_blank(const opdet_xstruct& ext) {
  return ext.main_component[0] == '\0' || ext.main_component[0] == ' ';
}
// Whether a text field is empty or blanks.
bool equipment_blank(const char* field, int width);
