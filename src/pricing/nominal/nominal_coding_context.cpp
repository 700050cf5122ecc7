// The run-wide nominal coding context and its accessors.
#include "src/pricing/nominal/nominal_coding_context.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_directory.h"
#include "src/pricing/nominal/nominal_coding.h"

namespace {

// Holds one nominal coding context for the whole run and hands out the same object to each caller.
// The accessors reach it through NLCodingContext with action 0, which loads it on demand, so none
// of them needs a prior call. A reload clears and refills that object in place, switches and
// message included.
nl_coding context{};
bool loaded = false;

void load() {
  // Set whatever the opens below give, so a failed load is not tried again until action 1 or 2
  // asks for it.
  loaded = true;
  const std::string path = std::string(FilePrefix(SYSDIR_FILE_NUMBER)) + FileName(SYSDIR_FILE_NUMBER);
  int handle = -1;
  AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  nl_open_codes(handle, &context, 1);
  // The system keys have been copied into the context by now; only the code tables stay open.
  if (handle >= 0) dbi_close(handle, 0);
}

}  // namespace

nl_coding* NLCodingContext(int action) {
  if (action == 2) {
    if (loaded) nl_close_codes(&context);
    loaded = false;
    return nullptr;
  }
  if (action == 1 || !loaded) {
    // The handles must be closed before load, which overwrites them.
    if (loaded) nl_close_codes(&context);
    load();
  }
  return &context;
}

int NLContextFlag() { return NLCodingContext(0)->popup; }

int SwapNLContextFlag(int value) {
  nl_coding* coding = NLCodingContext(0);
  const int old = coding->popup;
  coding->popup = value;
  return old;
}

const char* NLContextText() { return NLCodingContext(0)->message; }

void SetNLContextText(const char* text) {
  nl_coding* coding = NLCodingContext(0);
  std::snprintf(coding->message, sizeof coding->message, "%.99s", text ? text : "");
}

nl_coding* ResetNLContext() {
  nl_coding* coding = NLCodingContext(0);
  coding->posting_lookup = 0;
  coding->direct_posting_check = -1;
  coding->no_creation = SysKeyYes("NLAUTO", "00") ? 0 : -1;
  coding->popup = 0;
  return coding;
}

int NLCostCentreCodeLength() { return NLCodingContext(0)->cost_centre_length; }
int NLAccountCodeLength() { return NLCodingContext(0)->account_length; }
