// A dictionary definition of oplistt.m, the Indian extension of the sales
// price list, for tests that read price lists under Indian legal paper while
// no subsystem registers the extension tables' definitions.
#pragma once

#include "platform/core/dictionary.h"
#include "src/pricing/price_tables.h"

namespace pricing_fixture {

inline void register_oplistt_definition() {
  if (!dictionary::registered_file(oplistt_file))
    dictionary::register_table({oplistt_file, "oplistt", "oplistt.m", "OPFILESDD", "Extension columns of oplist.m",
                                'S', 36, {{"base_key", 1, 0, 34}, {"excise_included", 1, 34, 2}},
                                {{"i_base_key", {"base_key"}, true}}, {}});
}

}  // namespace pricing_fixture
