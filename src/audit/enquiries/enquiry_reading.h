// Reading an enquiry window's rows: within its key range and selections,
// forwards and backwards, in key order or by a sort column kept in memory
// within a budget; filling pages, paging, and reading again the windows
// whose selections refer to a window whose current row changed.
#pragma once

#include <string>

#include "src/audit/enquiries/enquiry_records.h"

// Counts a read; the pop-up "searching" on the twentieth, and on every read
// of a start-positioned window.
void CountRead(int& reads, bool start_positioned);
// Removes the wait pop-up and sets the counter back.
void RemoveWaitPopup(int& reads);
// Reads the next row in range that passes the selections into the table
// record's row: 'F' first, 'Z' from the start key, 'N' next, 'P' previous.
bool ReadInRange(char direction, EnquiryWindow& window, int& reads, EnquiryContext& context);
bool ReadSorted(char direction, EnquiryWindow& window, int& reads, EnquiryContext& context);
bool ReadNext(char direction, EnquiryWindow& window, int& reads, EnquiryContext& context);
// Lists the rows in range by sort text; false (and "cannot_sort") when
// they cost more than the budget, which leaves the window in key order.
bool BuildSortList(const EnquiryCall& call, EnquiryWindow& window, int& reads, EnquiryContext& context);
// The 30-character sort text of the column's value; false for a type that
// cannot be sorted (with no output, only that answer).
bool SortKeyText(std::string* out, const char* row, const DbColumn& column);
void FetchFirstPage(const EnquiryCall& call, EnquiryWindow& window, bool rebuild, char mode, int& reads,
                    EnquiryContext& context);
void FillPageForward(EnquiryWindow& window, int& reads, EnquiryContext& context);
void FillPageBackward(const EnquiryCall& call, EnquiryWindow& window, int& reads, EnquiryContext& context);
// F3 (3) the first page, F6 (6) the next, F7 (7) the previous; with a
// sequence (not -1), the dependants up to the limit are read again.
void PageWindow(EnquiryWindow& window, const EnquiryCall& call, int sequence, int limit, int key, int& reads,
                EnquiryContext& context);
// Reads again and shows the later windows up to the limit whose selections
// refer, directly or through others, to this window.
void RefreshDependents(EnquiryWindow& window, int limit, const EnquiryCall& call, int& reads,
                       EnquiryContext& context);
