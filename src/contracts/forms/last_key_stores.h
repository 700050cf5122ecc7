// Last-key stores: each maintenance screen of a contract leaves the key of
// the row it added or changed, so that the display it returns to can
// reposition on the most recent row touched. Every store takes (key text,
// action, slot number, sequence out): "S" stores the key in every slot (the
// mark becomes the number when it was -1 or the number is nonzero), "F"
// fetches a slot's key and sequence (the mark is the result) and clears
// that slot and those above it, "I" clears them (slot 0 also resets the
// shared counter); any other action is reported and ignored.
#pragma once

// The counter shared by the stores: "I" resets it, "N" adds one; the value.
int LastKeyCount(const char* action);

int RBCCKeyStore(char* key, const char* action, int number, int* sequence);  // contract coverage groups
int RBCHKeyStore(char* key, const char* action, int number, int* sequence);  // charges
int RBPCKeyStore(char* key, const char* action, int number, int* sequence);  // price categories
int RBPBKeyStore(char* key, const char* action, int number, int* sequence);  // price bands
int RBACKeyStore(char* key, const char* action, int number, int* sequence);  // activities
int RBAPKeyStore(char* key, const char* action, int number, int* sequence);  // allowed price categories
int RBAUKeyStore(char* key, const char* action, int number, int* sequence);  // authorised users
int RBLSKeyStore(char* key, const char* action, int number, int* sequence);  // contract sections
int RBCEKeyStore(char* key, const char* action, int number, int* sequence);  // covered equipment
int RBICKeyStore(char* key, const char* action, int number, int* sequence);  // installed components

// The last customer used (8 characters): "F" copies it into the text, "S"
// stores the text.
void CustomerStore(char* customer, const char* action);
