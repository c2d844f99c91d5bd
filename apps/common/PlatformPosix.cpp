/*
 * POSIX versions of the platform helpers: shared libraries through dlopen and dlsym, the
 * executable's and user's data folders, small file operations, display detection, and a wait that
 * drives GLib's main context until Enter. Failures become std::runtime_error carrying dlerror() or
 * strerror() text. The wait finds GLib's functions by name among the libraries already in the
 * process, so it pumps events only when something loaded GLib first.
 */
#include <dlfcn.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "Platform.h"

namespace norva::app {

SharedLibrary::SharedLibrary(const std::string& path)
    : path_(path), handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_)
        throw std::runtime_error(dlerror());
}

SharedLibrary::~SharedLibrary()
{
    // handle_ is never null here, since the constructor throws when dlopen fails.
    dlclose(handle_);
}

void* SharedLibrary::find(const char* name) const
{
    return dlsym(handle_, name);
}

void* SharedLibrary::require(const char* name) const
{
    void* symbol = find(name);
    if (!symbol)
        throw std::runtime_error(path_ + " does not export " + name);
    return symbol;
}

std::string SharedLibrary::fileName(const std::string& baseName)
{
    return "lib" + baseName + ".so";
}

std::string executableFolder()
{
    // readlink writes no terminating NUL, so the length it returns is what trims the buffer.
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0)
        throw std::runtime_error(std::string("cannot find the program's folder: ") + std::strerror(errno));
    path.resize(size_t(length));
    // Everything before the last slash: "/opt/norva/bin/norva-host" gives "/opt/norva/bin".
    return path.substr(0, path.rfind('/'));
}

std::string userDataFolder()
{
    // XDG_DATA_HOME counts only when it is an absolute path; an empty or relative value falls back
    // to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw std::runtime_error("HOME is not set; give the database with --database FILE");
    return std::string(home) + "/.local/share";
}

bool fileExists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

void renameFile(const std::string& from, const std::string& to)
{
    // Checked first because std::rename on POSIX silently replaces an existing target.
    if (fileExists(to))
        throw std::runtime_error("cannot rename " + from + ": " + to + " exists");
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw std::runtime_error("cannot rename " + from + " to " + to + ": " + std::strerror(errno));
}

void createFolders(const std::string& path)
{
    // The search starts at index 1 so that a leading '/' yields no empty prefix; for "/home/u/a"
    // it makes "/home", "/home/u", and then, with slash at npos, the whole path. EEXIST is
    // ignored, so levels that already exist pass.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create " + folder + ": " + std::strerror(errno));
        if (slash == std::string::npos)
            return;
    }
}

bool hasDisplay()
{
    // Any one of the three variables being set and non-empty counts.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = std::getenv(variable); value && *value)
            return true;
    }
    return false;
}

namespace {

// GLib's main loop is the one that Qt's event dispatcher runs on, so pumping it
// keeps the plug-in's windows alive. GLib is already in the process, brought
// by the plug-in; it is found by name, as the host has no GLib of its own.
using IterateFunction = int (*)(void* context, int mayBlock);
using AddFdFunction = unsigned (*)(int fd, int condition, int (*callback)(int, int, void*), void* data);
constexpr int glibInput = 1 | 16;  // G_IO_IN | G_IO_HUP

int stopOnInput(int, int, void* data)
{
    *static_cast<bool*>(data) = true;
    return 0;  // removes the watch
}

}  // namespace

void runMessageLoopUntilEnter()
{
    std::cout << "The screen is open; press Enter here to end." << std::endl;
    auto iterate = reinterpret_cast<IterateFunction>(dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
    auto addFd = reinterpret_cast<AddFdFunction>(dlsym(RTLD_DEFAULT, "g_unix_fd_add"));
    bool entered = false;
    if (iterate && addFd) {
        // The watch fires when standard input is readable or hung up; with mayBlock set to 1 each
        // iteration sleeps until some event, and the loop ends once stopOnInput has set entered.
        addFd(STDIN_FILENO, glibInput, &stopOnInput, &entered);
        while (!entered)
            iterate(nullptr, 1);
    } else {
        std::cerr << "norva-host: no GLib main loop in this process; the screen will not respond meanwhile\n";
    }
    // The watch only reports readiness, so the typed line is still unread; getline consumes it,
    // and without GLib it is the wait itself.
    std::string line;
    std::getline(std::cin, line);
}

}  // namespace norva::app
