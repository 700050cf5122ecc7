// The sales-description table of legal paper (stsdescl.m): a sales type and
// the warehouse and product it stands for; its look-up window.
#pragma once

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int stsdescl_file = 281;
inline constexpr std::size_t stsdescl_size = 86;
inline constexpr std::size_t sales_type_width = 20;

#pragma pack(push, 1)
struct stsdescl_rec {
  char sales_type[21];  // key 1 "%-20.20s"
  char warehouse[3];
  char product[21];
  char description[41];  // the sales description, up to 40 characters
};
#pragma pack(pop)
static_assert(sizeof(stsdescl_rec) == stsdescl_size);
static_assert(offsetof(stsdescl_rec, warehouse) == 21);
static_assert(offsetof(stsdescl_rec, product) == 24);

extern const dictionary::TableDefinition stsdescl_definition;

// Look-up window over stsdescl.m from the sales type in the text (20
// characters and a zero); 1 when the operator chose a row with F9 (the text
// then holds its sales type), 0 otherwise.
int sales_desc_browse(char* sales_type);

// -1 when stsdescl.m has a row for the sales type (key 1): its warehouse
// (3 bytes) and product (21 bytes) go into the outputs; 0 when there is
// none.
int lp_description_product(const char* sales_type, char* warehouse, char* product);

// -1 when the code is not blank and its stsdescl.m row has a description
// that is not blank: the description (up to 40 characters and a zero) goes
// into text; 0 otherwise, text untouched.
int description_text_lookup(const char* code, char* text);
