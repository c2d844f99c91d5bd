/*
 * Turns an Oracle error message into the text shown to a user. userMessage first drops the framing
 * lines (call stack, compile position, ignored statement). It then takes the first remaining line
 * that holds a code other than 06512 or 06550 as the principal error. That code chooses a fixed
 * sentence from knownErrors, or the application's own text for 20000 to 20999; failing both, every
 * line is kept without its prefixes. mensagemErro offers this to the database, returning NULL for
 * empty input.
 */
#include "ErrorMessages.h"

#include <QRegularExpression>
#include <QStringList>

#include "Arguments.h"

namespace norva::suite::errors {

using namespace Qt::StringLiterals;

namespace {

// One sentence for a group of codes that a user meets the same way.
struct KnownError {
    std::initializer_list<int> codes;
    const char16_t* text;
};

const KnownError knownErrors[] = {
    {{1}, u"Já existe um registro com estas informações. Verifique os dados e tente novamente."},
    {{942},
     u"Uma tabela ou visão usada nesta operação não existe ou seu usuário não tem acesso a ela. "
     u"Informe o administrador do sistema."},
    {{1031}, u"Seu usuário não tem permissão para realizar esta operação. Informe o administrador do sistema."},
    {{12899, 1438}, u"Um dos valores informados é maior do que o campo permite."},
    {{54, 60, 30006},
     u"Os dados estão sendo alterados por outro usuário neste momento. Aguarde alguns instantes e tente "
     u"novamente."},
    {{3113, 3114, 12541},
     u"A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente."},
    {{1722}, u"Um dos valores informados não é um número válido."},
    {{1843, 1847, 1858, 1861}, u"Uma das datas informadas não é uma data válida."},
};

// These codes only locate another error, so codeOf passes over them.
constexpr int callStackLine = 6512;   // ORA-06512: at "PKG", line n
constexpr int compileLocation = 6550; // ORA-06550: line n, column m:

bool isApplicationError(int code)
{
    // The code range that application code raises with its own message.
    return code >= 20000 && code <= 20999;
}

const QRegularExpression& errorCode()
{
    static const QRegularExpression re(u"\\bORA-(\\d{5})\\b"_s);
    return re;
}

// "ORA-00942: ", "PLS-00201: ", "PL/SQL: " at the start of a line, repeated
// when errors were re-raised with the text of the one before.
QString withoutPrefixes(QString line)
{
    static const QRegularExpression prefix(u"^\\s*(?:(?:ORA|PLS)-\\d{5}:|PL/SQL:)\\s*"_s);
    while (true) {
        const auto m = prefix.match(line);
        // Stops once nothing more is stripped. For example, PLS-00201: ORA-00942: x loses both
        // prefixes over two passes.
        if (!m.hasMatch() || m.capturedLength() == 0)
            return line.trimmed();
        line = line.mid(m.capturedLength());
    }
}

// The lines that are only technical framing: the PL/SQL call stack, the
// position of a compile error and the "statement ignored" that follows it.
bool isFraming(const QString& line)
{
    static const QRegularExpression framing(
        u"^\\s*(?:ORA-06512:.*|ORA-06550: line \\d+, column \\d+:\\s*|PL/SQL: (?:SQL )?Statement ignored\\s*)$"_s);
    return framing.match(line).hasMatch();
}

int codeOf(const QString& line)
{
    // Looks at every code on the line and returns the first one that is not a framing code, or 0
    // when there is none.
    auto it = errorCode().globalMatch(line);
    while (it.hasNext()) {
        const int code = it.next().captured(1).toInt();
        if (code != callStackLine && code != compileLocation)
            return code;
    }
    return 0;
}

QString knownText(int code)
{
    // A linear search; the first group that lists the code supplies the text.
    for (const KnownError& known : knownErrors) {
        for (int c : known.codes) {
            if (c == code)
                return QString::fromUtf16(known.text);
        }
    }
    return {};
}

}  // namespace

QString userMessage(const QString& message)
{
    QStringList lines;
    // Accepts CRLF, CR and LF line ends alike.
    for (const QString& line : message.split(QRegularExpression(u"\\r\\n|\\r|\\n"_s))) {
        if (!isFraming(line))
            lines << line;
    }

    qsizetype principal = -1;
    int code = 0;
    // Stops at the first line that has a code; code keeps that line's value.
    for (qsizetype i = 0; i < lines.size() && principal < 0; ++i) {
        if ((code = codeOf(lines[i])) != 0)
            principal = i;
    }

    QStringList shown;
    if (principal >= 0 && !knownText(code).isEmpty()) {
        shown << knownText(code);
    } else if (principal >= 0 && isApplicationError(code)) {
        // The user's text may span lines; it ends where another error starts.
        shown << withoutPrefixes(lines[principal].mid(errorCode().match(lines[principal]).capturedStart()));
        // Following lines without a code are continuation lines of the user's text.
        for (qsizetype i = principal + 1; i < lines.size() && codeOf(lines[i]) == 0; ++i)
            shown << lines[i].trimmed();
    } else {
        for (const QString& line : std::as_const(lines))
            shown << withoutPrefixes(line);
    }
    // Drops the empty lines left by blank lines or by lines that held only a prefix.
    shown.removeAll(QString());
    const QString text = shown.join(u'\n');
    if (!text.isEmpty())
        return text;
    // Falls back to the trimmed message, or to the message unchanged when it is only whitespace.
    return message.trimmed().isEmpty() ? message : message.trimmed();
}

QVariant mensagemErro(engine::Connection&, const QVariantList& arguments)
{
    const QString message = arguments::text(arguments, 0);
    // Empty text gives NULL rather than a message.
    if (message.isEmpty())
        return {};
    return userMessage(message);
}

}  // namespace norva::suite::errors
