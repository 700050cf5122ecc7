// The suite commands of the discounts subsystem.
#pragma once

// "op:customer_info [MODE[,CUSTOMER[,PRODUCT]]]": the customer product
// information program; with both codes a row of theirs is created.
void customer_info_command(const char* argument);

// "op:configuration_maint [CODE]": the product configuration program; with
// a code, the enquiry of that configuration.
void configuration_maint_command(const char* argument);
