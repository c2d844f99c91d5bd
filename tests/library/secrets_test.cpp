// The user's and the role's passwords never reach a message, an error text,
// a log line or a dump of the parameter list.
#include <QDebug>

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

}  // namespace
}  // namespace norva::test
