// A company for the tests that run a routine on table files and on the
// private server and compare what it leaves.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/pg_session.h"
#include "tools/company_copy.h"
#include "tools/pg_cluster.h"
#include "tools/run_company.h"

// A company made from a fixture, moved to a schema of the private server
// when asked: its tables then lie there alone.
class StatementCompany {
 public:
  StatementCompany(const std::string& fixture, const std::string& tag, bool on_server,
                   const std::vector<std::string>& features = {})
      : company_(fixture, tag + (on_server ? "_server" : "_files"), features) {
    if (!on_server) return;
    const fixture::PgCluster* cluster = fixture::PgCluster::shared();
    if (!cluster) return;
    const std::string connection = cluster->new_schema();
    std::ofstream(company_.file(pg::kServerFile)) << connection << "\n";
    ::chmod(company_.file(pg::kServerFile).c_str(), 0600);
    dbi_close(-1, 0);
    pg::Session* session = pg::Session::of(connection);
    if (!session) return;
    const company_copy::Outcome out = company_copy::to_server(*session);
    copied_ = out.failure.empty() && out.tables > 0;
    failure_ = out.failure;
    for (const std::string& path : out.paths) std::remove(path.c_str());  // the server's rows alone count
  }
  ~StatementCompany() {
    dbi_close(-1, 0);
    pg::Session::close_all();
  }
  bool copied() const { return copied_; }
  const fixture::RunCompany& company() const { return company_; }
  const std::string& failure() const { return failure_; }

 private:
  fixture::RunCompany company_;
  bool copied_ = false;
  std::string failure_;
};

