#include "RolePassword.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace norva::suite::rolePassword {

using namespace Qt::StringLiterals;

bool isAcceptable(const QString& password)
{
    static const QRegularExpression identifier(u"^[A-Za-z][A-Za-z0-9_$#]{0,29}$"_s);
    return identifier.match(password).hasMatch();
}

QString random()
{
    static const QString letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
    static const QString alphabet = letters + u"0123456789"_s;
    QRandomGenerator* source = QRandomGenerator::system();
    QString password = letters[source->bounded(int(letters.size()))];
    while (password.size() < 29)
        password += alphabet[source->bounded(int(alphabet.size()))];
    return password;
}

}  // namespace norva::suite::rolePassword
