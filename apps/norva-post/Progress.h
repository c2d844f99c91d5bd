#pragma once

#include <cstdio>
#include <string>

namespace norva::post_app {

// The run's progress on standard error: a bar redrawn in place on a terminal,
// plain lines otherwise (a log file or a scheduler's capture reads them).
class Progress {
public:
    explicit Progress(std::FILE* stream);

    // A step of `total` units, `done` of them done, on `what`.
    void step(const std::string& stage, const std::string& what, int done, int total);
    // A message of its own line.
    void line(const std::string& text);

private:
    void endBar();

    std::FILE* stream_;
    bool terminal_;
    bool barOpen_ = false;
};

}  // namespace norva::post_app
