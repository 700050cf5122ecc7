// Renumbering installed components: the exchange of the main component,
// the contract rows of a covered component, and the services that
// order-line processing calls.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Moves the contract rows that carry the covered component's number (its
// usage history with the actual charges raised from it and their payment
// terms, its meter rows, the covered-equipment row and its payment terms)
// to the new number: each new row written before the old one is deleted.
// 0 when a row could not be moved.
int covered_component_renumber(const char* new_number, const char* old_number, const char* system,
                               const rbcoveq_rec* covered);
// After a component moved from the old to the new number: its asset link
// and, when the old number was covered, its covered rows follow it. 0 when
// a covered row could not be moved.
int component_relink(const char* old_number, const char* new_number, const char* system);
// Terminating the main component "00001" among live components: the
// operator picks a live component to become "00001" (the old main moves to
// a free number, terminated). 1 when the operator left without choosing
// (refused), -1 when the components were exchanged, 0 otherwise.
int main_component_choose(const char* system);
// After the operator's confirmation: the chosen live component becomes
// "00001" and the old main component takes a free number, both keeping
// their status. 1 when exchanged.
int reassign_main_component(const char* system, const char* chosen_number);
// Services of order-line processing: -1 done, 0 refused with the first three
// characters of the message text in code (4 bytes; blank when done).
int component_terminate_service(const char* component, const char* system, char* code);
int component_make_main_service(const char* component, const char* system, char* code);
