#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace norva::data {

// Translations of Qt's built-in texts (button captions, editor menus, dialog
// titles) read from "traducaodevexpress.ini". Layout of the file, UTF-8:
//
//   ; one section per language, in the order of the language list
//   [Português]
//   QPlatformTheme|&Yes=&Sim
//   QPlatformTheme|&No=&Não
//   [English]
//   QPlatformTheme|&Yes=&Yes
//
// Each entry is "Context|Source text=Translation": the context and source
// text under which Qt asks for the text (QCoreApplication::translate), then
// the text to answer; the first '=' ends the key. Blank lines and lines that
// start with ';' or '#' are ignored. Any other line is an error, and so is an
// entry before the first section or a language named twice.
//
// Inactive until a file is loaded; a translator with no language selected
// answers nothing, so Qt keeps its own texts.
class Localizer : public QTranslator {
public:
    using QTranslator::QTranslator;

    // Reads the whole file; on failure (std::runtime_error naming the file
    // and line) the localizer stays as it was.
    void loadFromFile(const QString& path);
    bool isActive() const { return active_; }
    QStringList languages() const;
    // Selects the language at that position, counted from 0 and limited to
    // the last language.
    void selectLanguage(int position);
    // Name of the selected language; empty when none is.
    QString activeLanguage() const { return activeLanguage_; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return texts_.isEmpty(); }

    struct Language {
        QString name;
        QHash<QString, QString> texts;  // "Context|Source" -> translation
    };

private:
    bool active_ = false;
    QList<Language> languages_;
    QString activeLanguage_;
    QHash<QString, QString> texts_;
};

}  // namespace norva::data
