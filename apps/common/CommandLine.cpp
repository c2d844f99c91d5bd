/*
 * Steps through a borrowed argument list with two cursors: current_ marks the option being handled
 * and following_ the next unread argument, so value() and number() consume the argument after the
 * option and the next call to next() skips past it.
 */
#include "CommandLine.h"

#include <charconv>

namespace norva::app {

bool ArgumentReader::next()
{
    if (following_ >= arguments_.size())
        return false;
    current_ = following_++;
    return true;
}

const std::string& ArgumentReader::value()
{
    if (following_ >= arguments_.size())
        throw UsageError(option() + " needs a value");
    return arguments_[following_++];
}

int ArgumentReader::number()
{
    const std::string& text = value();
    int result = 0;
    // from_chars accepts a leading minus but no plus sign or blanks; a value too large for int
    // gives result_out_of_range, and for "12x" it stops at 'x', so both are refused below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError(option() + " takes a whole number, not '" + text + "'");
    return result;
}

void ArgumentReader::rejectUnknown() const
{
    throw UsageError("unknown option '" + option() + "'");
}

}  // namespace norva::app
