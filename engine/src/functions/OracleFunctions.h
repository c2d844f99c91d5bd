#pragma once

struct sqlite3;

namespace norva::engine {

// Registers Oracle's built-in SQL functions, under their Oracle names, on a
// native connection (overriding SQLite's own where the names collide).
void registerOracleFunctions(sqlite3* db);

}  // namespace norva::engine
