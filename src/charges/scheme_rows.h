// Rows of the charge scheme tables that name schemes and their rules: option
// groups, scheme groups, scheme headers, rules and criteria text lines; and
// the in-memory rule line the rule screens edit.
#pragma once

#include <cstddef>

inline constexpr int cgoptnam_file = 606;
inline constexpr int cggrpsch_file = 607;
inline constexpr int cgchgsch_file = 608;
inline constexpr int cgsrule_file = 609;
inline constexpr int cgcrit_file = 616;

#pragma pack(push, 1)

// The scheme groups an option name uses; key 1 option name + group name.
struct cgoptnam_rec {
  char option_name[20];
  char group_name[21];
};

// A member of a scheme group; key 1 group + member.
struct cggrpsch_rec {
  char group_name[20];
  char member[21];        // a scheme code (kind "S") or a group name (kind "G")
  char kind[2];
  char reserved_43[95];
};

// A scheme header; key 1 the scheme code.
struct cgchgsch_rec {
  char scheme_code[5];
  char priority[3];        // "01" to "99", "00", "M", "X" or "XM"
  char reserved_8[2];
  char alpha_code[11];
  char charge_class[5];    // "DISC"
  char printing_group[5];  // a narrative code of type "066"
  char description[21];
  char reserved_52[10];
  char level[2];           // "O" order, "L" line
  char calculation_code[2];
  char reserved_66[9];
  char after_discount_scheme[5];
  char reserved_80[6];
  char include_services[2];
  char reserved_88[9];
  char free_of_charge[2];
  char reserved_99[9];
  char new_scheme[11];     // "NEWREC" while the scheme has no saved rule
};

// A rule, in evaluation order; key 1 scheme code + rule number, key 2 the
// charge code.
struct cgsrule_rec {
  char scheme_code[4];
  char rule_number[5];
  char criteria_id[5];
  char description[21];
  char reserved_35[10];
  char charge_code[9];       // scheme code + criteria id
  char calculation_type[2];  // "S", "P", "T" or "F"
  char reserved_56[55];
};

// A line of criteria text; key 1 kind + criteria id (16) + line.
struct cgcrit_rec {
  char kind[1];              // "C" rule, "R" rate line, "G" global
  char criteria_id[16];
  char line[5];
  char text[101];
};

// A line of a rule on the rule screens (a list keyed on the rule number).
struct rule_line_rec {
  char rule_number[5];
  char line_number[5];
  char criteria_id[5];
  char warehouse[3];
  char customer[9];
  char customer_hierarchy[11];
  char product[21];
  char product_hierarchy[11];
  char start_date[9];
  char end_date[9];
  char price_list[4];
  double minimum_quantity;
  char unit[7];
  char link[2];              // "A" AND / "O" OR next line; last line: the calculation type
  char in_sales_unit[2];
  char description[21];
  char reserved_132[65];
};

#pragma pack(pop)

static_assert(sizeof(cgoptnam_rec) == 41);
static_assert(offsetof(cgoptnam_rec, group_name) == 20);
static_assert(sizeof(cggrpsch_rec) == 138);
static_assert(offsetof(cggrpsch_rec, kind) == 41);
static_assert(sizeof(cgchgsch_rec) == 119);
static_assert(offsetof(cgchgsch_rec, alpha_code) == 10);
static_assert(offsetof(cgchgsch_rec, charge_class) == 21);
static_assert(offsetof(cgchgsch_rec, description) == 31);
static_assert(offsetof(cgchgsch_rec, level) == 62);
static_assert(offsetof(cgchgsch_rec, after_discount_scheme) == 75);
static_assert(offsetof(cgchgsch_rec, include_services) == 86);
static_assert(offsetof(cgchgsch_rec, free_of_charge) == 97);
static_assert(offsetof(cgchgsch_rec, new_scheme) == 108);
static_assert(sizeof(cgsrule_rec) == 111);
static_assert(offsetof(cgsrule_rec, criteria_id) == 9);
static_assert(offsetof(cgsrule_rec, charge_code) == 45);
static_assert(offsetof(cgsrule_rec, calculation_type) == 54);
static_assert(sizeof(cgcrit_rec) == 123);
static_assert(offsetof(cgcrit_rec, text) == 22);
static_assert(sizeof(rule_line_rec) == 197);
static_assert(offsetof(rule_line_rec, warehouse) == 15);
static_assert(offsetof(rule_line_rec, product) == 38);
static_assert(offsetof(rule_line_rec, start_date) == 70);
static_assert(offsetof(rule_line_rec, price_list) == 88);
static_assert(offsetof(rule_line_rec, minimum_quantity) == 92);
static_assert(offsetof(rule_line_rec, unit) == 100);
static_assert(offsetof(rule_line_rec, link) == 107);
static_assert(offsetof(rule_line_rec, description) == 111);
