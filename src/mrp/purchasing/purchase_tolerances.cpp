// Purchase tolerances: parsing, limits, checks and the tolerance that
// applies to a product or a purchasing user.
#include "src/mrp/purchasing/purchase_tolerances.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/traced/lot_tables.h"

namespace {

// Parses short tolerance texts into an upper and a lower limit, judges quantities against them,
// and finds the text that applies to a product or to the signed-on user. The judging calls are
// stacked: tolerance_test settles "-1" itself and hands the rest to tolerance_check, which asks
// tolerance_limits, which calls tolerance_parse. The product look-ups share tolerance_for, which
// tries the product, its group and the system default in that order. Two pieces of state outlive a
// call: the key of the last recorded error and the buffer with the product text last found.
constexpr int tolerance_read_instance = 1;
constexpr int tolerance_stockxpg_file = 480;   // the product's own tolerances
constexpr int tolerance_stkpgtx_file = 531;    // a product group's tolerances
constexpr int tolerance_pousert_file = 625;    // a purchasing user's tolerances
constexpr std::size_t tolerance_stkpg_xstruct_size = 62;
constexpr std::size_t tolerance_group_code_width = 12;
// Where the three group codes lie in a row that is not a stock row.
constexpr std::size_t tolerance_other_group_offsets[] = {104, 116, 128};
// Where each stored user text goes in the caller's output, in stored order.
constexpr std::size_t tolerance_user_offsets[] = {124, 93, 31, 62, 0, 155};

// The extension record of a product group (stkpg.m with stkpgtx.m).
#pragma pack(push, 1)
struct tolerance_stkpg_xstruct {
  char receipt[tolerance_text_size];
  char calloff[tolerance_text_size];
};
#pragma pack(pop)
// Records are picked apart by byte position, so a field that is added or resized must stop the
// build here rather than shift the texts that are read.
static_assert(sizeof(tolerance_stkpg_xstruct) == tolerance_stkpg_xstruct_size);
static_assert(offsetof(stock_xstruct, delivery_qty_tol) == 68);
static_assert(offsetof(stock_xstruct, call_off_qty_tol) == 115);
static_assert(offsetof(stock_rec, analysis_a) == 452);

// Holds a message key, not the message; tolerance_error_text(0) turns it into text when asked.
const char* tolerance_last_error = "tolerr_no_error";

const char* tolerance_error_key(int code) {
  switch (code) {
    case tolerance_error::misplaced_percent: return "tolerr_too_many_%s";
    case tolerance_error::too_many_limits: return "tolerr_too_many_lims";
    case tolerance_error::lower_exceeds: return "tolerr_lower_exceeds";
    case tolerance_error::lower_too_low: return "tolerr_lower_too_low";
    case tolerance_error::upper_lower: return "tolerr_upper_lower";
    case tolerance_error::too_many_upper: return "tolerr_too_many_up";
    case tolerance_error::too_many_lower: return "tolerr_too_many_low";
    case tolerance_error::illegal_char: return "tolerr_illegal_char";
    default: return "tolerr_unknown_error";
  }
}

// 0 or the error of the token's characters; the digits the token stands
// for (a "%" right after the sign read as "0") into number.
int tolerance_token_text(const std::string& token, std::string* number, bool* percentage) {
  *number = token;
  std::size_t at = 0;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
  // Putting "0" in place of this "%" lets strtod read the token as a plain number: "-%5" becomes
  // "-05", which is -5 with percentage set.
  if (at < token.size() && token[at] == '%') {
    *percentage = true;
    (*number)[at] = '0';
    ++at;
  }
  for (; at < token.size(); ++at) {
    const char c = token[at];
    if ((c >= '0' && c <= '9') || c == '.') continue;
    return c == '%' ? tolerance_error::misplaced_percent : tolerance_error::illegal_char;
  }
  return 0;
}

// Parsed limits are kept as magnitudes of zero or more, so -1.0 cannot be a real limit and is free
// to mean absent.
bool tolerance_absent(const ToleranceLimit& limit) { return d_compare(limit.value, -1.0, 1) == 0; }

// Text such as "-1.0" does not count as exact; it is parsed and gives a lower limit of 1.
bool tolerance_is_exact(const char* text) { return trimmed_right(text ? text : "") == "-1"; }

// Which group field a "POTOLGROUP"-style key names: 0 to 2, or -1 for none.
int tolerance_group_field(const char* group_key) {
  // Any other value, a blank one included, ends in -1 and makes tolerance_for skip the product
  // group.
  const std::string value = trimmed_right(SysKeyValue(group_key, "01"));
  if (value == "A") return 0;
  if (value == "B") return 1;
  if (value == "C") return 2;
  return -1;
}

struct ToleranceSource {
  const char* group_key;       // the system key naming the group field
  const char* default_key;     // the system default's key
  std::size_t own_offset;      // the text in the stock extension
  std::size_t group_offset;    // the text in the group's extension
};

const ToleranceSource tolerance_receipt_source{"POTOLGROUP", "PORECTOLQ", offsetof(stock_xstruct, delivery_qty_tol),
                                               offsetof(tolerance_stkpg_xstruct, receipt)};
const ToleranceSource tolerance_calloff_source{"POCOTGROUP", "POCALLTOLQ", offsetof(stock_xstruct, call_off_qty_tol),
                                               offsetof(tolerance_stkpg_xstruct, calloff)};

std::string tolerance_field(const void* record, std::size_t offset, std::size_t width) {
  return field_text(static_cast<const char*>(record) + offset, width);
}

const char* tolerance_result(const std::string& text) {
  // One buffer serves receipt and call-off look-ups alike, so a caller that needs both texts must
  // copy the first before asking for the second.
  static char result[tolerance_text_size];
  std::snprintf(result, sizeof result, "%s", text.c_str());
  return result;
}

// For kind 0, row must point at a whole stock record and extension, when given, at a whole stock
// extension, since both are copied in full. For other kinds no own text is looked for, and a null
// other_row leads straight to the system default.
const char* tolerance_for(const ToleranceSource& source, int kind, const void* row, const void* extension,
                          const void* other_row) {
  stock_rec stock{};
  stock_xstruct own{};
  if (kind == 0) {
    std::memcpy(&stock, row, sizeof stock);
    if (extension) {
      std::memcpy(&own, extension, sizeof own);
    } else {
      char key[121];
      std::snprintf(key, sizeof key, "%.22s", reinterpret_cast<const char*>(&stock));
      FXSelect(stock_file, tolerance_stockxpg_file);
      const int found = FileReadx(stock_file, tolerance_read_instance, -1, "D", 1, key, 0, &stock, &own, 0, 0, 0);
      // With no stored row the extension is cleared, so its blank text lets the search go on to
      // the group.
      if (!file_row_or_stop(found, stock_table)) own = stock_xstruct{};
    }
    const std::string text = tolerance_field(&own, source.own_offset, tolerance_text_size);
    if (!text.empty()) return tolerance_result(text);
  }
  const int field = tolerance_group_field(source.group_key);
  if (field >= 0 && (kind == 0 || other_row)) {
    // The three codes lie end to end, 12 bytes each, so one start address is enough: field 1 of
    // another row is at 104 + 12 = 116.
    const char* codes = kind == 0 ? stock.analysis_a : static_cast<const char*>(other_row) + tolerance_other_group_offsets[0];
    const std::string group = tolerance_field(codes, field * tolerance_group_code_width, tolerance_group_code_width);
    char key[121];
    std::snprintf(key, sizeof key, "%-*.*s", int(sizeof stkpg_rec::group), int(sizeof stkpg_rec::group), group.c_str());
    stkpg_rec group_row{};
    tolerance_stkpg_xstruct group_texts{};
    FXSelect(stkpg_file, tolerance_stkpgtx_file);
    const int found = FileReadx(stkpg_file, tolerance_read_instance, -1, "D", 1, key, 0, &group_row, &group_texts, 0,
                                unsigned(sizeof group_row), unsigned(sizeof group_texts));
    if (file_row_or_stop(found, "stkpg.m")) {
      const std::string text = tolerance_field(&group_texts, source.group_offset, tolerance_text_size);
      // A group whose text is blank falls through to the system default, just as a missing group
      // does.
      if (!text.empty()) return tolerance_result(text);
    }
  }
  return tolerance_result(SysKeyValue(source.default_key, "01"));
}

}  // namespace

