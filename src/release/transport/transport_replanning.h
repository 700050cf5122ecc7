// Keeping plans and transport details in step with changed orders: the
// withdrawal of a plan, re-planning marks on batches and loads, the change of
// an order's planning level and the reaction to a new order date or address.
#pragma once

#include <string>

struct ophead_rec;
struct ophead_xstruct;

// Message "dps_plan_level_" and the status for "0" to "3", else
// "unknown_tpl_status", as "%-20.20s".
std::string planning_status_text(char status);

// Batch (characters 1-8), load (9-16) and drop (17-19) of a detail row's field.
void split_batch_load_drop(const char* field, char* batch, char* load, char* drop);

// Removes the plan row of the key and its detail row (a detail row the
// planner has - status "2" or "3" - stays marked "D" for the next export);
// the status becomes "3" from "2", or from "1" when "OPTPLNLOCK" is "YES".
// False when a row could not be read or changed: the open transaction is
// then marked failed.
bool withdraw_transport_plan(const char* key, char* status);

// A plan the planner has made ("2", or "1" when "OPTPLNLOCK" is "YES") goes
// back to it: the status becomes "3". True when it did.
bool send_back_for_replanning(char* status);

// Puts the batch and the load of the key's detail row into status "3",
// telling the operator once per batch in a row ("replan_batch"; inside a
// transaction once it has ended). False when
// a row could not be read or rewritten: the open transaction is then marked
// failed.
bool mark_transport_replan(const char* key);

// While one stands, the "replan_batch" notices of mark_transport_replan are
// kept instead of shown, so that nobody is asked for a key inside its
// owner's transaction: tell() shows them once the transaction is
// committed; those of a transaction rolled back (the batch was not marked)
// go with the keeper, unshown.
class replan_notices_kept {
 public:
  replan_notices_kept();
  ~replan_notices_kept();
  replan_notices_kept(const replan_notices_kept&) = delete;
  replan_notices_kept& operator=(const replan_notices_kept&) = delete;
  void tell();

 private:
  replan_notices_kept* outer_;
  bool shown_before_;
  std::string batch_before_;
};

// Carries out the change of the order's planning level (the new one already
// in the header extension) on its lines, plans and details. -1 done, 0
// refused with "mix_of_lines" (a switch to order level with the lines' details
// in several batches, or planned and unplanned lines mixed): nothing changed;
// 0 also when a row could not be read or written ("planning_level_not_changed"
// with the reason; the open transaction is marked failed). Called with no
// transaction open, the change is one transaction of its own: all of it
// stands or none, and header_ext is left as it was when refused.
int change_planning_level(const ophead_rec& header, ophead_xstruct& header_ext, const char* customer,
                          const char* order_number, char previous_level);

// The check of change_planning_level alone, made without a transaction on
// the form that changed the level, so that its refusal is shown before the
// change is carried out with the header that stores it: false when the
// lines refuse the switch ("mix_of_lines") or could not be read
// ("planning_level_not_changed" with the reason), the message shown.
bool planning_level_change_allowed(const ophead_xstruct& header_ext, const char* order_number, char previous_level);

// After the order's date or delivery address changed: demand-supply rows of
// its back-to-back lines for a new date, and planned items sent back for
// re-planning. previous_address: the five name and address lines and the
// postcode, 34 characters each.
void order_address_date_changed(const ophead_rec& header, ophead_xstruct& header_ext, const char* previous_date,
                                const char previous_address[6][34]);
