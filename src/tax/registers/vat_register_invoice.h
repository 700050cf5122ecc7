// Posting the VAT register rows of one sales-ledger invoice.
#pragma once

// Reads the invoice's rows of slinv.m through the handle (key 24: batch 6,
// customer 8, invoice 10) and writes one register row per branch, VAT code,
// type and currency of its analysis slots: "CRN" with the amounts negated
// when the invoice total is below zero, else "INV". The register pair and
// the two protocol numbers given belong to the extended register, not kept
// here. The flush's result (-1 all written, 0 a row failed), or 0 when the
// invoice has no row.
int VatRegisterPostInvoice(const char* invoice_key, const char* year, const char* period, int branch_mode,
                           int slinv_handle, int extended_invoice, const char* protocol_number,
                           const char* second_protocol_number);
