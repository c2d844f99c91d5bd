#pragma once

#include <string>

namespace norva::app {

// A shared library loaded at run time and unloaded when this object goes.
class SharedLibrary {
public:
    // Throws std::runtime_error with the loader's reason.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The exported symbol, or null.
    void* find(const char* name) const;
    // The exported function; throws std::runtime_error when it is missing.
    template <class Function>
    Function function(const char* name) const
    {
        return reinterpret_cast<Function>(require(name));
    }

    static std::string fileName(const std::string& baseName);  // "x" -> "libx.so"

private:
    void* require(const char* name) const;

    std::string path_;
    void* handle_;
};

// Folder of this program's executable.
std::string executableFolder();
// The user's data folder ($XDG_DATA_HOME, or ~/.local/share).
std::string userDataFolder();
bool fileExists(const std::string& path);
// Renames a file, never over an existing one; throws std::runtime_error.
void renameFile(const std::string& from, const std::string& to);
// Creates the folder and its parents; throws std::runtime_error.
void createFolders(const std::string& path);
// Whether a graphical session (or Qt's offscreen platform) is available.
bool hasDisplay();

// Keeps the windows of the loaded plug-in working, as a desktop program's
// message loop does, until the user presses Enter (or standard input ends).
void runMessageLoopUntilEnter();

}  // namespace norva::app
