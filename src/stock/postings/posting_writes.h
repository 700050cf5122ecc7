// Writing the postings of a movement: the transaction rows (stgltr.m) with
// their sequence, the plain rows (stnlmov.m), and the split of a movement's
// value into its four cost elements.
#pragma once

struct stgltr_rec;
struct stnlmov_rec;
struct stock_rec;
struct stock_settings_rec;

// Where a movement's postings go: the plain table, the transaction table
// (DA0403 or DA0501), or the projects (BMProjectPosting).
enum class PostingRoute { plain, transaction, project };
PostingRoute CurrentPostingRoute();

// Builds a stgltr.m row (144 bytes, cleared first) of the posting record:
// account, letter, reference, the next sequence of the three, order
// reference, description, day number, flag, amount, and the stock row's
// warehouse and product (empty without one). The caller writes it.
void NewStGlTrRecord(stgltr_rec* row, const stnlmov_rec* posting, char letter, const char* order_ref,
                     const stock_rec* stock);
// Writes the row to stgltr.m; a failure is reported by its key.
bool WriteStGlTrRow(const stgltr_rec* row);
// The posting record on the route (transaction or plain); failures reported.
void WritePosting(PostingRoute route, const stnlmov_rec* posting, char letter, const stock_rec* stock);

// Posts the movement's value by element to the four account fields (18
// bytes each, material, labour, overhead, outwork) as stgltr.m rows, as
// given with sign 1, negated with sign 0. A negative material part moves
// into labour, overhead or outwork (the first that stays above 0) except for
// the revaluation letters T to Y.
void PostByCostElement(const char* material, const char* labour, const char* overhead, const char* outwork,
                       int sign, char letter, const stnlmov_rec* posting, const stock_settings_rec* settings,
                       const stock_rec* stock);
