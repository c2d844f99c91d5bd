#include "ClassificationMask.h"

#include <QRegularExpression>

#include "ApplicationErrors.h"
#include "norva/engine/Errors.h"

namespace norva::suite {

using namespace Qt::StringLiterals;

ClassificationMask::ClassificationMask(const QString& mask) : text_(mask)
{
    static const QRegularExpression shape(u"^9+(\\.9+)*$"_s);
    if (!shape.match(mask).hasMatch())
        engine::raiseApplicationError(applicationError::MissingConfiguration,
                                      u"A máscara do plano de contas \"%1\" é inválida."_s.arg(mask));
    for (const QString& level : mask.split(u'.'))
        widths_ << level.size();
}

bool ClassificationMask::accepts(const QString& classification) const
{
    const QStringList codes = classification.split(u'.');
    if (codes.size() > widths_.size())
        return false;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString& code = codes[i];
        if (code.size() != widths_[i])
            return false;
        for (QChar c : code) {
            if (c < u'0' || c > u'9')
                return false;
        }
    }
    return true;
}

QString parentClassification(const QString& classification)
{
    const qsizetype dot = classification.lastIndexOf(u'.');
    return dot < 0 ? QString() : classification.left(dot);
}

}  // namespace norva::suite
