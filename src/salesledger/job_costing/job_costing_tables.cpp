// Dictionary definitions of the job-costing transactions and summaries.
#include "src/salesledger/job_costing/job_costing_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the job-costing tables to the dictionary through registration objects built during
// static initialisation. The period and year transactions share one builder, so a changed field
// reaches both, and their index names differ by the table name put in front. Offsets follow the
// record structs, but the lengths are written by hand and must be kept in step with them.
dictionary::TableDefinition jc_transaction_definition(const char* name, const char* file, const char* description) {
  return {-1, name, file, "JCFILESDD", description, 'S', sizeof(jc_transaction_rec),
          {{"code", 1, offsetof(jc_transaction_rec, code), 20},
           {"employee", 1, offsetof(jc_transaction_rec, employee), 10},
           {"description", 1, offsetof(jc_transaction_rec, description), 20},
           {"date", 1, offsetof(jc_transaction_rec, date), 8},
           {"amount", 5, offsetof(jc_transaction_rec, amount), 8}},
          {{std::string(name) + "_code", {"code"}, false}},
          {}};
}

const dictionary::Registration jcpert_definition(
    jc_transaction_definition("jcpert", "jcpert.m", "Job-costing transactions of the period"));
const dictionary::Registration jcyert_definition(
    jc_transaction_definition("jcyert", "jcyert.m", "Job-costing transactions of the year"));

// The one "totals" entry spans three doubles (3 x 8 = 24 bytes, offsets 24 to 47); "quantity"
// starts at 64, after two doubles that have no entry.
const dictionary::Registration jcsumm_definition({
    jcsumm_file, "jcsumm", "jcsumm.m", "JCFILESDD", "Job-costing cost summaries", 'S', sizeof(jcsumm_rec),
    {{"code", 1, offsetof(jcsumm_rec, code), 20},
     {"summary_code", 1, offsetof(jcsumm_rec, summary_code), 2},
     {"totals", 5, offsetof(jcsumm_rec, totals), 24},
     {"quantity", 5, offsetof(jcsumm_rec, quantity), 8}},
    {{"jcsumm_key", {"code"}, true}},
    {}});

}  // namespace
