// The tax-comment screen of an order line: the objects, tax types and
// comments of its IPI and ICMS, overridden by an operator.
#pragma once

// Entry mode "ENTRY" edits them (F2 looks up a comment, F4 puts back the
// defaults of the line's last determination); any other mode only shows
// them. -1 when accepted with F9, the values then copied back (objects "1"
// to "3", tax types "1" to "4"); else 0 with nothing changed.
int lp_tax_comment_keys(const char* mode, char* ipi_object, char* ipi_tax_type, char* icms_object,
                        char* icms_tax_type, char* ipi_comment, char* icms_comment, const char* default_ipi_comment,
                        const char* default_icms_comment, const char* default_icms_tax_type,
                        const char* default_ipi_tax_type, const char* default_icms_object,
                        const char* default_ipi_object, int comment_handle);
