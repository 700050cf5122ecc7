// The pre-filters of rules by an order's customer and date and by a line's
// warehouse and product, read from the token values a criteria text names.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/rules/rule_cache.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/utilities.h"

namespace {

constexpr int value_width = 20;
constexpr int customer_hierarchy_file = 528;  // slcusths.m
constexpr int product_hierarchy_file = 498;   // sthier.m

// The position in the criteria text where CGTokenValueInText last found its name.
struct LastFound {
  const char* text = nullptr;
  const char* at = nullptr;
};
LastFound last_found;

// The next occurrence of the name from the position; a "CUSTOMER" directly
// followed by "_" is another token and is passed over.
const char* occurrence(const char* from, const char* name) {
  const std::size_t length = std::strlen(name);
  for (const char* at = std::strstr(from, name); at; at = std::strstr(at + 1, name))
    if (std::strcmp(name, "CUSTOMER") != 0 || at[length] != '_') return at;
  return nullptr;
}

// The quoted value after the occurrence, cut to 20 characters, with the
// character after the name appended when asked.
const char* value_at(const char* at, const char* name, bool with_comparison, char* buffer) {
  buffer[0] = '\0';
  if (!at) return buffer;
  const char* after_name = at + std::strlen(name);
  const char* open = std::strchr(after_name, '"');
  if (!open) return buffer;
  const char* close = std::strchr(open + 1, '"');
  const std::size_t length = close ? static_cast<std::size_t>(close - open - 1) : std::strlen(open + 1);
  std::string value(open + 1, length);
  if (with_comparison && *after_name) value += *after_name;
  std::snprintf(buffer, value_width + 1, "%s", value.c_str());
  return buffer;
}

bool same(const char* value, const char* wanted) { return _scomp(value, wanted ? wanted : "") == 0; }

// The hierarchy code is the value or lies below it in the hierarchy table.
// A table open whose rows cannot be read (reported) keeps the rule: its
// criteria then decide, rather than a walk that may have missed the way up.
bool in_hierarchy(const char* code, const char* value, int hierarchy_file) {
  if (!code || !code[0]) return false;
  if (same(value, code)) return true;
  char target[value_width + 1];
  std::snprintf(target, sizeof target, "%s", value);
  const int handle = FileHandle(hierarchy_file, 1);
  if (IsInHierarchy(code, code, target, handle) != 0) return true;
  if (handle < 0 || !cg_read_failed()) return false;
  cg_report_failed_read(hierarchy_file);
  return true;
}

// Tests each value of each name in turn; a pass ends at once with a pass,
// otherwise the rule passes only when nothing failed. The test gives 1
// pass, -1 fail, 0 neither. Of "PRODHIER" only the first value counts.
template <class Test>
int filter(const char* criteria, std::initializer_list<const char*> names, Test test) {
  bool failed = false;
  for (const char* name : names) {
    for (const char* value = CGTokenValueInText(name, criteria, 0); value[0];
         value = CGTokenValueInText(name, criteria, 1)) {
      const std::string taken = value;
      const int result = test(name, taken.c_str());
      if (result > 0) return -1;
      if (result < 0) failed = true;
      if (std::strcmp(name, "PRODHIER") == 0) break;
    }
  }
  return failed ? 0 : -1;
}

// "PRICINGDATE" values: a date of 8 characters and the comparison after it.
long value_day(const char* value) {
  char date[9];
  std::snprintf(date, sizeof date, "%.8s", value);
  return datchk(date);
}
char comparison(const char* value) {
  const std::size_t length = std::strlen(value);
  return length > 8 ? value[length - 1] : '\0';
}

}  // namespace

const char* CGTokenValueInText(const char* token_name, const char* criteria, int continue_flag) {
  static char buffer[value_width + 1];
  const bool dated = std::strcmp(token_name, "PRICINGDATE") == 0;
  const char* at = nullptr;
  if (!continue_flag) {
    at = occurrence(criteria, token_name);
  } else if (last_found.text == criteria && last_found.at) {
    const char* alternative = std::strstr(last_found.at, "||");
    at = alternative ? occurrence(alternative + 2, token_name) : nullptr;
  }
  last_found = {criteria, at};
  return value_at(at, token_name, dated, buffer);
}

const char* CGSecondTokenValue(const char* token_name, const char* criteria) {
  static char buffer[value_width + 1];
  const char* first = occurrence(criteria, token_name);
  return value_at(first ? occurrence(first + 1, token_name) : nullptr, token_name, true, buffer);
}

int PassedCustFilter(const char* criteria, const char* customer, const char* customer_hierarchy, char mode,
                     const char* date) {
  if (!criteria || !criteria[0]) return -1;
  const long order_day = datchk(date ? date : "");
  return filter(criteria, {"CUSTOMER", "PRICINGDATE", "CUSTHIER"}, [&](const char* name, const char* value) {
    if (std::strcmp(name, "PRICINGDATE") == 0) {
      if (mode != 'D') return 0;
      if (comparison(value) == '>' && order_day < value_day(value)) return -1;
      const std::string second = CGSecondTokenValue(name, criteria);
      if (comparison(second.c_str()) == '<' && order_day > value_day(second.c_str())) return -1;
      return 0;
    }
    if (std::strcmp(name, "CUSTOMER") == 0) return same(value, customer) ? 1 : -1;
    return in_hierarchy(customer_hierarchy, value, customer_hierarchy_file) ? 1 : -1;
  });
}

int PassedProdFilter(const char* criteria, const char* warehouse, const char* product,
                     const char* product_hierarchy) {
  if (!criteria || !criteria[0] || !product || !product[0]) return -1;
  return filter(criteria, {"WAREHOUSE", "PRODUCT", "PRODHIER"}, [&](const char* name, const char* value) {
    if (std::strcmp(name, "WAREHOUSE") == 0) return same(value, warehouse) ? 1 : -1;
    if (std::strcmp(name, "PRODUCT") == 0) return same(value, product) ? 1 : -1;
    return in_hierarchy(product_hierarchy, value, product_hierarchy_file) ? 1 : -1;
  });
}
