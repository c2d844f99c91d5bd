#pragma once

#include <QString>

namespace norva::engine::platform {

// Folder of the shared library (or executable) that contains `address`.
QString folderOfModuleContaining(const void* address);

}  // namespace norva::engine::platform
