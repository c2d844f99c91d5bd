// The plug-in's three exports and its load hook.
#include <memory>
#include <stdexcept>
#include <string>

#include "host/DBSync.h"
#include "host/LibraryApplication.h"
#include "host/ProcessingScreenEntry.h"
#include "norva_contabilizacao.h"

namespace {

using norva::host::LibraryApplication;

// Loading the library builds its application object; unloading destroys it.
// A load that fails cannot stop the host's load call, so the failure is kept
// and every export reports it.
class LibraryLoad {
public:
    LibraryLoad()
    {
        try {
            application_ = std::make_unique<LibraryApplication>();
        } catch (const std::exception& failure) {
            failure_ = failure.what();
        }
    }

    LibraryApplication& application()
    {
        if (!application_)
            throw std::runtime_error("The library did not load: " + failure_);
        return *application_;
    }

private:
    std::unique_ptr<LibraryApplication> application_;
    std::string failure_;
};

LibraryLoad libraryLoad;

}  // namespace

extern "C" {

NORVA_CONTABILIZACAO_API void NORVA_CALL DBSync(int32_t, hDBIDb database, int32_t)
{
    norva::host::DBSync(libraryLoad.application(), database);
}

NORVA_CONTABILIZACAO_API void NORVA_CALL Ex_F_ProcessarContabilizacao(int32_t, uint8_t modal)
{
    norva::host::Ex_F_ProcessarContabilizacao(libraryLoad.application(), modal != 0);
}

NORVA_CONTABILIZACAO_API void NORVA_CALL LibExit(void)
{
    libraryLoad.application().LibExit();
}

}
