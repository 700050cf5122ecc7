// What both contract trees share: the contract line of their forms, their
// keys besides the menu's, and the search keys of the row changed last.
#pragma once

#include <initializer_list>
#include <string>

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/forms/edited_rows.h"

void TreeShowContract(const char* form, const contract_maint_ctx& context);
// F11 and F13 of both trees: the contract's charges, the header's notes;
// false for another key.
bool TreeContractKey(const char* form, int key, contract_maint_ctx* context);
// The keys of a tree besides the menu's: F2 to the other tree, F8, F4 to
// add and F5 to delete (in enquiry F4 only when the tree gives it another
// use, with that caption), F11 and F13 as the context allows.
void TreeKeys(const char* form, const contract_maint_ctx& context, const char* other_tree,
              const char* eighth_caption, const char* enquiry_f4);
// The key of the store written most recently (ties keep the earlier store
// of the list); its index, or -1 when none holds a key.
int LatestStoredKey(std::initializer_list<LastKeyStore> stores, std::string* key);
// A part of a stored key, fitted to its cell.
std::string StoredKeyPart(const std::string& key, std::size_t at, int width);
// The cells as the tree's start keys, from column 0; the others emptied.
void SetStartKeys(SelectionList* tree, std::initializer_list<std::string> cells);
