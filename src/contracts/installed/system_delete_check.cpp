// Whether an installed system or one of its components may be deleted.
#include "src/contracts/installed/system_delete_check.h"

#include <string>

#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/datafile/access/row_access.h"

// Asks for confirmation first, then walks the coverage rows of the context's system until one
// blocks the deletion or none is left; a refusal names the contract found.
int system_delete_check(const contract_maint_ctx* context, char kind) {
  if (!AConfDel(-1, 0, "")) return 0;
  const std::string system = fit_text(context->system, 10), component = fit_text(context->component, 10);
  rbcoveq_rec row{};
  int first = 1;
  while (EquipmentBySystemNext(3, system.c_str(), &row, &first)) {
    // The covered component starts 43 characters into the key; when it is blank the row covers the
    // whole system and blocks either kind.
    const std::string covered = fit_text(row.key + 43, 10);
    const std::string contract = fit_text(row.key, 15);
    if (blank_text(covered.c_str(), 10)) {
      first = 1;
      fpopmsg("system_covered", contract.c_str(), 0);
      return 0;
    }
    if (kind == 'S' || covered == component) {
      first = 1;
      fpopmsg("component_covered", contract.c_str(), covered.c_str(), 0);
      return 0;
    }
  }
  return 1;
}
