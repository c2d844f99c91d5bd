#include "data/Localizer.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace norva::data {
namespace {

using namespace Qt::StringLiterals;

[[noreturn]] void malformed(const QString& path, int line, const QString& why)
{
    throw std::runtime_error(u"%1, line %2: %3"_s.arg(QFileInfo(path).fileName()).arg(line).arg(why).toStdString());
}

QList<Localizer::Language> parse(const QString& path, const QString& content)
{
    QList<Localizer::Language> languages;
    const QStringList lines = content.split(u'\n');
    for (int index = 0; index < lines.size(); ++index) {
        const int number = index + 1;
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']') || line.size() < 3)
                malformed(path, number, u"a language section is written [Name]"_s);
            const QString name = line.mid(1, line.size() - 2).trimmed();
            for (const Localizer::Language& known : std::as_const(languages)) {
                if (known.name.compare(name, Qt::CaseInsensitive) == 0)
                    malformed(path, number, u"language %1 is named twice"_s.arg(name));
            }
            languages.append({name, {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals);
        if (equals < 0 || !key.contains(u'|'))
            malformed(path, number, u"expected [Language] or Context|Source text=Translation"_s);
        if (languages.isEmpty())
            malformed(path, number, u"a translation comes before the first [Language]"_s);
        languages.back().texts.insert(key, line.mid(equals + 1));
    }
    return languages;
}

}  // namespace

void Localizer::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(u"%1: %2"_s.arg(path, file.errorString()).toStdString());
    languages_ = parse(path, QString::fromUtf8(file.readAll()));
    active_ = true;
    activeLanguage_.clear();
    texts_.clear();
}

QStringList Localizer::languages() const
{
    QStringList names;
    for (const Language& language : languages_)
        names << language.name;
    return names;
}

void Localizer::selectLanguage(int position)
{
    if (languages_.isEmpty())
        return;
    const Language& language = languages_[std::clamp(position, 0, int(languages_.size()) - 1)];
    activeLanguage_ = language.name;
    texts_ = language.texts;
}

QString Localizer::translate(const char* context, const char* sourceText, const char*, int) const
{
    return texts_.value(QString::fromUtf8(context) + u'|' + QString::fromUtf8(sourceText));
}

}  // namespace norva::data
