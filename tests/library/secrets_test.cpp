// The user's and the role's passwords never reach a message, an error text,
// a log line or a dump of the parameter list.
#include <memory>
#include <QDebug>
#include <QFile>
#include <QProcessEnvironment>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ProcessMemory.h"
#include "LibraryFixture.h"
#include "data/Logging.h"
#include "data/Norva.h"
#include "host/DBSync.h"

namespace norva::test {
namespace {

using namespace Qt::StringLiterals;

class SecretsTest : public LibraryTest {
protected:
    static constexpr const char* userPassword = "UserSecret11";
    static constexpr const char* wrongRolePassword = "RoleSecret99";

    // Runs an action as a window's event handler would and keeps the text of
    // any failure.
    void run(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const std::exception& failure) {
            errors_ << QString::fromUtf8(failure.what());
            application_->dispatch(nullptr, [&failure] { throw std::runtime_error(failure.what()); });
        }
    }

    QStringList errors_;
};

TEST_F(SecretsTest, NoPasswordAppearsAnywhereTheLibraryWrites)
{
    LogCapture log;
    data::DeploymentSettings secrets = settings();
    secrets.password = QString::fromLatin1(userPassword);

    // The role's password is wrong, then right; then the host hands over a
    // list with a password in it.
    secrets.rolePassword = QString::fromLatin1(wrongRolePassword);
    load({dir_.path(), secrets});
    run([] { data::GetEmpresaAtual(); });
    qCDebug(data::lcData) << module().Database1.params();

    load({dir_.path(), settings()});
    run([] { data::GetEmpresaAtual(); });

    exec(u"INSERT INTO norva.norva_session VALUES ('*BDE*PASSWORD', '%1', 1)"_s.arg(QString::fromLatin1(userPassword)));
    run([this] { host::DBSync(*application_, hostHandle()); });

    ASSERT_EQ(errors_, QStringList{u"ORA-01979: missing or invalid password for role 'NORVA_USER'"_s});
    EXPECT_EQ(ui_.texts(), errors_);
    const QStringList logLines = LogCapture::lines();
    EXPECT_EQ(logLines.filter(u"PASSWORD=********"_s).size(), 2) << logLines.join(u'\n').toStdString();

    const QStringList written = ui_.texts() + errors_ + logLines;
    for (const char* secret : {userPassword, wrongRolePassword, rolePassword}) {
        for (const QString& text : written)
            EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << text.toStdString();
    }
}

// The passwords of an own log-on are read from the settings when a log-on
// needs them, and neither the parameter list nor the module keeps them: a
// changed setting counts at the next log-on.
TEST_F(SecretsTest, AnOwnLogOnReadsItsPasswordsAnewAndKeepsNone)
{
    data::DeploymentSettings current = settings();
    current.password = QString::fromLatin1(userPassword);
    load({dir_.path(), data::SettingsSource([&current] { return current; })});
    const auto listHoldsThePassword = [this] {
        return module().Database1.params().lines().join(u'\n').contains(QString::fromLatin1(userPassword));
    };
    EXPECT_FALSE(listHoldsThePassword());

    EXPECT_NO_THROW(data::GetEmpresaAtual());
    EXPECT_EQ(module().Database1.state(), data::Database::State::Own);
    EXPECT_FALSE(listHoldsThePassword());

    current.rolePassword = QString::fromLatin1(wrongRolePassword);
    module().Database1.close();
    try {
        data::GetEmpresaAtual();
        ADD_FAILURE() << "logged on with a role password that was changed";
    } catch (const std::exception& failure) {
        EXPECT_EQ(QString::fromUtf8(failure.what()), u"ORA-01979: missing or invalid password for role 'NORVA_USER'"_s);
    }
}

// A secret written into a settings file, held by the test only masked.
template <size_t N>
struct Masked {
    static constexpr char mask = 0x5A;
    constexpr explicit Masked(const char (&plain)[N])
    {
        for (size_t i = 0; i + 1 < N; ++i)
            bytes[i] = char(plain[i] ^ mask);
    }
    MaskedSecret secret() const { return MaskedSecret(bytes, mask); }
    char bytes[N] = {};
};

class SecretsInMemoryTest : public SecretsTest {
protected:
    // A settings file of the library's own log-on, with `mode` permissions;
    // its passwords are the masked secrets.
    QString settingsFile(int mode, const MaskedSecret& password, const MaskedSecret& rolePassword)
    {
        const QString path = dir_.filePath(u"contabilizacao.ini"_s);
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        EXPECT_GE(file, 0);
        const QByteArray head = "[Connection]\nServerName=" + QFile::encodeName(path_) +
                                "\nUserName=NORVA\nRoleName=NORVA_USER\nPassword=";
        EXPECT_EQ(::write(file, head.constData(), size_t(head.size())), head.size());
        EXPECT_TRUE(password.writeTo(file));
        EXPECT_EQ(::write(file, "\nRolePassword=", 14), 14);
        EXPECT_TRUE(rolePassword.writeTo(file));
        EXPECT_EQ(::write(file, "\n", 1), 1);
        ::fchmod(file, mode);
        ::close(file);
        return path;
    }

