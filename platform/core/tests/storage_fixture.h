// A fresh company directory (working and master data directory) per test, with every table closed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/database.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("storage_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::strcpy(Get_mdpath(), dir_.c_str());
    std::strcpy(Get_wdpath(), dir_.c_str());
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);  // the company directory holds its database
    ASSERT_EQ(storage::Database::create(dir_.string()), 0) << storage::Database::last_error();
  }
  void TearDown() override {
    dbi_close(-1, 0);
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
  std::filesystem::path old_cwd_;
};

// Pipes between a test and its forked child: one byte each way, no sleeps.
struct Pipe {
  int fd[2];
  Pipe() { EXPECT_EQ(::pipe(fd), 0); }
  ~Pipe() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  void send(char c) { EXPECT_EQ(::write(fd[1], &c, 1), 1); }
  char receive() {
    char c = 0;
    return ::read(fd[0], &c, 1) == 1 ? c : '\0';
  }
};
