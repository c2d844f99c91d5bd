#include "norva/suite/CreateCommand.h"

#include <QFile>
#include <QFileInfo>

#include "RolePassword.h"
#include "norva/engine/Errors.h"
#include "norva/suite/Database.h"

namespace norva::suite {

using namespace Qt::StringLiterals;

namespace {

enum ExitStatus { Done = 0, Failed = 1, WrongUsage = 2 };

constexpr char passwordVariable[] = "NORVA_ROLE_PASSWORD";

struct UsageError {
    QString message;
};

struct CommandFailure {
    QString message;
};

struct Arguments {
    QString file;
    bool demo = false;
    bool force = false;
    bool help = false;
    std::optional<qint64> movements;
    std::optional<quint64> seed;
    QString passwordFile;

    static Arguments parse(const QStringList& arguments)
    {
        Arguments parsed;
        QStringList positional;
        bool options = true;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& argument = arguments[i];
            // "--name VALUE" and "--name=VALUE" alike.
            auto value = [&](const QString& name) -> std::optional<QString> {
                if (argument == name) {
                    if (++i == arguments.size())
                        throw UsageError{u"%1 needs a value"_s.arg(name)};
                    return arguments[i];
                }
                if (argument.startsWith(name + u'='))
                    return argument.sliced(name.size() + 1);
                return std::nullopt;
            };
            if (!options || argument == u"-"_s || !argument.startsWith(u'-')) {
                positional << argument;
            } else if (argument == u"--"_s) {
                options = false;
            } else if (argument == u"--help"_s || argument == u"-h"_s) {
                parsed.help = true;
            } else if (argument == u"--demo"_s) {
                parsed.demo = true;
            } else if (argument == u"--force"_s) {
                parsed.force = true;
            } else if (const auto v = value(u"--movements"_s)) {
                bool ok = false;
                const qint64 n = v->toLongLong(&ok);
                if (!ok || n < 0)
                    throw UsageError{u"--movements needs a whole number, not '%1'"_s.arg(*v)};
                parsed.movements = n;
            } else if (const auto v = value(u"--seed"_s)) {
                bool ok = false;
                parsed.seed = v->toULongLong(&ok);
                if (!ok)
                    throw UsageError{u"--seed needs a whole number, not '%1'"_s.arg(*v)};
            } else if (const auto v = value(u"--role-password-file"_s)) {
                parsed.passwordFile = *v;
            } else {
                throw UsageError{u"unknown option '%1'"_s.arg(argument)};
            }
        }
        if (parsed.help)
            return parsed;
        if ((parsed.movements || parsed.seed) && !parsed.demo)
            throw UsageError{u"--movements and --seed go with --demo"_s};
        if (positional.size() != 1)
            throw UsageError{positional.isEmpty() ? u"create needs the database FILE"_s
                                                  : u"create takes one FILE, not %1"_s.arg(positional.size())};
        parsed.file = positional.front();
        return parsed;
    }
};

// The role password setting: the first line of --role-password-file, else
// the environment variable; empty when neither is given.
QString rolePasswordSetting(const Arguments& arguments)
{
    QString password;
    if (!arguments.passwordFile.isEmpty()) {
        // As the plug-in does with its settings: a secret others may read is
        // no secret any more, and using it would hide that.
        if (QFileInfo(arguments.passwordFile).permissions().testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther))
            throw CommandFailure{u"the role password file %1 can be read by other users (chmod 600 to use it)"_s.arg(
                arguments.passwordFile)};
        QFile file(arguments.passwordFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw CommandFailure{u"cannot read the role password file %1: %2"_s.arg(arguments.passwordFile,
                                                                                    file.errorString())};
        password = QString::fromUtf8(file.readLine()).trimmed();
        if (password.isEmpty())
            throw CommandFailure{u"the role password file %1 is empty"_s.arg(arguments.passwordFile)};
    } else {
        password = qEnvironmentVariable(passwordVariable);
        if (password.isEmpty())
            return {};
    }
    // Never echoed: the message says what is wrong, not what was given.
    if (!rolePassword::isAcceptable(password))
        throw CommandFailure{u"the role password must be 1 to 30 letters, digits, '_', '$' or '#', "
                             u"starting with a letter"_s};
    return password;
}

}  // namespace

QString createCommandUsage()
{
    return uR"(Usage: norva-db create [--demo [--movements N] [--seed S]] [--force]
                       [--role-password-file FILE] DATABASE

Builds a suite database file: the schema objects of the accounting-posting
screens, their stored procedures, the role NORVA_USER and, with --demo,
deterministic demo data.

Options:
  --demo                     Loads demo companies, branches, users, charts of
                             accounts, fiscal years and movements of 2025.
  --movements N              How many movements the demo gets (default 5000).
  --seed S                   Seed of the demo's movements (default 1); the
                             same seed and size give the same database.
  --force                    Replaces an existing DATABASE, once the new one
                             is complete. Without it, an existing file is
                             never touched.
  --role-password-file FILE  Reads the password of the role NORVA_USER from
                             the first line of FILE.

Role password:
  Taken from --role-password-file, else from the environment variable
  NORVA_ROLE_PASSWORD. It must be 1 to 30 letters, digits, '_', '$' or '#',
  starting with a letter, and is stored only as a salted digest. Without
  either, the role gets a random password that is never shown.
)"_s;
}

int runCreateCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    Arguments parsed;
    try {
        parsed = Arguments::parse(arguments);
    } catch (const UsageError& error) {
        err << "norva-db: " << error.message << "\nTry 'norva-db create --help' for more information.\n";
        err.flush();
        return WrongUsage;
    }
    if (parsed.help) {
        out << createCommandUsage();
        out.flush();
        return Done;
    }
    try {
        CreateOptions options;
        options.force = parsed.force;
        options.rolePassword = rolePasswordSetting(parsed);
        if (parsed.demo)
            options.demo = DemoData{parsed.seed.value_or(DemoData{}.seed),
                                    parsed.movements.value_or(DemoData{}.movements)};
        const CreateResult result = createDatabase(parsed.file, options);
        if (result.rolePasswordGenerated) {
            err << "norva-db: no role password given (" << passwordVariable
                << " or --role-password-file): the role NORVA_USER got a random password, which is not shown\n";
            err.flush();
        }
        out << "Created " << parsed.file;
        if (options.demo)
            out << " with demo data (" << options.demo->movements << " movements, seed " << options.demo->seed << ")";
        out << ".\n";
        out.flush();
        return Done;
    } catch (const CommandFailure& failure) {
        err << "norva-db: " << failure.message << '\n';
    } catch (const engine::OracleError& error) {
        err << "norva-db: " << parsed.file << ": " << error.text() << '\n';
    }
    err.flush();
    return Failed;
}

}  // namespace norva::suite