// Tokens are assigned to a side by their sign, so "25 -10" and "-10 25" give the same limits. Null
// or empty text is valid and leaves both limits absent. After a 0 the outputs may still hold
// limits from tokens already read and must not be used.
int tolerance_parse(const char* text, ToleranceLimit* upper, ToleranceLimit* lower) {
  *upper = ToleranceLimit{};
  *lower = ToleranceLimit{};
  bool valid = true;
  std::istringstream tokens(text ? text : "");
  std::string token;
  for (int count = 1; tokens >> token; ++count) {
    if (count > 2) {
      tolerance_error_text(tolerance_error::too_many_limits);
      return 0;
    }
    std::string number;
    bool percentage = false;
    // A bad token does not end the loop, so a later one can record its own error over this one;
    // valid keeps the answer at 0.
    if (const int error = tolerance_token_text(token, &number, &percentage); error != 0) {
      tolerance_error_text(error);
      valid = false;
    }
    const double value = std::strtod(number.c_str(), nullptr);
    const char kind = percentage ? '%' : ' ';
    // A zero has no side of its own, so its place decides: in "0 -5" it is the upper limit, in "25
    // 0" the lower one, which for an expected 100 allows 100 to 125.
    if (value > 0.0 || (value == 0.0 && count == 1)) {
      if (!tolerance_absent(*upper)) {
        tolerance_error_text(tolerance_error::too_many_upper);
        return 0;
      }
      *upper = ToleranceLimit{value, kind};
    } else if (value < 0.0 || (value == 0.0 && count == 2)) {
      if (!tolerance_absent(*lower)) {
        tolerance_error_text(tolerance_error::too_many_lower);
        return 0;
      }
      *lower = ToleranceLimit{-value, kind};
    } else {
      tolerance_error_text(tolerance_error::upper_lower);
      valid = false;
    }
    // More than 100 percent below would mean a negative quantity; exactly 100 is accepted and
    // gives a lowest of 0.
    if (lower->kind == '%' && lower->value > 100.0) {
      tolerance_error_text(tolerance_error::lower_exceeds);
      return 0;
    }
  }
  return valid ? 1 : 0;
}

