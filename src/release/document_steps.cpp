// The steps of a document written in one transaction.
#include "src/release/document_steps.h"

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/module_switches.h"

bool legal_paper_done(int result) {
  return result == -1 || LegalPaperMode() == 0 || *Geterrcode() == dbstatus::missing;
}