    void loadWithSettingsFile(const QString& path)
    {
        QProcessEnvironment environment;
        environment.insert(u"NORVA_SETTINGS"_s, path);
        load({dir_.path(), data::SettingsSource([environment] { return data::DeploymentSettings::load(environment); })});
    }
};

constexpr Masked userSecret("UsrPw7hQ2x");
constexpr Masked roleSecret("RoleQ9vX4kW");

// The scan finds what is there, in both forms, so that an empty answer
// means absence rather than memory left unread.
TEST_F(SecretsInMemoryTest, TheScanFindsASecretHeldOnTheHeapInBothForms)
{
    constexpr Masked planted("PlantedZ8qK3");
    const MaskedSecret secret = planted.secret();
    std::string bytes;
    for (qsizetype i = 0; i < secret.size(); ++i)
        bytes += secret.at(i);
    const auto utf8 = std::make_unique<std::string>(bytes);
    const auto utf16 = std::make_unique<QString>(QString::fromLatin1(bytes));
    const QStringList found = occurrencesInMemory(secret);
    EXPECT_FALSE(found.filter(u"UTF-8"_s).isEmpty()) << found.join(u'\n').toStdString();
    EXPECT_FALSE(found.filter(u"UTF-16"_s).isEmpty()) << found.join(u'\n').toStdString();
    std::fill(bytes.begin(), bytes.end(), '\0');
    std::fill(utf8->begin(), utf8->end(), '\0');
    utf16->fill(u'\0');
}

// The role statement holds the password; after a failed log-on neither it nor
// the password stays in memory: not in the library's strings, Qt's query, the
// error, the engine's compiled statement or its check of the password.
TEST_F(SecretsInMemoryTest, AFailedRoleLogOnLeavesNoCopyOfItsPasswordInMemory)
{
    loadWithSettingsFile(settingsFile(0600, userSecret.secret(), roleSecret.secret()));
    run([] { data::GetEmpresaAtual(); });
    ASSERT_EQ(errors_, QStringList{u"ORA-01979: missing or invalid password for role 'NORVA_USER'"_s});
    EXPECT_EQ(occurrencesInMemory(roleSecret.secret()), QStringList());
    EXPECT_EQ(occurrencesInMemory(userSecret.secret()), QStringList());
}

// A file others may read is refused its passwords, and its text does not
// stay behind either.
TEST_F(SecretsInMemoryTest, ASettingsFileIgnoredForItsPermissionsLeavesNoTextInMemory)
{
    LogCapture log;
    loadWithSettingsFile(settingsFile(0644, userSecret.secret(), roleSecret.secret()));
    run([] { data::GetEmpresaAtual(); });
    ASSERT_EQ(errors_, QStringList{u"The setting RolePassword is not configured"_s});
    EXPECT_FALSE(LogCapture::lines().filter(u"passwords are ignored"_s).isEmpty());
    EXPECT_EQ(occurrencesInMemory(roleSecret.secret()), QStringList());
    EXPECT_EQ(occurrencesInMemory(userSecret.secret()), QStringList());
}

}  // namespace
}  // namespace norva::test
