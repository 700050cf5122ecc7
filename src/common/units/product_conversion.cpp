// Product conversions: the entered row of stunitp.m, else one derived by
// joining a product row with general rows of stunitc.m.
#include "src/common/units/product_conversion.h"
#include "src/common/general_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Reads a conversion row by mode letter on instance 1: true for a row, false
// for none. A table that fails is no missing row (a product's own factor
// would give way to a general one): the run ends, saying so.
bool conversion_row(int file, const char* mode, char* key, void* row) {
  const int status = *Geterrcode();
  const bool found = file_row_or_stop(FileRead(file, 1, mode, 1, key, 0, row, 0), FileName(file));
  *Geterrcode() = status;
  return found;
}

// One conversion step between two units.
struct Step {
  std::string from, to;  // 6 characters each
  char method = ' ';
  double factor = 0;
  double from_break = 0;
  double to_break = 0;
};

Step step_of(const product_conv_row& row) {
  return {std::string(row.key + 22, 6), std::string(row.key + 28, 6), row.method[0], row.factor,
          row.from_break, row.to_break};
}

// The general conversion of one unit to another (kind blank).
bool general_step(const std::string& from, const std::string& to, Step* step) {
  std::string key = from + to + " ";
  unit_conv_rec row{};
  const bool found = conversion_row(stunitc_file, "D", key.data(), &row);
  if (found)
    *step = {from, to, row.method[0], row.factor, row.from_to_break, row.to_from_break};
  return found;
}

// Visits the product rows whose key starts with the prefix, in key order,
// until the visitor answers true. True when it did.
bool product_rows(const std::string& prefix, const std::function<bool(const Step&)>& visit) {
  char key[64];
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  product_conv_row row{};
  bool done = false;
  if (conversion_row(stunitp_file, "D", key, &row)) done = visit(step_of(row));
  while (!done && conversion_row(stunitp_file, "N", key, &row) &&
         std::strncmp(row.key, prefix.c_str(), prefix.size()) == 0)
    done = visit(step_of(row));
  return done;
}

// A break rounded to the decimals of its unit; a break that would round to
// 0 becomes one step of the unit. A unit not on file leaves it unrounded.
double unit_break(double value, double source, const std::string& unit) {
  unit_rec row{};
  int decimals = 0;
  if (!unit_lookup(unit.c_str(), &row, nullptr, nullptr, nullptr, &decimals)) return value;
  const double rounded = vemoround(value, decimals, 0);
  if (rounded == 0 && source != 0) return std::pow(10.0, -decimals);
  return rounded;
}

void show_derived(const std::string& key, const char* code, const Step& step) {
  const char* debug = std::getenv("DEBUG");
  if (!debug || std::strcmp(debug, "Y") != 0) return;
  char first[128], second[64];
  std::snprintf(first, sizeof first, "%s %s %c %-15.9f", key.c_str(), code, step.method, step.factor);
  std::snprintf(second, sizeof second, "%-15.9f %-15.9f", step.from_break, step.to_break);
  const int got = *Getgotkey();
  poplist("key, debug code, operator, factor", "from_min_break, to_min_break", first, second,
          nullptr);
  *Getgotkey() = got;
}

// Joins a (from unit to an intermediate unit) with b (on to the to unit).
// Only multiplying and dividing steps join: a reciprocal step has no
// operator that carries a quantity through it, so such chains are refused.
bool join(const std::string& product, const Step& a, const Step& b, const char* code, Step* out) {
  const auto plain = [](char method) { return method == '*' || method == '/'; };
  if (!plain(a.method) || !plain(b.method) || a.factor == 0 || b.factor == 0) return false;
  Step joined;
  joined.from = a.from;
  joined.to = b.to;
  joined.method = a.method;
  joined.factor = a.method == b.method ? a.factor * b.factor : a.factor / b.factor;
  const double back = a.method == '*' ? b.from_break / a.factor : b.from_break * a.factor;
  joined.from_break = unit_break(back, b.from_break, joined.from);
  const double forward = b.method == '*' ? a.to_break * b.factor : a.to_break / b.factor;
  joined.to_break = unit_break(forward, a.to_break, joined.to);
  show_derived(fit_text(product.c_str(), 22) + joined.from + joined.to, code, joined);
  *out = joined;
  return true;
}

bool derive(const std::string& product, const std::string& from, const std::string& to, Step* out) {
  // A product row from the from unit to X, and a general row from X on.
  if (product_rows(product + from, [&](const Step& own) {
        Step general;
        return general_step(own.to, to, &general) && join(product, own, general, "1", out);
      }))
    return true;
  // A general row from the from unit to Y, and a product row from Y on.
  if (product_rows(product, [&](const Step& own) {
        Step general;
        return own.to == to && general_step(from, own.from, &general) &&
               join(product, general, own, "2", out);
      }))
    return true;
  // General rows on both sides of a product row from Y to Z.
  return product_rows(product, [&](const Step& own) {
    Step before, after, first;
    return general_step(from, own.from, &before) && general_step(own.to, to, &after) &&
           join(product, before, own, "3A", &first) && join(product, first, after, "3B", out);
  });
}

}  // namespace

int product_conversion(const char* product_code, const char* from_unit, const char* to_unit,
                       const char* kind_code, unit_conv_rec* conversion) {
  const std::string product = fit_text(product_code, 22), from = fit_text(from_unit, 6),
                    to = fit_text(to_unit, 6), kind = fit_text(kind_code, 1);
  std::string key = product + from + to + kind;
  product_conv_row row{};
  Step step;
  const bool entered = conversion_row(stunitp_file, "D", key.data(), &row);
  if (entered)
    step = step_of(row);
  else if (!derive(product, from, to, &step))
    return 0;
  *conversion = unit_conv_rec{};
  std::snprintf(conversion->key, sizeof conversion->key, "%s%s%s", from.c_str(), to.c_str(),
                kind.c_str());
  conversion->factor = step.factor;
  conversion->method[0] = step.method;
  conversion->from_to_break = step.from_break;
  conversion->to_from_break = step.to_break;
  return -1;
}
