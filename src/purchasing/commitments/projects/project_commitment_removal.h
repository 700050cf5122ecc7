// Removing the project commitments of a purchase document or of one line,
// with the summaries of their raised rows. Each kept table (gross, currency)
// loses every row of the document. A row held past the run's wait, a table
// that cannot be read or a row that cannot go fails the caller's open
// document, which then keeps all of them.
#pragma once

// Every project commitment row of the requisition or order (tagged header).
void delete_document_project_commitments(const char* tagged_header);
// Every project commitment row of one document line: number (10) and line
// number (4).
void delete_line_project_commitments(const char* line_key);
