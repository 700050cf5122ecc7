// The nominal posting routine's inter-company steps: the batch copied with
// its balancing lines into a work file before it is read, the rounding
// account of a line's company and the balancing pair of a rounding line,
// and the removal of a failed journal's inter-company rows.
#pragma once

#include <cstdio>
#include <string>

#include "src/nominal/posting/intercompany_lines.h"
#include "src/nominal/posting/posting_file.h"

// Copies the detail lines of the source (positioned after the header) with
// their follow-up lines and balancing lines into the work file. The posting
// company: the company of the last line when its origin does not begin with
// "N", else of the first line whose origin does. True when the lines were
// copied (the caller flushes the work file); false with the error text set.
bool interco_prepare_file(posting_source& source, std::FILE* work, std::string& error,
                          const intercompany_context& context, intercompany_pair_cache& cache,
                          std::string& company);

// Whether a rounding line on the account can be posted for the posting
// company: with "NLMULTI" "YES" and an account of another company, only
// when the two companies have inter-company accounts, which are left in
// pair. Otherwise pair stays empty and the answer is true.
bool interco_rounding_pair(const intercompany_context& context, intercompany_pair_cache& cache,
                           const std::string& rounding_account, const std::string& posting_company, bool multi,
                           intercompany_pair& pair);

// The rounding account of the company of the code: the rounding account of
// its cost-centre row (nlcost.m, keyed by the code's part before its first
// "-") when the row has one, else the first 16 characters of the default
// ("NLROUNDACC"). False when the cost-centre row cannot be read.
bool company_rounding_account(const std::string& code, int cost_centre_handle, const std::string& fallback,
                              std::string& account);

// Deletes the inter-company rows (byte 48 "I") of the journal in nljrn.m of
// the directory, together; the journal is read with lock first, waiting
// while another user holds it. Nothing for an empty journal number. False
// when the rows could not be deleted.
bool Delete_intercompany(const std::string& nl_directory, const std::string& journal_number);
