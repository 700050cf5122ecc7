// One posting document of the commitments (a line raised or removed, a
// receipt, an invoice, a closing): all its rows in one storage transaction,
// the caller's when it has one open. A step that fails marks the document
// failed; its end then rolls everything of it back and the system log says
// what was not posted and why.
#pragma once

#include <string>
#include <vector>

#include "src/datafile/access/document_failure.h"

#include "src/datafile/access/transaction_scope.h"

class commitment_document {
 public:
  // what names the posting for the log ("closing the gross commitments of
  // order line 000123/0001").
  explicit commitment_document(std::string what);
  // One not ended is rolled back; what it kept to tell is told then.
  ~commitment_document();
  commitment_document(const commitment_document&) = delete;
  commitment_document& operator=(const commitment_document&) = delete;

  // Commits: true when the document's rows stand (inside the caller's
  // transaction: until the caller commits). False after the log entry.
  // What the operator was to be told of the document is told once its
  // transaction is over.
  bool end();

 private:
  std::string what_;
  bool ended_ = false;
  TransactionScope rows_;
};

// The lines of a pop-up for the operator: shown at once, or kept while a
// commitment document is open and shown when it ends.
void commitment_tell(std::vector<std::string> lines);

class LockWait;

// A row another user holds, met inside a posting's transaction: waited for
// within the run's lock-wait bound, never behind a pop-up that would keep
// the transaction open while it waits for a key. True to read again; false
// once the bound has passed: the transaction has failed, and the operator
// is told (the message with its three texts) when it is over.
bool commitment_row_wait(LockWait& wait, const char* message, const char* text1, const char* text2,
                         const char* text3);

// Whether a row change went through: false, the posting failed with
// "<what> could not be written", when it did not.
bool commitment_written(bool done, const std::string& what);
