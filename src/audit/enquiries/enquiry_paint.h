// Painting an enquiry window: titles and active markers, the status line,
// the rows of a page in the display fields of the table's columns, the
// highlighted current row and the end-of-file marker.
#pragma once

#include "src/audit/enquiries/enquiry_records.h"

// Marks the selection form ('S') or the current display form ('M') of the
// window inactive ('I') or active ('A').
void MarkWindow(EnquiryWindow& window, char form, char mark);
// Paints the whole page, active when active is -1 or the window's sequence.
void ShowPage(EnquiryWindow& window, int active);
void PaintRows(EnquiryWindow& window, char mark);
// An empty page: with flag, "end_of_file" on the first line and "enq_no_rows"
// in the status; without, the status "enq_closed".
void PaintEmpty(EnquiryWindow& window, char mark, bool flag);
// Every column of the row on the line, or the line emptied without a row.
void PaintLine(EnquiryWindow& window, const char* row, int line);
void PaintCell(EnquiryWindow& window, const char* row, int column_index, int line, char mark);
void HighlightCurrent(EnquiryWindow& window, char mark);
// False for the value columns of "sop_audit" that the row's data type does not use.
bool CellShown(const DbTable* table, const DbColumn& column, const char* row);
