// The currency a warehouse keeps its stock in.
#pragma once

struct stock_rec;
// Whether the stock row's warehouse keeps its stock in a currency other
// than the base currency (its extension's currency, blank: the base one; a
// warehouse not on file keeps the base one). Purchases and production move
// stock at the base currency only. A warehouse row that cannot be read is
// neither: the operator, or the run's log, is told why (StockReadFailed).
enum class WarehouseCurrency { base, other, unread };
WarehouseCurrency WarehouseCurrencyDiffers(const stock_rec* stock);
