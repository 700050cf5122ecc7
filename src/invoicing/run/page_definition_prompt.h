// The choice of the technical-text pages a document run prints.
#pragma once

// Shows form "pagedef" with the page list (30 characters, edited in place)
// until it is valid or abandoned: the key that ended it, 9 accept or 1
// abandon. Callers go on only on 9.
int page_definition_prompt(char* page_list);
