// Legal-paper tax figures: which level decides a line's IPI and ICMS, the
// ICMS of a line, whether the document's codes or rates changed, and the
// document's tax and service totals.
#pragma once

#include <cstdint>

struct opheadl_rec;

#pragma pack(push, 1)
// A level's tax code and the standard comment its tax operation names.
struct lp_tax_entry {
  char code[2];
  char exempt[7];
};
// IPI of the state, customer and product, then ICMS of the same three.
struct lp_tax_determination {
  lp_tax_entry entry[6];
};
// Objects "1" state, "2" customer, "3" product; tax types "1" taxed, "2" and
// "3" outside the base, "4" (ICMS) taxed with the discount.
struct lp_tax_result {
  char ipi_object[2];
  char ipi_tax_type[2];
  char ipi_comment[7];
  char icms_object[2];
  char icms_tax_type[2];
  char icms_comment[7];
};
// The document's codes and rates as the lines were last valued with them.
struct lp_change_memory {
  char code[5][2];
  double icms_rate;
  double icms_disc_rate;
};
#pragma pack(pop)
static_assert(sizeof(lp_tax_determination) == 54);
static_assert(sizeof(lp_tax_result) == 22);
static_assert(sizeof(lp_change_memory) == 26);

struct lp_totals {
  double freight;
  double insurance;
  double other_expenses;
  double icms;
  double icms_discount;
  double icms_base;
  double ipi;
};
// Which totals lp_order_totals adds to; 0 leaves them as they are.
struct lp_totals_selector {
  std::int32_t service_sums;  // freight, insurance and other expenses
  std::int32_t icms;
  std::int32_t icms_discount;
  std::int32_t icms_base;
  std::int32_t ipi;
};

// Reads the six tax operations (4-byte texts: state, customer and product
// IPI, then the same for ICMS) on the cetaxop.m handle and classifies them:
// -1 when the result is valid, 0 when a code is missing or meaningless.
int lp_tax_determine(const char codes[6][4], lp_tax_result* result, int taxop_handle);
// -1 with the result filled, 0 when a code has no meaning at its level.
int lp_tax_classify(const lp_tax_determination* determination, lp_tax_result* result);
// lp_tax_determine on the tax-operation table opened for the call.
int lp_tax_determine_file(const char codes[6][4], lp_tax_result* result);
struct stockl_rec;
struct cestate_rec;
// The six codes of a line's determination fetched from its tax operations:
// the state's (cestate.m, "missing_state" when absent), the customer's two
// given, and the product's from stockl.m by warehouse and product
// ("no_stock_lp" when absent) or, for a service line (type "S"), from
// poservl.m (blank when absent). Only the codes of the record are filled;
// an invalid classification pops up "invalid_tax_det". -1 when valid.
int lp_tax_determine_line(const char* cust_icms_taxop, const char* cust_ipi_taxop,
                          lp_tax_determination* determination, lp_tax_result* result, stockl_rec* item,
                          cestate_rec* state, const char* state_code, const char* line_type, const char* warehouse,
                          const char* product);
// The code of a tax operation for IPI (kind 1) or ICMS (2): -1, or 0 with
// "invalid_tax_op" and an empty code.
inline constexpr int lp_tax_ipi = 1;
inline constexpr int lp_tax_icms = 2;
int lp_tax_op_code(const char* tax_op, char* code, int kind);

// The ICMS of a line and the ICMS discount deducted from its value: a line
// valued again with the values it was left with gets its earlier discount
// back before the new one is taken off. -1.
int lp_icms_ipi_calc(const char* icms_tax_type, double icms_rate, double icms_disc_rate, double* icms_value,
                     double* icms_disc_value, double base, double line_tax, const char* ipi_in_base,
                     double* line_value, const char* warehouse, const char* product, double reference,
                     double* last_value, char* last_warehouse, char* last_product, double* last_reference,
                     int decimals);

// -1 when a code or rate differs from the memory, else 0; the memory then
// holds the values given.
int lp_line_changed(const char* state_icms_code, const char* state_ipi_code, const char* cust_icms_code,
                    const char* cust_ipi_code, const char* ipi_in_base, const double* icms_rate,
                    const double* icms_disc_rate, lp_change_memory* memory);

// Adds the order's figures to the selected totals (zeroed by the caller); the
// order's lines are read on the order-line handle.
void lp_order_totals(lp_totals* totals, const lp_totals_selector* selector, const char* order_no,
                     int line_handle, char* freight_code, char* insurance_code, int decimals);
// The tax totals of an order's legal-paper header (ICMS, its discount and
// base, IPI) worked out again from its lines; the service sums stay.
void lp_header_tax_totals(opheadl_rec* header_lp, const char* order_no, int line_handle, int decimals);
// All of them, the service sums (freight, insurance, other expenses) too.
void lp_header_totals(opheadl_rec* header_lp, const char* order_no, int line_handle, int decimals);
// The same for a sales document of the "SO" module (15-character number,
// sodetl.m rows), whose ICMS base is never reduced.
void lp_so_totals(lp_totals* totals, const lp_totals_selector* selector, const char* document, int line_handle,
                  char* freight_code, char* insurance_code, int decimals);
// Adds a line without warehouse (a service) to freight, insurance or other
// expenses by its product; the three sums are rounded again.
void lp_service_sums(const char* warehouse, const char* product, double value, double tax, double* freight,
                     double* insurance, double* other, const char* freight_code, const char* insurance_code,
                     int decimals);
// Fills blank freight and insurance product codes (20 characters and a zero)
// from the system keys "LPFREIGHT" and "LPINSURE".
void lp_service_codes(char* freight_code, char* insurance_code);
