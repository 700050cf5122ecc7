// Exchange rate look-up: the rate between a base currency and a currency
// for a type, year, period or date, searching back through earlier dates,
// periods and years; the result block current_rate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/storage/table_handle.h"

#pragma pack(push, 1)
struct exchange_rate_block {
  char currency_code[4];
  char currency_name[32];
  char amount_format[20];
  char screen_format[20];
  char currency_operator[2];
  char frequency[2];
  double rate;
  std::int32_t decimals;
  char cheque_language[4];
};
#pragma pack(pop)
static_assert(sizeof(exchange_rate_block) == 96);

// The result of the last exchange_rate_read, for the whole run.
extern exchange_rate_block current_rate;

// 0 found, -2 found for an earlier period, -1 not found, -3 an argument blank.
// A currency, type, operator or rate table that cannot be read ends the run
// naming it: a caller never reports it as a currency or rate not found.
int exchange_rate_read(const char* base, const char* year, const char* currency, const char* type,
                       const char* period, const char* date, const char* company);
// The latest row before the key of the same pair and type: 0 ("S"), -2 ("P"), -1 none.
int rate_history_find(const char* key, const char* frequency, int rate_handle, double* rate, char* year_out);

// Tables of one company for a rate or conversion look-up: the current
// company's shared handles, or another company's opened for the holder's life.
class CurrencyTables {
 public:
  explicit CurrencyTables(const char* company);
  int cencur() const { return cencur_.handle(); }
  int cencure() const { return cencure_.handle(); }
  int cerate() const { return cerate_.handle(); }
  int cecucod() const { return cecucod_.handle(); }
  int cecutyp() const { return cecutyp_.handle(); }
  int cecuop() const { return cecuop_.handle(); }
  int cecupai() const { return cecupai_.handle(); }

 private:
  TableHandle cencur_, cencure_, cerate_, cecucod_, cecutyp_, cecuop_, cecupai_;
};
