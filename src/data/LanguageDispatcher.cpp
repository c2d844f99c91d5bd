#include "data/LanguageDispatcher.h"

#include <stdexcept>
#include <string>

namespace norva::data {

using namespace Qt::StringLiterals;

QStringList LanguageDispatcher::languageNames()
{
    return {u"Portuguese"_s, u"Spanish"_s, u"English"_s};
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < 1)
        throw std::invalid_argument("Language " + std::to_string(language) +
                                    " does not exist: languages are numbered from 1");
    if (language == active_)
        return;
    active_ = language;
    emit languageChanged(language);
}

}  // namespace norva::data
