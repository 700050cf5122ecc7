// The quantity and net price of a requisition line.
#include "src/mrp/purchasing/requisition_quantities.h"

#include <cmath>
#include <cstring>

#include "src/stock/rows/stock_table.h"

namespace {

// Where the batch rule lies in the stock row.
constexpr std::size_t batch_code_offset = 498;
constexpr std::size_t batch_quantity_offset = 698;
constexpr std::size_t batch_increment_offset = 1154;
// How far below a whole multiple a quotient may fall by binary fractions
// and still count as that multiple.
constexpr double batch_multiple_slack = 1e-9;

double batch_double(const stock_rec& stock, std::size_t offset) {
  double value = 0.0;
  std::memcpy(&value, reinterpret_cast<const char*>(&stock) + offset, sizeof value);
  return value;
}

// The quantity rounded up to a whole multiple of the step.
double batch_round_up(double quantity, double step) {
  return std::ceil(quantity / step - batch_multiple_slack) * step;
}

}  // namespace

std::optional<double> pq_batch_quantity(const stock_rec& stock, double quantity) {
  const char code = reinterpret_cast<const char*>(&stock)[batch_code_offset];
  const double batch = batch_double(stock, batch_quantity_offset);
  switch (code) {
    case 'A': return quantity > batch ? quantity : batch;
    case 'D':
    case 'M': return batch == 0.0 ? quantity : batch_round_up(quantity, batch);
    case 'Q': return quantity;
    case 'R': {
      if (quantity <= batch) return batch;
      const double increment = batch_double(stock, batch_increment_offset);
      return increment == 0.0 ? quantity : batch + batch_round_up(quantity - batch, increment);
    }
    default: return std::nullopt;
  }
}

double pq_discounted(double price, double discount, char type) {
  switch (type) {
    case 'V': return price - discount;
    case '%': return (100.0 - discount) * price / 100.0;
    case '0': return 0.0;
    default: return price;
  }
}
