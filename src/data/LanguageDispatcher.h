#pragma once

#include <QObject>
#include <QStringList>

namespace norva::data {

// The library's active language, numbered from 1 ("Portuguese", "Spanish",
// "English"). Translated forms connect to languageChanged.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject* parent = nullptr) : QObject(parent) {}

    static QStringList languageNames();
    int activeLanguage() const { return active_; }
    // Any number from 1 on is kept, known or not; a number below 1 is refused
    // with std::invalid_argument.
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    int active_ = 1;
};

}  // namespace norva::data
