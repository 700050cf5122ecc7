// The lines of one document in key order on a caller's line handle, as the
// legal-paper totals and document lists walk them: every line whose key
// begins with the document number, blank-padded to its width.
#pragma once

class DocumentLineCursor {
 public:
  // Positions the handle before the document's first line.
  DocumentLineCursor(int line_handle, const char* document, int width);
  // The next line of the document into the row; false past its last line.
  // A line table that fails ends the run (row_or_stop): totals are never
  // made of part of a document.
  bool next(void* row, int length);

 private:
  const char* table() const;  // the line table's name, for the message

  int handle_;
  int width_;
  char document_[121];
  char key_[121];
};
