// Dictionary definitions of the job-costing jobs and codes.
#include "src/common/tables/job_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration jcmast_definition({
    jcmast_file, "jcmast", "jcmast.m", "JCFILESDD", "Job-costing jobs", 'S', sizeof(jcmast_rec),
    {{"code", 1, offsetof(jcmast_rec, code), 10},
     {"alpha", 1, offsetof(jcmast_rec, alpha), 8},
     {"description", 1, offsetof(jcmast_rec, description), 31},
     {"completed", 1, offsetof(jcmast_rec, completed), 11},
     {"year_transactions", 1, offsetof(jcmast_rec, year_transactions), 2}},
    {{"jcmast_key", {"code"}, true}, {"jcmast_alpha", {"alpha"}, false}},
    {}});

const dictionary::Registration jcexps_definition({
    jcexps_file, "jcexps", "jcexps.m", "JCFILESDD", "Job-costing expense and revenue codes", 'S',
    sizeof(jcexps_rec),
    {{"code", 1, offsetof(jcexps_rec, code), 10},
     {"description", 1, offsetof(jcexps_rec, description), 21},
     {"type", 1, offsetof(jcexps_rec, type), 2},
     {"percentage", 5, offsetof(jcexps_rec, percentage), 8}},
    {{"jcexps_key", {"code"}, true}},
    {}});

}  // namespace
