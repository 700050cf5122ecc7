// The orders the batch selection screens browse queue records in: "L" the
// queue order, "E" expiry, "S" sell-by and "B" best-before, in that cycle.
#pragma once

#include <functional>
#include <string>

#include "platform/screen/browse_rows.h"

struct stque_rec;

// The first order: the first letter of "STBATMAN" (blank: L). Another
// letter shows "invalid_bat_key" and starts at L.
char FirstBatchIndex();
// The next order of the cycle, from B back to L.
char NextBatchIndex(char letter);

// The browse key of a record in the order: the order's key (28 characters)
// and the queue key (28), so that records of equal dates stay apart.
constexpr int kBatchBrowseKeyLength = 56;
std::string BatchBrowseKey(char letter, const stque_rec* record);
// The queue key at the end of a browse key.
std::string QueueKeyOfBrowseKey(const char* browse_key);
// The product's queue records (read through the handle from the stock key)
// as the rows of a browse in the order, each as the view makes it (none: as
// stored). 0, or the status of the read that failed.
int LoadBatchRows(MemoryRows* rows, int queue_handle, const char* stock_key, char letter,
                  const std::function<void(stque_rec*)>& view = nullptr);
// The heading message key of the order's leading date column; null for L.
const char* BatchIndexHeading(char letter);
// The leading date of the record: the day number in characters 23-28 of the
// order's key, as a date text ("000000" blank).
const char* BatchIndexDate(char letter, const stque_rec* record);
