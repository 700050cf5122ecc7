// Dictionary definitions of the job-costing jobs and codes.
#include "src/common/tables/job_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the job row and the expense code row to the dictionary through two static objects,
// whose construction does the work without a call. Each gives the size of the whole row but lists
// only some of its fields. Jobs have two keys, the code and the alpha.
const dictionary::Registration jcmast_definition({
    jcmast_file, "jcmast", "jcmast.m", "JCFILESDD", "Job-costing jobs", 'S', sizeof(jcmast_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, jcmast_rec, code),
     DICTIONARY_FIELD_CHARS("alpha", 1, jcmast_rec, alpha),
     DICTIONARY_FIELD("description", 1, jcmast_rec, description),
     DICTIONARY_FIELD("completed", 1, jcmast_rec, completed)},
    {{"jcmast_key", {"code"}, true}, {"jcmast_alpha", {"alpha"}, false}},
    {}});

// The code is the one key here, and the row size of 56 bytes also covers the percentage.
const dictionary::Registration jcexps_definition({
    jcexps_file, "jcexps", "jcexps.m", "JCFILESDD", "Job-costing expense and revenue codes", 'S',
    sizeof(jcexps_rec),
    {DICTIONARY_FIELD_CHARS("code", 1, jcexps_rec, code),
     DICTIONARY_FIELD("description", 1, jcexps_rec, description),
     DICTIONARY_FIELD("type", 1, jcexps_rec, type)},
    {{"jcexps_key", {"code"}, true}},
    {}});

}  // namespace
