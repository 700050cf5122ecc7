// Rows of the installed-base tables: systems, components, their history and
// model-and-serial register, models, usage types and meter cards.
#pragma once

#include <cstddef>

#include "src/contracts/tables/contract_period.h"

inline constexpr int rbinsys_file = 113;
inline constexpr int rbincom_file = 114;
inline constexpr int rbmeter_file = 118;
inline constexpr int rbmod_file = 121;
inline constexpr int rbausm_file = 122;
inline constexpr int rbaism_file = 123;
inline constexpr int rbutype_file = 125;
inline constexpr int rbmodsr_file = 147;
inline constexpr int rbcomph_file = 148;

#pragma pack(push, 1)

// Installed system; key 1 system (10).
struct rbinsys_rec {
  char system[11];
  char description[41];
  char system_status[2];  // "A", "S", "T"
  char status_description[11];
  char location[9];  // customer code of the site
  char detail_location[4][33];
  int order_date;
  char order_number[11];
  int birth_date;
  int date_required;
  int date_despatched;
  int date_installed;
  int warranty_start_date;
  int warranty_end_date;
  contract_period warranty_term;
  int disposal_date;
  char disposal_reason[11];
  char analysis_code[6][11];
  char owner[9];  // a new system takes the location
  char territory[11];
  char district[11];
};
static_assert(sizeof(rbinsys_rec) == 369);
static_assert(offsetof(rbinsys_rec, order_date) == 206);
static_assert(offsetof(rbinsys_rec, warranty_term) == 245);
static_assert(offsetof(rbinsys_rec, analysis_code) == 272);
static_assert(offsetof(rbinsys_rec, owner) == 338);

// Installed component; key 1 system (10) + component (10), key 2 model (10) +
// serial (20), key 3 asset number.
struct rbincom_rec {
  char key[21];
  char description[41];
  char model_number[11];
  char serial_number[21];
  char asset_no[15];
  char warehouse[3];
  char product[21];
  char component_status[2];
  char status_description[11];
  char detail_location[4][33];
  int birth_date;
  int date_installed;
  int warranty_start_date;
  int warranty_end_date;
  contract_period warranty_term;
  int refurbished_date;
  int disposal_date;
  char disposal_reason[11];
  char analysis_code[6][11];
  char version_number[11];
  char send_meter_card[2];
  char meter_cycle[11];
};
static_assert(sizeof(rbincom_rec) == 415);
static_assert(offsetof(rbincom_rec, component_status) == 133);
static_assert(offsetof(rbincom_rec, birth_date) == 278);
static_assert(offsetof(rbincom_rec, warranty_term) == 294);
static_assert(offsetof(rbincom_rec, analysis_code) == 325);
static_assert(offsetof(rbincom_rec, send_meter_card) == 402);

// Meter card; key 1 system (10) + component (10) + day (6 digits) + usage
// type (10), key 2 run number (10) + card number (10), both right-justified.
struct rbmeter_rec {
  char key[37];
  char run_card[21];
  char reserved_58[471];
};
static_assert(sizeof(rbmeter_rec) == 529);

// Model; key 1 model (10).
struct rbmod_rec {
  char model[11];
  char description[41];
  int warranty_start_date;
  int warranty_end_date;
  contract_period warranty_term;
  char reserved_72[13];
};
static_assert(sizeof(rbmod_rec) == 85);
static_assert(offsetof(rbmod_rec, warranty_term) == 60);

// Usage type allowed for a model; key 1 model (10) + usage type (10).
struct rbausm_rec {
  char key[21];
  char part_type[11];
  double average_usage;
  contract_period average_period;
  double maximum_reading;
};
static_assert(sizeof(rbausm_rec) == 60);
static_assert(offsetof(rbausm_rec, maximum_reading) == 52);

// Allowed item of a model and usage type; key 1 model (10) + usage type (10)
// + item sequence (5, right-justified).
struct rbaism_rec {
  char key[26];
  char reserved_26[50];
};
static_assert(sizeof(rbaism_rec) == 76);

// Usage type; key 1 usage type (10).
struct rbutype_rec {
  char usage_type[11];
  char description[41];
  char unit_code[7];
  char decimal_places[2];
  char record_against[2];
  contract_period tolerance;
  char metered[2];
};
static_assert(sizeof(rbutype_rec) == 77);
static_assert(offsetof(rbutype_rec, decimal_places) == 59);
static_assert(offsetof(rbutype_rec, tolerance) == 63);

// Model and serial register, one row per pair; key model (10) + serial (20).
struct rbmodsr_rec {
  char key[31];
};
static_assert(sizeof(rbmodsr_rec) == 31);

// Component history; key 1 system (10) + component (10) + day (6 digits) +
// sequence (6, right-justified).
struct rbcomph_rec {
  char key[33];
  char model_serial[31];  // model (10) + serial (20) at the time
  char component_status[2];
  int date_installed;
  int effective_to;  // 0 while current
};
static_assert(sizeof(rbcomph_rec) == 74);
static_assert(offsetof(rbcomph_rec, component_status) == 64);

#pragma pack(pop)
