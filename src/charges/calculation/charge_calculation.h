// The charge calculation: the one entry through which orders and order lines
// get their charges, discounts and free goods from the charge schemes, as
// repository rows in base and transaction currency; and the valuing of one
// charge from its rate and base.
#pragma once

#include <cstddef>
#include <cstdint>

struct LinkedList;
struct cgrepos_rec;

// Charge types.
namespace cg_charge_type {
constexpr int amount = 0;      // "AMT"
constexpr int percentage = 1;  // "PCT"
constexpr int free_goods = 2;  // "FOC"
}  // namespace cg_charge_type

#pragma pack(push, 1)
// One charge as valued (81 bytes): filled by CGCalculateCharge, read by
// FormatAmountFields.
struct cg_charge_rec {
  std::int32_t type;
  double charge_value;
  char charge_qualifier[4];
  double base_value;
  char base_qualifier[23];
  union {
    double amount;             // AMT and PCT
    char text[11];             // FOC: the rate value as stored
  } rate_value;
  char rate_qualifier[23];
};
#pragma pack(pop)
static_assert(sizeof(cg_charge_rec) == 81);
static_assert(offsetof(cg_charge_rec, charge_value) == 4);
static_assert(offsetof(cg_charge_rec, base_value) == 16);
static_assert(offsetof(cg_charge_rec, base_qualifier) == 24);
static_assert(offsetof(cg_charge_rec, rate_value) == 47);
static_assert(offsetof(cg_charge_rec, rate_qualifier) == 58);

// The rate a charge is valued at: "A" an amount, "P" a percentage, "F" the
// free-of-charge rate value as stored (at most 10 characters).
struct cg_rate {
  char letter = 'A';
  double value = 0;
  char text[11] = {};
};

// What CGChargeCalculation returns when a table failed while it worked.
inline constexpr int cg_calculation_failed = -1;

// Appends the charges of the entity to the repository list and returns how
// many it appended (0 also when the debug prompt was left with F1), or
// cg_calculation_failed (reported) when a table failed on the way: the
// charges it would have made cannot be told, and the rows it appended are
// not the entity's charges. The texts: option name, calculation entity
// (dictionary name of the master table), entity qualifier, effective date
// (dd/mm/yy), year (4), period (2), currency type, account, item, entity
// key, "L" or "O", base currency and transaction currency (empty: the base
// currency).
[[nodiscard]]
int CGChargeCalculation(const char* option_name, const char* calculation_entity, const char* entity_qualifier,
                        LinkedList* entities, LinkedList* classes, LinkedList* schemes, LinkedList* repository,
                        const char* effective_date, const char* year, const char* period,
                        const char* currency_type, int calculation_mode, const char* account, const char* item,
                        const char* entity_key, const char* line_or_order, const char* base_currency,
                        const char* transaction_currency);

// The charge of the type from the base and rate into the record: 1, or 0
// (reported) for an unknown type. "TRANCURR" and "BASECURR" qualifiers stand
// for the calculation's currencies.
int CGCalculateCharge(int charge_type, double base_value, const char* base_qualifier, const cg_rate& rate,
                      const char* rate_qualifier, cg_charge_rec* charge);
int CalcPCTCharge(cg_charge_rec* charge, double base_value, const char* base_qualifier, const cg_rate& rate);
// The amount fields of the repository row from the charge, converted into
// base and transaction currency: 1, or 0 (reported) when a rate is missing.
int FormatAmountFields(cgrepos_rec* row, const cg_charge_rec* charge);
// The charge type a rate qualifier gives: 0 for a blank qualifier, else 1.
int CGRateQualifierType(const char* rate_qualifier, int* charge_type);
// "AMT", "PCT" or "FOC" into the destination (4 bytes): 1, or 0 with "".
int CGChargeTypeName(int charge_type, char* destination);
