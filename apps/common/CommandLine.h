#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace norva::app {

// Wrong options: the program prints it with a pointer to --help.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Walks a program's arguments option by option; an option's value is the
// argument after it. Every complaint names the option as the user typed it.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    // Moves to the next option; false after the last.
    bool next();
    const std::string& option() const { return arguments_.at(current_); }
    bool is(const char* name) const { return option() == name; }

    // The option's value, consumed; throws UsageError when none follows.
    const std::string& value();
    // The value as a whole number; throws UsageError.
    int number();
    [[noreturn]] void rejectUnknown() const;

private:
    const std::vector<std::string>& arguments_;
    size_t current_ = 0;
    size_t following_ = 0;
};

}  // namespace norva::app
