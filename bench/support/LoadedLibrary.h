#pragma once

#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "host/LibraryApplication.h"
#include "norva/suite/Database.h"
#include "norva_engine.h"

namespace norva::bench {

// The plug-in library loaded on a new suite database in a folder of its own,
// working on the host's handle as after the handoff (session-private tables
// are the host session's).
struct LoadedLibrary {
    explicit LoadedLibrary(std::optional<suite::DemoData> demo = std::nullopt);
    virtual ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    QTemporaryDir dir;
    norva_db* host = nullptr;
    std::unique_ptr<host::LibraryApplication> application;
};

}  // namespace norva::bench
