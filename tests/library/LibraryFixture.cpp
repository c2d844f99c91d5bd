#include "LibraryFixture.h"

#include <QFile>
#include <stdexcept>

#include "host/DBSync.h"
#include "norva/engine/Clock.h"
#include "norva/engine/Driver.h"

namespace norva::test {

using namespace Qt::StringLiterals;

HostDatabase& LibraryFixtureBase::freshDatabase(Schema schema, qint64 demoMovements)
{
    ownDatabase_ = std::make_unique<HostDatabase>(schema, demoMovements);
    return *ownDatabase_;
}

void LibraryFixtureBase::setUp(HostDatabase& database, Handoff handoff)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder for the host: " + dir_.errorString().toStdString());
    database_ = &database;
    path_ = database.path();
    clearStandInCalls();
    switch (handoff) {
    case Handoff::None:
        break;
    case Handoff::DBSync:
        load({dir_.path(), {}});
        host::DBSync(*application_, hostHandle());
        break;
    case Handoff::Adopt:
        load({dir_.path(), {}});
        module().Database1.adopt(hostHandle());
        break;
    }
}

void LibraryFixtureBase::TearDown()
{
    application_.reset();
    engine::setServerClockOffset(0);
    ownDatabase_.reset();
    database_ = nullptr;
}

data::DeploymentSettings LibraryFixtureBase::settings() const
{
    data::DeploymentSettings settings;
    settings.serverName = path_;
    settings.userName = u"NORVA"_s;
    settings.rolePassword = QString::fromLatin1(rolePassword);
    return settings;
}

void LibraryFixtureBase::load(const host::LibraryEnvironment& environment)
{
    application_.reset();  // one library at a time, as in a host
    application_ = std::make_unique<host::LibraryApplication>([environment] { return environment; });
}

data::TDataModule_Library& LibraryFixtureBase::module() const
{
    EXPECT_NE(data::DataModule_Library, nullptr);
    return *data::DataModule_Library;
}

std::shared_ptr<engine::Connection> LibraryFixtureBase::libraryConnection() const
{
    return static_cast<engine::Driver*>(module().Database1.connection().driver())->connection();
}

void LibraryFixtureBase::setCurrentCompany(int company) const
{
    exec(u"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(%1); END;"_s.arg(company));
}

void LibraryFixtureBase::writeTranslationFile(const QString& content) const
{
    QFile file(dir_.filePath(u"traducaodevexpress.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
}

}  // namespace norva::test
