// Excise codes and the excise contained in or added to a value.
#include "src/tax/excise/excise.h"

#include <cctype>
#include <cstdio>

#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/common/upper_calls.h"
#include "src/pricing/upper_calls.h"

namespace {

// Only the first three characters count, the width of an excise code. Null and an empty text are
// blank too.
bool blank_code(const char* code) {
  for (int i = 0; i < 3 && code && code[i]; ++i)
    if (code[i] != ' ') return false;
  return true;
}

// Looks at the first character only, in either case; an empty flag means no. The cast is needed
// because toupper is undefined for negative char values.
bool flag_yes(const char* flag) { return std::toupper(static_cast<unsigned char>(flag[0])) == 'Y'; }

}  // namespace

// A blank code returns before any read, so record is left untouched and no pop-up appears even
// when show is set.
int excise_code_read(const char* code, ceexcod_rec* record, int show) {
  if (blank_code(code)) return 0;
  char key[4];
  // The key is padded to three characters, as it is stored: "A" is read as "A" and two blanks.
  std::snprintf(key, sizeof key, "%-3.3s", code);
  // A code that cannot be read is not a code without excise: the run ends.
  if (file_row_or_stop(FileRead(ceexcod_file, 1, "D", 1, key, 0, record, 0), FileName(ceexcod_file))) return 1;
  if (show) fpopmsg("exc_code_missing", key, 0);
  return 0;
}

// Unlike excise_code_read, a failed read comes back to the caller as a status instead of ending
// the run. The code row itself is read into a local and dropped.
int surcharge_row(const char* code, ceexcod_xstruct* surcharge) {
  if (blank_code(code)) return dbstatus::missing;
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  ceexcod_rec row{};
  // The surcharge table has to be selected before FileReadx, which fills the code row and the
  // surcharge columns in one read.
  FXSelect(ceexcod_file, cesurch_file);
  return file_status(FileReadx(ceexcod_file, 1, -1, "D", 1, key, 0, &row, surcharge, 0, sizeof row, sizeof *surcharge));
}

// Nothing is kept between calls, so each call with a code reads the table. A missing code gives no
// pop-up.
double excise_rate(const char* code) {
  ceexcod_rec row{};
  return excise_code_read(code, &row, 0) ? row.excise_pct : 0.0;
}

// An exempt line returns before its code is read. When the excise is included, it is taken out of
// the value: at 10 percent, 110 contains 10 / 110 * 110 = 10. Otherwise it is reckoned on top: 10
// / 100 * 110 = 11.
double excise_amount(double value, const opdet_xstruct* extension, int decimals) {
  if (flag_yes(extension->excise_exempt)) return 0;
  const double rate = excise_rate(extension->excise_code);
  const double amount =
      flag_yes(extension->excise_included) ? rate / (100 + rate) * value : rate / 100 * value;
  return vemoround(amount, decimals, 0);
}

// Same sums as excise_amount, but with the rate already stored in the extension, so no table is
// read and the caller must have set excise_rate. An exempt line stores 0 over any earlier amount.
void excise_line_amount(opdet_xstruct* extension, double value, int decimals) {
  const double rate = extension->excise_rate;
  double amount = 0;
  if (!flag_yes(extension->excise_exempt))
    amount = flag_yes(extension->excise_included) ? rate / (100 + rate) * value : rate / 100 * value;
  extension->excise_amount = vemoround(amount, decimals, 0);
}

// The product is not rounded: 3 units at a net price of 2.125 give 6.375. The line's net price is
// not used when the feature is installed.
double excise_base_value(const opdet_rec* line, const opdet_xstruct* extension, double quantity) {
  const double unit_value = UsingDA0690() ? extension->assessed_value : line->net_price;
  return unit_value * quantity;
}

namespace {
// The shared libraries' line values take the excise through these calls.
[[maybe_unused]] const bool excise_code_read_provided_to_common =
    common_upper_calls().excise_code_read.provide(excise_code_read) &&
    common_upper_calls().excise_rate.provide(excise_rate) &&
    common_upper_calls().excise_amount.provide(excise_amount);
}  // namespace

namespace {
// Provided to pricing: the excise of a line; the rate of an excise code.
[[maybe_unused]] const bool excise_line_amount_provided_to_pricing =
    pricing_upper_calls().excise_line_amount.provide(excise_line_amount) &&
    pricing_upper_calls().excise_rate.provide(excise_rate);
}  // namespace
