// Reserved stock taken by a movement: whether a project's reservations may
// be used, the audit row of each change and the item's reserved total.
#pragma once

#include <functional>
#include <string>
#include <vector>

// -1 when the project's reservations may be used: always without "DA0555",
// else when the user's authority for the project allows reserving; 0
// otherwise.
int ProjectMayUseReservations(const char* project_code);

// Writes one audit row of a reservation change (strsvaud.m): the audit key
// (project, queue key, system date and time), the queue record's batch,
// reference 3, the reservation after and before the change, references 1
// and 2 and the program name. -1 written, 0 when the table cannot be opened
// or the row written.
int WriteReservationAudit(const char* audit_key, const char* batch, const char* reference3, double new_qty,
                          double previous_qty, const char* reference1, const char* reference2,
                          const char* program);

// Lowers the reserved total of the stock item (22 characters) by the
// quantity; it may go below 0. -1 done (also for a quantity not above 0), 0
// when the item has no total, or when the row cannot be read or another
// user holds it too long (the document in hand is then marked failed).
int ReduceStockReservedTotal(const char* stock_key, double quantity);

struct stresrv_rec;
struct stque_rec;
struct queue_xstruct;

// Whether the reservation row's queue record may be issued for the project
// (the row's project, a reserved quantity above 0, the record still there
// and not held, inspected as the pass takes it, and not expired unless the
// operator says "use_expired"): -1 with the record read with its lock (and
// its attributes) through the queue handle, 0 to pass the row over (the
// record unlocked), 1 when the record could not be read (the operator, or
// the run's log, told why): the issue ends there. An uninspected record
// passed over in the first pass sets *skipped_uninspected. The issue may
// take the asking of "use_expired" for the record in hand (the answer: F9
// or F1; it may keep `ask` for later); without, it is asked at once.
int ReservedBatchUsable(const stresrv_rec* row, int queue_handle, stque_rec* record, queue_xstruct* extension,
                        bool* skipped_uninspected, const char* project, bool first_pass, char letter, bool expiry,
                        long movement_day,
                        const std::function<int(const stque_rec& record, const std::function<int()>& ask)>&
                            ask_expired = nullptr);

// Lowers the reservation row, read with its lock through the handle, by
// the quantity the issue took from its record: an audit row ("FIFO_OUT",
// the module and document; the other project's text when the
// quantity was taken from another project), then the row rewritten, or
// deleted when nothing is left (the handle's position stays where it was).
void TakeReservedQuantity(stresrv_rec* row, const stque_rec* record, const char* project, const char* other_project,
                          int reservation_handle, double quantity, int decimals, bool taken_from_other);

struct stock_rec;

// Lets the operator pick, in a browse, another project holding reservations
// on the stock item whose reservations the user may use: -1 with the
// project in the buffer (21 bytes), 0 with it blank ("no_projects_to_steal"
// when none holds any).
int ChooseProjectToTakeFrom(char* project, const stock_rec* stock, int decimals);
// The same in two turns, for a choice asked once the transaction the
// allocation runs in is rolled back: the projects and their totals as the
// allocation sees them (false when the reservations could not be read),
// then the browse over that list, with the messages of the one-turn form.
struct ReservationHolder {
  std::string project;  // 20 characters
  double reserved;
};
bool ProjectsToTakeFrom(const stock_rec* stock, std::vector<ReservationHolder>* holders);
int ChooseProjectAmong(bool listed, const std::vector<ReservationHolder>& holders, char* project,
                       const stock_rec* stock, int decimals);

// The operator's "ask_to_steal" (the quantity short as shown) and the
// project's choice, under the question's name: inside the transaction of a
// caller that can run its document again both wait with it rolled back
// (stock_questions.h: put_off, the caller stops), the projects listed as
// the caller sees them when the question is met; run again, the answer
// kept is taken. `chosen` with the project (blank when none was chosen).
enum class take_over_answer { declined, chosen, put_off };
take_over_answer AskToTakeOver(const std::string& name, const char* short_text, const stock_rec* stock,
                               int decimals, std::string* project);

// After a movement used the project's reserved stock of the item: the
// project's demand rows are lowered to what it still holds. -1 done or
// nothing to do, 0 when the reservations could not be read (their message
// shown) or a demand row could not be read or stayed held by another user
// (the open transaction failed): the caller stops its movement.
int CheckProjectReservation(const char* project_code, const stock_rec* stock);
