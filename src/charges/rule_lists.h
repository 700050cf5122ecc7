// Within the tokeniser: the layouts of its three lists, their release, and
// the cutting of a text's conditions.
#pragma once

struct LinkedList;

// Writes the sequence key "%010d" of the n-th record (11 bytes).
void sequence_key(char* key, int n);

// Give a zero-filled descriptor its layout and create it.
void create_element_list(LinkedList* list);
void create_token_list(LinkedList* list);
void create_condition_list(LinkedList* list);

// Release the records' texts and leave the list not created.
void empty_element_list(LinkedList* list);
void empty_condition_list(LinkedList* list);

// Cuts the conditions of the element list into the condition-group list,
// each with the group of its first token; -1, or 0 with error code 4 or 5.
// The release flag frees the texts of the elements consumed.
int cut_conditions(LinkedList* elements, LinkedList* groups, const char* option_name,
                   int release_flag, int* error_code);
