// The routines of higher subsystems provided to stock.
#include "src/stock/upper_calls.h"

StockUpperCalls& stock_upper_calls() {
  static StockUpperCalls calls;
  return calls;
}
