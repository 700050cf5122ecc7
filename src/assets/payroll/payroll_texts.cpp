// The payroll's texts.
#include "src/assets/payroll/payroll_texts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/assets/payroll/payroll_access.h"

namespace {

// Turns the payroll's one-character codes and numbers into message texts. Methods and types are
// looked up by position, a string of letters running parallel to a table of keys; statuses and
// frequencies use tables that pair code and key. The calculation description reads raw bytes of
// the element row, formats them mostly with the current context's formats and fills the message
// for the method. This width limits statuses, frequencies and descriptions, but not method and
// type texts.
constexpr std::size_t py_text_width = 30;

// Byte positions of the pay element row that the description reads.
constexpr int element_short_text = 26;
constexpr int element_quantity = 28;
constexpr int element_rate = 108;
constexpr int element_overtime = 116;

struct CodedText {
  char code;
  const char* key;
};

constexpr const char* py_method_keys[] = {"fixed_amount",     "hours_x_rate",  "overtime_hrs_x_rate", "unit_x_rate",
                                          "%_previous_item",  "%_with_breaks", "total_list",          "total_of_category",
                                          "total_of_hours",   "system_defined", "attachment"};
// The position is the method number, so the letters must keep the order of the keys above: 'P'
// stands at 4, as does "%_previous_item". The eleventh key, "attachment", has no letter and is
// reached by number 10 alone.
constexpr char py_method_letters[] = "FHOUPBLTRS";
constexpr const char* py_type_keys[] = {"income", "deduction", "reference", "employer_cost"};
constexpr char py_type_letters[] = "IDRE";
constexpr CodedText py_statuses[] = {{'0', "ready_for_calc"}, {'C', "pay_calculated"}, {'F', "pay_completed"},
                                     {'H', "on_holiday"},     {'L', "left"},           {'M', "payment_complete"},
                                     {'N', "incomplete"},     {'P', "payslip_printed"}, {'S', "suspended"},
                                     {'U', "unpaid"}};
constexpr CodedText py_frequencies[] = {{'1', "weekly"},  {'2', "fortnightly"}, {'4', "four_weekly"},
                                        {'M', "monthly"}, {'Q', "quarterly"},   {'Y', "yearly"}};

std::string py_text_of(const char* key) { return fmsg(key, nullptr); }

std::string py_cut(std::string text) {
  if (text.size() > py_text_width) text.resize(py_text_width);
  return text;
}

// The bytes are copied because a double at offset 28 of a character row need not be aligned for a
// direct read.
double py_element_double(const char* element, int at) {
  double value;
  std::memcpy(&value, element + at, sizeof value);
  return value;
}

std::string py_number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  // A width in the format would leave leading blanks in the middle of the message, so they are
  // dropped.
  return trimmed_left(text);
}

const char* py_coded(const CodedText* table, std::size_t count, char code) {
  for (std::size_t i = 0; i < count; ++i)
    if (table[i].code == code) return table[i].key;
  return nullptr;
}

}  // namespace

std::string py_calc_method_text(int method) {
  if (method < 0 || method >= static_cast<int>(std::size(py_method_keys))) return "";
  return py_text_of(py_method_keys[method]);
}

std::string py_calc_method_name(char method) {
  // strchr also finds the string's terminator, so without the test for zero an empty method would
  // give position 10 and the text for "attachment".
  const char* at = method ? std::strchr(py_method_letters, method) : nullptr;
  return at ? py_calc_method_text(static_cast<int>(at - py_method_letters)) : "";
}

std::string py_element_type_text(int type) {
  if (type < 0 || type >= static_cast<int>(std::size(py_type_keys))) return "";
  return py_text_of(py_type_keys[type]);
}

std::string py_element_type_name(char type) {
  const char* at = type ? std::strchr(py_type_letters, type) : nullptr;
  return at ? py_element_type_text(static_cast<int>(at - py_type_letters)) : "";
}

std::string py_status_text(char status) {
  const char* key = py_coded(py_statuses, std::size(py_statuses), status);
  return key ? py_cut(py_text_of(key)) : "";
}

void py_frequency_text(char frequency, std::string* out) {
  const char* key = py_coded(py_frequencies, std::size(py_frequencies), frequency);
  if (key) *out = py_cut(py_text_of(key));
}

// Quantity and rate are read before the method is looked at, so element must be readable up to
// byte 115 whatever the method, and up to byte 123 for 'O'. The nullptr closing each fmsg call
// ends its list of arguments.
std::string py_calc_description(char method, const char* element, const char* reference,
                                const char* category_number) {
  const py_context& context = py_current_context();
  // The short text may fill both its bytes without a terminator, hence the limit of 2; the
  // quantity follows directly at 28.
  const std::string s(element + element_short_text, strnlen(element + element_short_text, 2));
  const double quantity = py_element_double(element, element_quantity);
  const double rate = py_element_double(element, element_rate);
  const std::string ref = reference ? reference : "";
  std::string text;
  switch (method) {
    case 'B':
      text = fmsg("calc_breaks", s.c_str(), ref.c_str(), nullptr);
      break;
    case 'F':
      text = fmsg("calc_fixed", s.c_str(), py_number(context.amount_format, quantity).c_str(), nullptr);
      break;
    case 'H':
      text = fmsg("calc_hours", s.c_str(), py_number(context.hours_format, quantity).c_str(),
                  py_number(context.rate_format, rate).c_str(), nullptr);
      break;
    case 'L':
      text = fmsg("calc_list", s.c_str(), nullptr);
      break;
    case 'O':
      text = fmsg("calc_over", s.c_str(), py_number(context.hours_format, quantity).c_str(),
                  py_number("%.3f", py_element_double(element, element_overtime)).c_str(), ref.c_str(), nullptr);
      break;
    case 'P': {
      char percent[64];
      // The decimals are a two-byte field that need not be terminated, so they are copied into a
      // string before atoi. With "02" a rate of 5 gives "5.00".
      std::snprintf(percent, sizeof percent, "%-4.*f", std::atoi(std::string(context.settings.rate_decimals, 2).c_str()),
                    rate);
      text = fmsg("calc_previous", s.c_str(), percent, ref.c_str(), nullptr);
      break;
    }
    case 'R':
      text = fmsg("calc_hours_worked", s.c_str(), nullptr);
      break;
    case 'S':
      text = fmsg("calc_system", s.c_str(), nullptr);
      break;
    case 'T': {
      const int number = std::atoi(category_number ? category_number : "");
      // Category numbers count from 1, so "3" reads categories[2]. A null, empty or non-numeric
      // number becomes 0 and, like 21, gives an empty name instead of reading outside the table.
      const std::string name = number >= 1 && number <= py_category_count
                                   ? std::string(context.settings.categories[number - 1],
                                                 strnlen(context.settings.categories[number - 1], py_category_width))
                                   : "";
      text = fmsg("calc_total", s.c_str(), name.c_str(), nullptr);
      break;
    }
    case 'U': {
      char units[64];
      std::snprintf(units, sizeof units, context.unit_format, quantity);
      std::string unit_text = trimmed_left(units);
      if (unit_text.size() > 21) unit_text.resize(21);
      text = fmsg("calc_units", s.c_str(), unit_text.c_str(), py_number(context.rate_format, rate).c_str(), nullptr);
      break;
    }
    default:
      return "";
  }
  return py_cut(text);
}
