// One posting document of the commitments (a line raised or removed, a
// receipt, an invoice, a closing): all its rows in one storage transaction,
// the caller's when it has one open. A step that fails marks the document
// failed; its end then rolls everything of it back and the system log says
// what was not posted and why.
#pragma once

#include <string>

#include "src/datafile/access/transaction_scope.h"

class commitment_document {
 public:
  // what names the posting for the log ("closing the gross commitments of
  // order line 000123/0001").
  explicit commitment_document(std::string what) : what_(std::move(what)) {}
  commitment_document(const commitment_document&) = delete;
  commitment_document& operator=(const commitment_document&) = delete;

  // Commits: true when the document's rows stand (inside the caller's
  // transaction: until the caller commits). False after the log entry.
  bool end();

 private:
  std::string what_;
  TransactionScope rows_;
};

// Marks the document in hand failed with the reason; false, for the caller
// to return.
bool commitment_failed(const std::string& why);

// A read status that is "no row" (-2 missing, -4 end of file), not a failure.
bool commitment_no_row(int status);

// The status of a read that places a walk before its rows (a row of the
// key, or none, both place it): false, the posting failed, when the read
// itself failed.
bool commitment_placed(int status, const std::string& what);

// Whether a row change went through: false, the posting failed with
// "<what> could not be written", when it did not.
bool commitment_written(bool done, const std::string& what);
