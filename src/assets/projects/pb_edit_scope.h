// The transaction of one tree edit: its rows commit together (in the
// caller's transaction when one is open). A refusal before anything was
// written commits nothing and leaves the caller's transaction alone; an edit
// left without either (a failed write, a refusal after rows were written)
// undoes its rows or fails the caller's transaction.
#pragma once

#include "src/assets/projects/pb_links.h"
#include "src/datafile/access/transaction_scope.h"

class PbEditScope {
 public:
  int refuse(int error) {
    pb_set_error(error);
    scope_.commit();
    return 0;
  }
  int done() {
    if (scope_.commit()) return -1;
    pb_set_error(pb_error::write_failed);
    return 0;
  }
  int failed(int error) {
    pb_set_error(error);
    scope_.fail("a project-BOM tree edit was left half written");
    return 0;
  }

 private:
  TransactionScope scope_;
};
