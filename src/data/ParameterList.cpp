#include "data/ParameterList.h"

#include <QDebug>
#include <QRegularExpression>

namespace norva::data {
namespace {

using namespace Qt::StringLiterals;

struct Line {
    QStringView name;
    QStringView value;
    bool hasValue = false;
};

Line split(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {QStringView(line), {}, false};
    return {QStringView(line).left(equals), QStringView(line).mid(equals + 1), true};
}

}  // namespace

ParameterList ParameterList::fromText(const QString& text)
{
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();  // the break that ends the last line
    return ParameterList(std::move(lines));
}

QString ParameterList::value(const QString& name) const
{
    for (const QString& line : lines_) {
        const Line parts = split(line);
        if (parts.hasValue && parts.name.compare(name, Qt::CaseInsensitive) == 0)
            return parts.value.toString();
    }
    return {};
}

QDebug operator<<(QDebug debug, const ParameterList& parameters)
{
    QDebugStateSaver saver(debug);
    QStringList shown;
    for (const QString& line : parameters.lines()) {
        const Line parts = split(line);
        const bool secret = parts.hasValue && parts.name.contains(u"PASSWORD", Qt::CaseInsensitive);
        shown << (secret ? parts.name.toString() + u"=********"_s : line);
    }
    debug.nospace() << "ParameterList(" << shown << ')';
    return debug;
}

}  // namespace norva::data
