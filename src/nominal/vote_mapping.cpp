// The vote-ledger mapping rows and their reading.
#include "src/nominal/vote_mapping.h"

#include <cstdio>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/row_access.h"

namespace {

// Registers the layout of gclist.m and reads single rows of it by their four-part key.
const dictionary::Registration gclist_definition({
    gclist_file, "gclist", "gclist.m", "GCFILESDD", "Vote-ledger mappings of nominal accounts", 'S',
    sizeof(gclist_rec),
    {DICTIONARY_FIELD("plan", 1, gclist_rec, plan),
     DICTIONARY_FIELD("map_code", 1, gclist_rec, code),
     DICTIONARY_FIELD("company", 1, gclist_rec, company),
     DICTIONARY_FIELD("account", 1, gclist_rec, account),
     DICTIONARY_FIELD("vote_code", 1, gclist_rec, mapped)},
    {{"gclist_key", {"plan", "map_code", "company", "account"}, true}},
    {}});

}  // namespace

bool vl_mapping_read(int handle, const char* plan, const char* code, const char* company, const char* account,
                     gclist_rec* row) {
  char key[121];
  // Pads or cuts the parts to 4 + 4 + 8 + 16 = 32 characters, so a short plan does not shift the
  // parts after it; null counts as blanks.
  std::snprintf(key, sizeof key, "%-4.4s%-4.4s%-8.8s%-16.16s", plan ? plan : "", code ? code : "",
                company ? company : "", account ? account : "");
  // A failed read also gives false; mapped_code tells it from a missing row by the error code.
  return ARead(handle, 1, key, 1, 0, row, sizeof *row) >= 0;
}