int tolerance_valid(const char* text) {
  ToleranceLimit upper;
  ToleranceLimit lower;
  return tolerance_parse(text, &upper, &lower);
}

const char* tolerance_error_text(int code) {
  if (code == 0) return fmsg(tolerance_last_error, 0);
  tolerance_last_error = tolerance_error_key(code);
  return "";
}

// For an expected 200, "+%10 -%5" gives 220 and 190; for an expected 100, "25 -10" gives 125 and
// 90. The outputs are left as they were when the text is invalid.
int tolerance_limits(const char* text, double expected, double* highest, double* lowest) {
  ToleranceLimit upper;
  ToleranceLimit lower;
  if (!tolerance_parse(text, &upper, &lower)) return 0;
  if (tolerance_absent(upper))
    *highest = expected;
  else
    *highest = upper.kind == '%' ? expected * (1.0 + upper.value / 100.0) : expected + upper.value;
  // The sides default differently: without an upper limit nothing above the expected quantity
  // passes, but without a lower one anything down to 0 does, so "25" on 100 allows 0 to 125.
  if (tolerance_absent(lower))
    *lowest = 0.0;
  else
    *lowest = lower.kind == '%' ? expected * (1.0 - lower.value / 100.0) : expected - lower.value;
  // An absolute lower limit can exceed the expected quantity: "-10" on 4 would otherwise give -6.
  if (*lowest < 0.0) *lowest = 0.0;
  return 1;
}

int tolerance_check(const char* text, double expected, double actual, int decimals) {
  // This must come before parsing, which would take "-1" as a lower limit of 1.
  if (tolerance_is_exact(text)) return 0;
  double highest = 0.0;
  double lowest = 0.0;
  if (!tolerance_limits(text, expected, &highest, &lowest)) return 0;
  if (d_compare(actual, lowest, decimals) < 0) return -1;
  if (d_compare(actual, highest, decimals) > 0) return 1;
  return 0;
}

int tolerance_test(const char* text, double expected, double actual, int decimals) {
  // The exact case is settled here because tolerance_check answers 0 for "-1" whatever the actual
  // quantity is.
  if (tolerance_is_exact(text)) return d_compare(actual, expected, decimals);
  return tolerance_check(text, expected, actual, decimals);
}

const char* receipt_tolerance(int source_kind, const void* row, const void* extension, const void* other_row) {
  return tolerance_for(tolerance_receipt_source, source_kind, row, extension, other_row);
}

const char* calloff_tolerance(int source_kind, const void* row, const void* extension, const void* other_row) {
  return tolerance_for(tolerance_calloff_source, source_kind, row, extension, other_row);
}

int po_user_tolerances(char* texts) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", current_user_code());
  pouser_rec user{};
  pouser_xstruct extension{};
  FXSelect(pouser_file, tolerance_pousert_file);
  const int found = FileReadx(pouser_file, tolerance_read_instance, -1, "D", 1, key, 0, &user, &extension, 0,
                              unsigned(pouser_size), unsigned(pouser_xstruct_size));
  if (!file_row_or_stop(found, "pouser.m")) return 0;
  // Each text is copied whole to a multiple of 31 bytes: stored texts 0 to 5 land in slots 4, 3,
  // 1, 2, 0 and 5 of the output.
  for (std::size_t text = 0; text < 6; ++text)
    std::memcpy(texts + tolerance_user_offsets[text], extension.tolerances[text], tolerance_text_size);
  return 1;
}
