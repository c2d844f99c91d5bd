#include "data/Logging.h"

namespace norva::data {

Q_LOGGING_CATEGORY(lcData, "norva.data", QtInfoMsg)

}  // namespace norva::data
