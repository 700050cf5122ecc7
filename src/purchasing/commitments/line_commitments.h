// Raising the commitments of one purchase document line: one commitment row
// per coding line in each kept table, and the project commitments.
#pragma once

// posting_kind 'R' requisition, 'O' order (an order line, or a requisition
// line turned into order line line_number). requisition_link is an order
// line's podetc.m row (zeros when none). The handles are the caller's:
// ponlcode.m and the commitment tables (-1 when not kept; a table the
// settings keep without a handle fails the posting document). In conversion
// mode (an order line with receipts or invoices) the outstanding values are
// reduced by each coding line's share of what is fulfilled, the fulfilment
// and remainder postings follow, and out_key (44 bytes) receives the key 1
// of the last row written. A row key another posting took meanwhile takes
// the next history sequence; any other failed write is logged. The expense
// codes of the line's projects are checked before anything is written.
void commit_document_line(char posting_kind, const char* tagged_header, const char* tagged_line, int line_number,
                          const char* requisition_link, int coding_handle, int currency_handle, int vote_handle,
                          int gross_handle, int conversion, char* out_key, const char* reference);
