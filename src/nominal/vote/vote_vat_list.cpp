// The VAT codes of a transaction or invoice and the vote code of a line.
#include "src/nominal/vote/vote_vat_list.h"

#include <cstdio>

#include "platform/core/values/strings.h"
#include "src/datafile/access/row_access.h"
#include "platform/globals/status.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/vote/vote_reads.h"
#include "src/nominal/vote/vote_run.h"
#include "src/nominal/vote/vote_settings.h"
#include "src/nominal/vote_code_map.h"

void vl_vat_list::add(const std::string& vat_code, bool first_method, bool goods, double amount) {
  auto [found, created] = records.try_emplace(vat_code);
  if (created) found->second.method = first_method ? vl_vat_method(vat_code.c_str()) : vl_vat_method_b(vat_code.c_str());
  if (goods) {
    found->second.goods_total += amount;
    has_goods = true;
  } else {
    found->second.other_total += amount;
  }
}

double vl_vat_share(vl_vat_record& record, double line_amount) {
  if (vl_round(line_amount) == 0 || vl_round(record.goods_total) == 0) return 0;
  const double apportioned =
      vl_round((record.goods_apportioned + line_amount) / record.goods_total * record.other_total);
  const double share = vl_round(apportioned - record.vat_apportioned);
  record.vat_apportioned = apportioned;
  record.goods_apportioned = vl_round(record.goods_apportioned + line_amount);
  return share;
}

std::string vl_vote_code_of(const std::string& code) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s   1", code.c_str());
  nlcode_rec row{};
  // A code table that fails is no code that is not nominal: the run is
  // marked failed rather than posting the line on a mapped code.
  const bool nominal = vl_row_found(ARead(vl_run().nl_codes, readmode::exact, key, 1, 0, &row, sizeof row), "nlcode.m");
  return nominal ? code : trimmed_right(vl_map_code(code.c_str()));
}
