// The dictionary definitions of the bin master and its index rows.
#include "src/stock/rows/bin_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration stkbin_definition({
    stkbin_file, "stkbin", "stkbin.m", "STFILESDD", "Bins of a warehouse", 'S', sizeof(stkbin_rec),
    {{"warehouse", 1, offsetof(stkbin_rec, warehouse), 2},
     {"bin", 1, offsetof(stkbin_rec, bin), 10},
     {"status", 1, offsetof(stkbin_rec, status), 1},
     {"priority", 1, offsetof(stkbin_rec, priority), 4},
     {"alpha_code", 1, offsetof(stkbin_rec, alpha_code), 12},
     {"description", 1, offsetof(stkbin_rec, description), 22},
     {"analysis_a", 1, offsetof(stkbin_rec, analysis_a), 12},
     {"analysis_b", 1, offsetof(stkbin_rec, analysis_b), 12},
     {"analysis_c", 1, offsetof(stkbin_rec, analysis_c), 12},
     {"volume_unit", 1, offsetof(stkbin_rec, volume_unit), 6},
     {"volume", 5, offsetof(stkbin_rec, volume), 8}},
    {{"stkbin_key", {"warehouse", "bin"}, true},
     {"stkbin_status", {"status", "priority"}, false},
     {"stkbin_alpha", {"alpha_code"}, false}},
    {}});

const dictionary::Registration stkbinx1_definition({
    stkbinx1_file, "stkbinx1", "stkbinx1.m", "STFILESDD", "Bin index rows", 'S', sizeof(stkbinx1_rec),
    {{"bin_key", 1, offsetof(stkbinx1_rec, bin_key), 12},
     {"priority_key", 1, offsetof(stkbinx1_rec, priority_key), 18},
     {"zone_key", 1, offsetof(stkbinx1_rec, zone_key), 24},
     {"zone", 1, offsetof(stkbinx1_rec, zone), 7}},
    {{"stkbinx1_key", {"bin_key"}, true}},
    {}});

}  // namespace
