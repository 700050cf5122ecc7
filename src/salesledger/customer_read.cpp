// The customer row of an account.
#include "src/salesledger/customer_read.h"

#include <cstdio>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/upper_calls.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/contracts/upper_calls.h"
#include "src/stock/upper_calls.h"

namespace {

// Key 1: the account's first 8 characters, blank-padded.
void customer_key(char (&key)[121], const char* account) {
  std::snprintf(key, sizeof key, "%-8.8s", account ? account : "");
}

// What a read gave; the status code keeps why it found nothing (-1 when the
// read left no negative status).
CustomerRead outcome(bool read, int status) {
  if (read) return CustomerRead::found;
  *Geterrcode() = status < 0 ? status : dbstatus::error;
  return dbstatus::no_row(status) ? CustomerRead::missing : CustomerRead::failed;
}

// A table that could not be opened: its failure stays in the status code,
// else -1 (a table not there is no customer missing either).
CustomerRead not_open() {
  if (!read_failed(*Geterrcode())) *Geterrcode() = dbstatus::error;
  return CustomerRead::failed;
}

}  // namespace

bool customer_read(const char* account, slcust_rec* customer) {
  char key[121];
  customer_key(key, account);
  return FileRead(slcust_file_no, 1, "D", 1, key, 0, customer, 0) != 0;
}

CustomerRead read_customer(int handle, const char* account, slcust_rec* customer, int lock) {
  if (handle < 0) return not_open();
  char key[121];
  customer_key(key, account);
  slcust_rec row{};
  const int status = ARead(handle, readmode::exact, key, 1, lock, &row, sizeof row);
  const CustomerRead read = outcome(status >= 0, status);
  if (read == CustomerRead::found) *customer = row;
  return read;
}

CustomerRead read_customer(int handle, const char* account, slcust_rec* customer, slcust_xstruct* extension,
                           int extension_file, int lock) {
  if (handle < 0) return not_open();
  char key[121];
  customer_key(key, account);
  slcust_rec row{};
  slcust_xstruct row_extension{};
  FXSelect(slcust_file_no, extension_file);
  const bool read =
      readx(slcust_file_no, handle, "D", 1, key, lock, &row, &row_extension, 0, 0, sizeof row_extension) != 0;
  const CustomerRead result = outcome(read, *Geterrcode());
  if (result == CustomerRead::found) {
    *customer = row;
    *extension = row_extension;
  }
  return result;
}

bool document_customer(int handle, const char* account, slcust_rec* customer) {
  const CustomerRead read = read_customer(handle, account, customer);
  if (read != CustomerRead::failed) return read == CustomerRead::found;
  const std::string what = "customer " + std::string(account ? account : "");
  return row_read(*Geterrcode(), what.c_str());  // false: the read failed
}

CustomerRead read_customer_on_instance(int instance, const char* account, slcust_rec* customer,
                                       slcust_xstruct* extension, int extension_file) {
  const int handle = FileHandle(slcust_file_no, instance);
  return extension ? read_customer(handle, account, customer, extension, extension_file)
                   : read_customer(handle, account, customer);
}

namespace {
// The shared libraries read customers through this call.
[[maybe_unused]] const bool customer_read_provided_to_common =
    common_upper_calls().customer_read.provide(customer_read);
}  // namespace

namespace {
// Provided to service contracts: the read of a customer.
[[maybe_unused]] const bool read_customer_on_instance_provided_to_contracts =
    contracts_upper_calls().read_customer_on_instance.provide(read_customer_on_instance);
}  // namespace

namespace {
// Provided to stock: the read of a customer.
[[maybe_unused]] const bool read_customer_on_instance_provided_to_stock =
    stock_upper_calls().read_customer_on_instance.provide(read_customer_on_instance);
}  // namespace
