// Writing and reading the code of a purchase line: the single coding of a
// line, the code shown or defaulted for it, and new first codings.
#pragma once

// Type letters: "O" order, "R" requisition, "I" invoice, "S" schedule, "T"
// invoice line. analysis: the line's transaction codes A, B and C (three
// texts of 11 bytes); segment_text fills the code's first segment.

// Writes the line's only coding (row "000000") with the value rounded to
// decimals and its base value, its legal-paper record (legal_amount) and,
// with projects, its project row; -1 written, or left alone when the line is
// split over several codings; 0 refused: an empty code without project and
// expense code ("enter_code", unless skip_check), a code that fails its
// check, or a coding another user keeps held. With DA0370 and DA0361 the
// non-recoverable and recoverable VAT of vat_code go into the extension. The
// context must be open.
int po_nl_code_write(const char* reference, char* code, double value, const char* analysis,
                     const char* segment_text, int decimals, int skip_check, char type, double legal_amount,
                     const char* project, const char* exprev, char* vat_code);

// The code of a line for display or defaulting: its only coding's code (with
// projects its project and expense code into the outputs given), the text
// of "many" when it has several, else the default code from code (may be
// null). Copied back into code when given; also in a static buffer.
const char* po_nl_code_get(const char* reference, const char* category, const char* analysis,
                           const char* segment_text, char* code, char type, char* project_out, char* exprev_out);

// Writes a new coding "000000" of the code (segment 1 filled), the value
// and its base value; with DA0370 the value rounded and the non-recoverable
// VAT, with DA0361 too the unrounded value as recoverable VAT.
void po_nl_code_add(char type, const char* reference, const char* segment_text, char* code, double value,
                    double nonrec_vat, int decimals);
// Writes a new coding "000000" of the code (segment 1 filled) with the value
// unrounded, no base value, and the retention code and type (texts at 0 and
// 4 of retention).
void po_nl_code_add_direct(char type, const char* segment_text, char* code, double value, const char* reference,
                           const char* retention);
