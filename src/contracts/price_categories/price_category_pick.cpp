// The look-up of a price category code from the narrative codes or the
// group's allowed categories.
#include "src/contracts/price_categories/price_category_pick.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/contracts/categories/allowed_categories.h"
#include "src/pricing/nominal/narratives.h"

bool price_category_pick(const contract_maint_ctx* context, char* code) {
  const std::string all = fmsg("br_narr_codes_file", 0), allowed = fmsg("br_alld_pr_cats_file", 0);
  const int choice = pcselbrw(all.c_str(), allowed.c_str(), 0);
  if (choice == 2) return narrative_pick("032", code, nullptr) != 0;
  if (choice == 3) return allowed_category_browse(context->coverage_contract, context->coverage_group, code);
  return false;
}
