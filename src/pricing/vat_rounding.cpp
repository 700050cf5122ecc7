// The rounding rule of a VAT code: the code's row, then the rule it names.
#include "src/pricing/vat_rounding.h"

#include "src/pricing/vat_codes.h"

int vat_rounding_rule(const char* code, cerrule_rec* rule, int message_flag) {
  const int mode = message_flag ? -1 : 0;
  cevat_rec row{};
  cevat_xstruct extension{};
  if (!vat_code_read(code, &row, mode, 0, "", &extension)) return 0;
  bool blank = true;
  for (int i = 0; i < 3 && extension.round_rule[i]; ++i)
    if (extension.round_rule[i] != ' ') blank = false;
  if (blank) return 0;
  return round_rule_read(extension.round_rule, rule, mode, 0) ? 1 : 0;
}
