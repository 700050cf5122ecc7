// Quantities an order part does not keep: when a part line is reduced or
// despatched short, the part keeps what is allocated (or despatched) and
// the rest goes back to the base order's line, or to a new back-ordered
// line of the original order; a part line left with nothing is deleted.
//
// Each return is one document: written in a transaction of its own, or in
// the caller's (which a failure then marks failed). A row another user
// holds is waited for (a bounded wait in an unattended run); a row that
// cannot be read or written, or a wait that gave up, undoes the whole
// return, which is told ("part_return_failed" with the line and the
// reason: a pop-up at a terminal, else the program's log).
#pragma once

#include <string>

#include "src/datafile/access/transaction_scope.h"

struct ophead_rec;
struct opdet_rec;
struct order_ctx;
struct line_ctx;

// The return of one part line (or a section of them) as one document: in a
// transaction of its own or the caller's. Returns nested in another (a line
// deleted, then its rest returned) join it; only the outermost tells when
// it failed.
class PartReturnDocument {
 public:
  explicit PartReturnDocument(const std::string& line_key);
  ~PartReturnDocument();
  PartReturnDocument(const PartReturnDocument&) = delete;
  PartReturnDocument& operator=(const PartReturnDocument&) = delete;

  // Commits (inside a caller's transaction: leaves it to the caller), or
  // rolls back and tells why: true when the return stands.
  bool end();

 private:
  static int& depth();
  void tell(const std::string& why) const;

  bool outermost_;
  std::string line_key_;
  TransactionScope scope_;
};

// The bundle reference of a bundle header line key: "B%4d" of its line
// number (6 bytes).
void bundle_header_ref(const char* bundle_header_key, char* out);

// Erases the part line with its legal-paper row and its original-order
// cross reference. -1 when the line was erased, 0 when the erase failed
// (nothing kept).
int part_line_delete(int opdet, int oporigx, const char* line_key);

// Keeps the key (15 bytes) when its line exists, else takes the base order's
// line of the same number; when that is missing too "oo_dealloc_err" with
// both keys ends the run. -1 settled; 0 when a line could not be read (the
// open transaction is marked failed).
int part_line_key_settle(int opdet, int oporigx, char* line_key);

// The part line keeps its allocated quantity (status "D" when despatched,
// " " otherwise; "T" stays) and its rest (ordered less allocated) goes to
// the base order's line of the same number, or, when there is none, to a
// new back-ordered line: with new_line the next free line of the original
// order (its header then "4"), else the base order's key. target: original
// order and section ("%-10.10s%-10.10s") of the new line's cross
// reference. Where the rest goes is found before the part line is cut. A
// part line with nothing allocated is replaced in the caller's copy by the
// line the rest went to; with something allocated the caller's copy gets
// status "B" when the base line took the rest. -1 done; 0 when no new line
// could be numbered (nothing written); 1 when the return failed (nothing
// kept, the caller's copy unchanged).
int part_rest_to_original(int opdet, int oporigx, int opsect, const char* target_key, opdet_rec* line,
                          int decimals, int new_line, char* bundle_ref);

// Deletes the part line when it has nothing allocated (with delete_flag -1
// after clearing its allocation) and returns its rest; answers as
// part_rest_to_original.
int part_line_return(int oporigx, int opdet, int opsect, opdet_rec* line, int decimals, const char* target_key,
                     int delete_flag, int new_line, char* bundle_ref);

// After a part line's quantity changed: its unallocated rest returned (to
// the section named by "OPSECTBACK" of its original order when sections are
// in use), then its key settled. False when the return failed.
bool part_line_backorder(order_ctx* order, line_ctx* line, ophead_rec* header, char* bundle_ref);

// part_line_backorder for each component line that follows the bundle line,
// all in one document. False when it failed.
bool bundle_components_backorder(const char* bundle_line_key, const char* bundle_ref, order_ctx* order,
                                 line_ctx* line, ophead_rec* header);

// After despatch confirmation of a part line: the allocation not despatched
// moves to back order on the stock row, the line keeps what was despatched,
// the rest is returned; the header and line are read again (with lock).
// False when the return failed (the caller's line unchanged).
bool despatch_shortfall_return(const char* order_no, opdet_rec* line, int decimals, char* bundle_ref);
