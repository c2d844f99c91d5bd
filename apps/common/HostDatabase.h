#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform.h"
#include "norva_engine.h"

namespace norva::app {

// The host's open database handle, closed when this object goes.
class HostDatabase {
public:
    // What to do with a database an earlier version of the suite made.
    enum class Outdated { Refuse, SetAsideAndRecreate };

    // Opens FILE as the given user; creates it with demo data first when it
    // does not exist. Throws std::runtime_error.
    HostDatabase(const std::string& path, const std::string& user, Outdated outdated);
    ~HostDatabase();
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    norva_db* handle() const { return db_; }

    // Writes the connection parameters for the plug-in into
    // norva.norva_session, one "*BDE*" row each, numbered in order.
    void writeSessionParameters(const std::vector<std::pair<std::string, std::string>>& parameters);
    // Makes the company current in the host's session, which the plug-in
    // shares once it has adopted the handle.
    void setCurrentCompany(int company);

private:
    void open(const std::string& path, const std::string& user);
    void close();
    bool hasCurrentSchema() const;
    void createDemoDatabase(const std::string& path);
    void exec(const std::string& sql);

    // The suite's library, once it has built the database: its stored
    // routines stay registered with the engine while the host runs.
    std::unique_ptr<SharedLibrary> suite_;
    norva_db* db_ = nullptr;
};

}  // namespace norva::app
