// The entry points the requisition and purchase-order programs call to
// raise, test and remove the commitments of their documents.
#pragma once

#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"

// Raises the commitments of every product and service line of the
// requisition (header of 595 bytes): posting kind 'R', or 'O' when the
// requisition becomes an order whose lines are numbered from
// first_order_line (comment lines of a kind other than "dr" take a number
// too). The caller's header is stamped with today and the stamp text. One
// posting document: 1, or 0 when it was rolled back whole (the system log
// says why).
[[nodiscard]] int commit_requisition(char posting_kind, char* requisition_header, int first_order_line, const char* stamp,
                       int conversion);
// The line walk of commit_requisition on the caller's handles.
void commit_requisition_lines(char posting_kind, const char* tagged_header, int first_order_line,
                              int requisition_line_handle, int coding_handle, int currency_handle, int vote_handle,
                              int gross_handle, int conversion);
// Today's day number at 550 and the stamp text at 407 of the header.
void stamp_requisition_commitment(char* requisition_header, const char* stamp);

// Raises the commitments of one order line; requisition_link is its
// podetc.m row (null or zeros when none). One posting document: true when
// it stands, false when it was rolled back whole (the system log says why).
[[nodiscard]] bool commit_order_line(const pohead_rec* header, const podet_rec* line, const char* requisition_link, int conversion,
                       const char* reference);

// Remove every commitment row of the document, line or requisition, with
// the project commitments. A requisition's removal keeps order rows that
// carry it in their key 4. Each is one posting document: true when it
// stands, false when it was rolled back whole (the system log says why).
[[nodiscard]] bool uncommit_requisition(const char* requisition_header);
[[nodiscard]] bool uncommit_order(const pohead_rec* header);
[[nodiscard]] bool uncommit_order_line(const pohead_rec* header, const char* line_key);

// 1, after "ord_in_nlcom_file", when the order has commitment rows.
int order_commitments_exist(const pohead_rec* header);
// 1, after "req_in_nlcom_file" ('R') or "ord_in_nlcom_file" ('O'), when the
// table holds rows of the document (a requisition's own rows, kind '1').
int document_in_commitments(char kind, const char* document_number, int handle);
// Deletes the document's rows from one table: a requisition's own rows by
// key 4, an order's by key 2. The letter names the table for messages only.
void delete_document_commitments(const char* tagged_header, int handle, const char* letter);
