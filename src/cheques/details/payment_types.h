// Payment types of the cash-management tables (cmpaytyp.m, with the
// extension cmptypex.m that gives each type its ledger).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

inline constexpr int paytype_file = 275;
inline constexpr int paytype_ext_file = 1018;

#pragma pack(push, 1)
struct paytype_rec {
  char code[5];  // key 1, four characters
  char description[21];
  char remittance_code[2];
  double maximum_amount;  // not positive: no maximum
  char charge_code[3];
  char reserved_39[2];
  char letter_kind[13];   // "X" no remittance, "0" print class "00"
  char no_remittance[5];  // "Y"
  char acceptance[2];     // "A" letters start accepted
  char sign[2];           // "C" credit, else "D"
};
// The type's extension record.
struct paytype_xstruct {
  char ledger[2];  // "R" receivables, "P" payables
  int risk_days;
  char cmclose[2];
  char one_to_one[2];
  char allow_override[2];
  char payment_group[2];
  char group_default[2];
};
#pragma pack(pop)
static_assert(sizeof(paytype_rec) == 63);
static_assert(offsetof(paytype_rec, maximum_amount) == 28);
static_assert(offsetof(paytype_rec, letter_kind) == 41);
static_assert(offsetof(paytype_rec, no_remittance) == 54);
static_assert(offsetof(paytype_rec, acceptance) == 59);
static_assert(offsetof(paytype_rec, sign) == 61);
static_assert(sizeof(paytype_xstruct) == 16);

// The holder of the payment types table (1 open, 2 close, 4 adopt, else the handle).
int paytype_handle(int action, int mode);

// Reads the type of the code with its extension; true when on file.
bool read_paytype(const char* code, paytype_rec* row, paytype_xstruct* extension);
// The type after the code in code order (through the holder, the base row
// only); 1 when one is found.
int next_paytype(const char* code, int lock, paytype_rec* row);
// The same with every active extension (the payment group as well).
bool read_paytype_groups(const char* code, paytype_rec* row, paytype_xstruct* extension);

// The default payment type of the supplier's payment group: the first type
// of cmptypex2.m in the supplier's group (plsupp.m) whose default flag is
// "y"; blank when there is none. Nothing when plsupp.m or cmptypex2.m could
// not be read (logged): the supplier may well have a default type.
std::optional<std::string> supplier_default_paytype(const char* supplier);
