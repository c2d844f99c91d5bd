#pragma once

#include "forms/Framework.h"

namespace norva::host {

// The handler of the failures raised in the library's windows once the host
// has handed its connection over (DBSync installs it): a failed online
// posting goes to the review of its inconsistencies, and every other failure,
// one of that review included, to the error dialog. Once the error dialog is
// gone (LibExit), every failure is a plain message. Lets no failure out.
forms::Framework::ExceptionHandler failureHandler();

}  // namespace norva::host
