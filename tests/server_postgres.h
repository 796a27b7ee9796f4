#pragma once
// The throwaway PostgreSQL cluster that server_postgres_cluster.sh starts once for the whole
// test run (its state file is named by KV_PG_STATE), and a database of its own per test.
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kvtest {

inline std::string StateValue(const std::string& name) {
  const char* path = std::getenv("KV_PG_STATE");
  std::ifstream in(path != nullptr ? path : "");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
  return "";
}

inline void Exec(const std::string& url, const std::string& sql) {
  PGconn* conn = PQconnectdb(url.c_str());
  PGresult* r = PQexec(conn, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  const std::string error = PQerrorMessage(conn);
  PQclear(r);
  PQfinish(conn);
  if (!ok) throw std::runtime_error(sql + ": " + error);
}

// A database of its own on the test cluster, dropped at the end.
class PostgresDatabase {
 public:
  PostgresDatabase() {
    cluster_ = StateValue("KV_PG_URL");
    if (cluster_.empty()) return;
    // libpq and pg_dump, in this process and in the servers it starts, find the password here.
    setenv("PGPASSFILE", StateValue("KV_PG_PASSFILE").c_str(), 1);
    static std::atomic<int> serial{0};
    name_ = "kvtest_" + std::to_string(getpid()) + "_" + std::to_string(serial++);
    Exec(cluster_ + "/postgres", "CREATE DATABASE " + name_);
  }
  ~PostgresDatabase() {
    if (!name_.empty()) Exec(cluster_ + "/postgres", "DROP DATABASE " + name_ + " WITH (FORCE)");
  }
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;
  // Empty when no cluster was started for this run.
  std::string Url() const { return name_.empty() ? "" : cluster_ + "/" + name_; }

 private:
  std::string cluster_, name_;
};

}  // namespace kvtest
