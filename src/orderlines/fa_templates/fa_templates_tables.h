// The tables of fixed-asset templates made from order lines: the link rows
// opdettp.m (an order line and one of its templates), the template rows of
// fatemp.m and the default templates of fadeftp.m, as far as the order lines
// use them.
#pragma once

#include <cstddef>

#include "platform/core/dictionary.h"

inline constexpr int opdettp_file = 632;
inline constexpr int fatemp_file = 623;
inline constexpr int fatempa_file = 624;  // the template's extension
inline constexpr int fadeftp_file = 595;
// The line extension that holds a line's template flag and count.
inline constexpr int opdetfa_file = 633;

inline constexpr std::size_t fa_line_key_length = 14;     // "%-10.10s%4d"
inline constexpr std::size_t fa_template_no_length = 8;   // "T%05d", blank-padded

#pragma pack(push, 1)
// Key 1 is the line key followed by the template number, so the rows of one
// line are read in order from its line key.
struct opdettp_rec {
  char line_key[fa_line_key_length];
  char template_no[fa_template_no_length];
  char end[2];  // NUL and filler
};

// The template row; the fixed-asset subsystem owns the fields between those
// named here.
struct fatemp_rec {
  char template_no[10];  // key 1: "T%05d", blank-padded as keys are
  char lineno[8];
  char order_no[12];
  char customer[10];
  char status[2];
  char entry_fields[28];
  char asset_no[16];  // key 3 of the fixed-asset subsystem
  char asset_fields[414];
};
// The extension of a template row (fatempa.m), read and written with it.
struct fatempa_xstruct {
  char module[4];
  char line_key[16];
  char status[2];
  char disposal_date[10];
  double proceeds;
  char contract[16];
  char system[12];
  char component[12];
  char model_no[12];
  char serial_no[22];
  char template_type[2];
};

// A default template; key 1 is its three codes, each right-aligned in 10
// characters. The fixed-asset subsystem owns the fields after them.
struct fadeftp_rec {
  char codes[30];
  char template_fields[388];
};
#pragma pack(pop)
static_assert(sizeof(fadeftp_rec) == 418);
static_assert(sizeof(fatempa_xstruct) == 116);
static_assert(offsetof(fatempa_xstruct, line_key) == 4);
static_assert(offsetof(fatempa_xstruct, status) == 20);
static_assert(offsetof(fatempa_xstruct, contract) == 40);
static_assert(offsetof(fatempa_xstruct, system) == 56);
static_assert(offsetof(fatempa_xstruct, component) == 68);
static_assert(offsetof(fatempa_xstruct, model_no) == 80);
static_assert(offsetof(fatempa_xstruct, serial_no) == 92);
static_assert(offsetof(fatempa_xstruct, template_type) == 114);
static_assert(sizeof(opdettp_rec) == 24);
static_assert(offsetof(opdettp_rec, template_no) == 14);
static_assert(sizeof(fatemp_rec) == 500);
static_assert(offsetof(fatemp_rec, lineno) == 10);
static_assert(offsetof(fatemp_rec, order_no) == 18);
static_assert(offsetof(fatemp_rec, customer) == 30);
static_assert(offsetof(fatemp_rec, status) == 40);
static_assert(offsetof(fatemp_rec, asset_no) == 70);

extern const dictionary::TableDefinition opdettp_definition;
extern const dictionary::TableDefinition fatemp_definition;
extern const dictionary::TableDefinition fadeftp_definition;

// Update instance of the link and template rows.
inline constexpr int fa_update_instance = 2;

// The line's first link row (first true) or the one after the link row last
// read (first false), read without lock; false when the line has no more.
bool fa_link_read(const char* line_key, bool first, opdettp_rec* link);
