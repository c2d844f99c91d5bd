#pragma once

namespace norva::engine::platform {

// Makes SQLite's file access in this process follow the engine's rules; runs
// once, before the engine opens any file.
//
// Locks: SQLite's POSIX record locks belong to the process, and any close of
// any descriptor of the file, by any code of the process (a file dialog
// sniffing a folder, say), releases them all: another session may then write
// or checkpoint under a session that believes it holds the file. The engine
// keeps its locks on one open file description of its own per file (Linux
// OFD locks), which no other open and close can release.
//
// Modes: a database file SQLite makes (a new database, a VACUUM INTO copy)
// is private to its owner, as the engine's other files are.
void applyFileSystemRules();

}  // namespace norva::engine::platform
