#include "Progress.h"

#include <unistd.h>

namespace norva::post_app {

Progress::Progress(std::FILE* stream) : stream_(stream), terminal_(isatty(fileno(stream)) == 1) {}

void Progress::step(const std::string& stage, const std::string& what, int done, int total)
{
    if (!terminal_) {
        std::fprintf(stream_, "%s: %s (%d/%d)\n", stage.c_str(), what.c_str(), done, total);
        return;
    }
    constexpr int width = 30;
    const int filled = total > 0 ? done * width / total : width;
    std::fprintf(stream_, "\r%s [%s%s] %d/%d %-20.20s", stage.c_str(), std::string(filled, '#').c_str(),
                 std::string(width - filled, ' ').c_str(), done, total, what.c_str());
    std::fflush(stream_);
    barOpen_ = true;
}

void Progress::line(const std::string& text)
{
    endBar();
    std::fprintf(stream_, "%s\n", text.c_str());
}

void Progress::endBar()
{
    if (barOpen_)
        std::fputc('\n', stream_);
    barOpen_ = false;
}

}  // namespace norva::post_app
