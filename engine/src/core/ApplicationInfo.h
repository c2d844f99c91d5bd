#pragma once

namespace norva::engine {

// Oracle's DBMS_APPLICATION_INFO (SET_MODULE, SET_ACTION, SET_CLIENT_INFO),
// by which a program says what its session is doing, and SYS_CONTEXT, by
// which SQL and stored routines read it back ('USERENV': MODULE, ACTION,
// CLIENT_INFO and the session's user). Registered once, with the first
// connection.
void registerApplicationInfo();

}  // namespace norva::engine
