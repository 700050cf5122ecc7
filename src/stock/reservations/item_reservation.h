// A project's reservation of a whole stock item: taken automatically in
// queue order, or freed batch by batch.
#pragma once

struct stock_rec;

// Reads the stock row of the key (warehouse and product, 22 characters)
// without its lock; false (the row cleared) when it cannot be read.
bool ReadStockItem(const char* stock_key, stock_rec* stock);

// Sets the project's reservation of the stock item (22 characters) to the
// quantity, as program "st_reserve_stock": mode 0 on the batch summary
// with the quantity as the requirement, mode 1 automatically, any other
// mode as the operator chooses ("manual_auto": F4 the batch summary, F8
// automatically, F1 abandons). Quantity 0 frees the item after the
// operator agrees ("oktodeleteres"), at once in mode 1. *reserved is what
// the project then holds. A reservation code.
int ReserveProjectStock(const char* project_code, const char* stock_key, double quantity, double* reserved,
                        int mode);

// 6 when the product is not batch-traced, 11 when it has no stock, else 0:
// whether the item can be reserved at all.
int ReservableStockCheck(const stock_rec* stock);

// One automatic pass over the item's queue records in issue order: each
// record with free quantity that is neither held nor expiring (nor, in mode
// 1, uninspected) is reserved for the project up to the quantity still
// missing; what was passed over is counted by reason. *reserved grows by
// what was reserved. 0, or the code of the reservation that failed.
int AutoReservePass(const char* project_code, const char* stock_key, double quantity, double* reserved, int mode);

// Sets the project's reservation of the item to the quantity automatically:
// a quantity already held stands; otherwise all it holds is freed first and
// the quantity taken again in queue order, uninspected stock only after the
// operator agrees ("use_uninspected"). All of it is one document: a change
// refused undoes the others (*reserved: what the project held before).
// *reserved is what it then holds. A reservation code.
int AutoReserveStock(const char* project_code, const char* stock_key, double quantity, double* reserved);

// Frees every reservation the project holds on the item, all or none: the
// code of the first row that could not be freed undoes the others, else 0;
// *reserved is 0.
int FreeProjectStock(const char* project_code, const char* stock_key, double* reserved);

// The operator's answer to "use_uninspected" for the automatic reservations
// made inside a transaction, where it is not asked: the transaction's rows
// would stay held while the question stood. Such a reservation takes no
// uninspected stock and answers 13, noting the question here; the owner of
// the transaction, holding one of these, asks it once the transaction is
// over and, on F9, makes its changes again, and uninspected stock is then
// taken without asking.
class UninspectedAnswer {
 public:
  UninspectedAnswer();
  ~UninspectedAnswer();
  UninspectedAnswer(const UninspectedAnswer&) = delete;
  UninspectedAnswer& operator=(const UninspectedAnswer&) = delete;

  // The answer the reservations of the transaction in hand go by; none
  // when no owner holds one.
  static UninspectedAnswer* current();
  // Whether a reservation inside the transaction left the question unasked.
  bool asked_for() const { return asked_for_; }
  bool accepted() const { return accepted_; }
  void note_question() { asked_for_ = true; }
  // Asks the question now, with no transaction open: true on F9.
  bool ask();

 private:
  UninspectedAnswer* outer_;
  bool asked_for_ = false;
  bool accepted_ = false;
};
