// The fixed-asset template row (fatemp.m) and its extension (fatempa.m): a
// pending instruction to the asset ledger about one item bought or sold,
// entered from an order or invoice line and carried out when the invoice is
// posted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "src/assets/fa_look_up.h"

inline constexpr int fatemp_file = 623;
inline constexpr int fatempa_file = 624;  // the template's extension

inline constexpr std::size_t fa_template_no_length = 8;  // "T%05d", blank-padded
inline constexpr int fa_analysis_codes = 9;
inline constexpr int fa_memo_lines = 5;

// link_state: what the template does to the asset ledger.
namespace fa_link {
constexpr std::int32_t new_asset = 0;
constexpr std::int32_t add_on = 1;
constexpr std::int32_t disposal = 2;
constexpr std::int32_t adjustment = 3;
}  // namespace fa_link

#pragma pack(push, 1)
// Key 1 the template number, key 2 the invoice (or order) number, key 3 the
// asset number.
struct fatemp_rec {
  char template_no[10];  // "T%05d", blank-padded as keys are
  char lineno[8];        // invoice batch, or the order line number (4)
  char order_no[12];     // invoice number, or the order number
  char customer[10];     // customer or supplier code (8)
  char status[2];        // source: '1' purchase ledger, '3' purchase order, '8' sales ledger, '9' order lines
  char template_status[2];  // '0' pending, '1' used
  char reference[12];       // supplier reference or purchase order (10)
  char nlcat[14];           // nominal category (4)
  char asset_no[16];        // asset number (10) and add-on number (4)
  char alpha[10];
  char description[22];
  char code[4];  // depreciation code
  char anal[fa_analysis_codes][12];
  char memo[fa_memo_lines][40];
  char unused_430[16];
  char tdat[10];  // transaction date
  char tper[6];   // first period, pp/yy
  char nlpost_yes_no[2];
  std::int32_t link_state;
  double cap;
  double wdv;
  double rval;
  double insure;
};
// The extension of a template row (fatempa.m), read and written with it.
struct fatempa_xstruct {
  char module[4];     // "op", "sl" or "pl"
  char line_key[16];  // order number (10) and line number (4)
  char status[2];     // approval: first character of "FATPSTATUS"
  char disposal_date[10];
  double proceeds;
  char contract[16];
  char system[12];
  char component[12];
  char model_no[12];
  char serial_no[22];
  char template_type[2];  // 'N' addition, 'A' adjustment, 'D' disposal
};
#pragma pack(pop)
static_assert(sizeof(fatemp_rec) == 500);
static_assert(offsetof(fatemp_rec, lineno) == 10);
static_assert(offsetof(fatemp_rec, order_no) == 18);
static_assert(offsetof(fatemp_rec, customer) == 30);
static_assert(offsetof(fatemp_rec, status) == 40);
static_assert(offsetof(fatemp_rec, template_status) == 42);
static_assert(offsetof(fatemp_rec, nlcat) == 56);
static_assert(offsetof(fatemp_rec, asset_no) == 70);
static_assert(offsetof(fatemp_rec, code) == 118);
static_assert(offsetof(fatemp_rec, anal) == 122);
static_assert(offsetof(fatemp_rec, memo) == 230);
static_assert(offsetof(fatemp_rec, tdat) == 446);
static_assert(offsetof(fatemp_rec, tper) == 456);
static_assert(offsetof(fatemp_rec, link_state) == 464);
static_assert(offsetof(fatemp_rec, insure) == 492);
static_assert(sizeof(fatempa_xstruct) == 116);
static_assert(offsetof(fatempa_xstruct, line_key) == 4);
static_assert(offsetof(fatempa_xstruct, status) == 20);
static_assert(offsetof(fatempa_xstruct, proceeds) == 32);
static_assert(offsetof(fatempa_xstruct, contract) == 40);
static_assert(offsetof(fatempa_xstruct, system) == 56);
static_assert(offsetof(fatempa_xstruct, component) == 68);
static_assert(offsetof(fatempa_xstruct, model_no) == 80);
static_assert(offsetof(fatempa_xstruct, serial_no) == 92);
static_assert(offsetof(fatempa_xstruct, template_type) == 114);

extern const dictionary::TableDefinition fatemp_definition;

// Found when a template other than the one numbered except (blank or null:
// any template) and not yet used holds the asset number (10 digits, then
// the add-on number or blanks); failed when the templates could not be read
// (the status code says why). Only the first template of the number counts.
FaLookUp fa_template_asset_in_use(const char* asset_no, const char* except);

// Whether another pending disposal template (not the one numbered except)
// names the asset number: found, absent, or failed when the templates could
// not be read (the status code says why).
FaLookUp fa_disposal_template_exists(const char* asset_no, const char* except);

// The template's number as text ("T%05d"; the field has no end byte).
inline std::string fa_template_number_text(const fatemp_rec& row) {
  std::string text(row.template_no, fa_template_no_length);
  return text.erase(text.find_last_not_of(' ') + 1);
}
