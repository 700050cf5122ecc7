// The works orders' project extension table, defined here for its second
// key: the look-up of works orders by project reads it in project order.
#include "src/mrp/subcontract/works_order_projects.h"

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration bmwohpr_definition({
    bmwohpr_file, "bmwohpr", "bmwohpr.m", "BMFILESDD", "Works-order projects", 'S', sizeof(bmwohpr_rec),
    {{"base_key", 1, offsetof(bmwohpr_rec, works_order), 12},
     {"project", 1, offsetof(bmwohpr_rec, project), 22},
     {"expense_source", 1, offsetof(bmwohpr_rec, header_flag), 2},
     {"material_expense", 1, offsetof(bmwohpr_rec, material_code), 22},
     {"overhead_expense", 1, offsetof(bmwohpr_rec, overhead_code), 22},
     {"labour_expense", 1, offsetof(bmwohpr_rec, labour_code), 22},
     {"outwork_expense", 1, offsetof(bmwohpr_rec, outwork_code), 22}},
    {{"i_base_key", {"base_key"}, true}, {"bmwohpr_project", {"project"}, false}},
    {}});

}  // namespace
