#pragma once

#include <exception>

namespace norva {

// Ends an action after it has shown its own message: the exception dispatch
// drops it, so no second message follows.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace norva
