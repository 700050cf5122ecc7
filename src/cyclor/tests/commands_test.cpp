// The command table: look-up by name and the handlers it reaches.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "src/cyclor/commands.h"
#include "src/cyclor/generate_orders.h"
#include "src/cyclor/price_update.h"

TEST(CommandTable, FindsEachCommandByName) {
  EXPECT_EQ(find_command(command_table, "op:opogen"), &generate_orders);
  EXPECT_EQ(find_command(command_table, "op:recreprice"), &cyclor_price_update);
  for (const char* name : {"", "op:", "op:opogen ", "OP:OPOGEN", "opogen", "op:order_load"})
    EXPECT_EQ(find_command(command_table, name), nullptr) << name;
  EXPECT_EQ(find_command(command_table, nullptr), nullptr);
}

TEST(CommandTable, HoldsTwoCommandsThenAnEmptyEntry) {
  EXPECT_STREQ(command_table[0].name, "op:opogen");
  EXPECT_STREQ(command_table[1].name, "op:recreprice");
  EXPECT_EQ(command_table[2].name, nullptr);
  EXPECT_EQ(command_table[2].handler, nullptr);
}

// Both commands work on a company (their end-to-end tests run the program on
// one); without one they report what is missing and end with a failure.
TEST(CommandHandlersDeathTest, WithoutACompanyTheRunFails) {
  const auto failed = [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; };
  EXPECT_EXIT(find_command(command_table, "op:opogen")("O"), failed, "");
  EXPECT_EXIT(find_command(command_table, "op:recreprice")(""), failed, "cannot be opened");
}
