// The warehouse table stkwh.m: one row per warehouse, keyed by its code; its
// extension columns travel in stkwh_xstruct. And the currency a warehouse
// keeps its stock in.
#pragma once

#include <cstddef>

inline constexpr int stkwh_file = 15;
inline constexpr int stkwhmt_file = 310;
inline constexpr std::size_t stkwh_size = 669;

#pragma pack(push, 1)
struct stkwh_rec {
  char warehouse[3];  // key 1 "%-2.2s"
  char unused_3[1];
  char description[31];
  char rest[634];
};
#pragma pack(pop)
static_assert(sizeof(stkwh_rec) == stkwh_size);
static_assert(offsetof(stkwh_rec, description) == 4);

struct stock_rec;
// Whether the stock row's warehouse keeps its stock in a currency other
// than the base currency (its extension's currency, blank: the base one; a
// warehouse not on file keeps the base one). Purchases and production move
// stock at the base currency only. A warehouse row that cannot be read is
// neither: the operator, or the run's log, is told why (StockReadFailed).
enum class WarehouseCurrency { base, other, unread };
WarehouseCurrency WarehouseCurrencyDiffers(const stock_rec* stock);
