// Building suite database files: by the API and by "norva-db create".
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "EngineFixture.h"
#include "SuiteFixture.h"
#include "norva/suite/CreateCommand.h"
#include "norva/suite/Database.h"

using namespace norva;
using namespace norva::test;
using namespace Qt::StringLiterals;

namespace {

class DatabaseFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        qunsetenv("NORVA_ROLE_PASSWORD");
    }

    QString file(const QString& name = u"suite.norvadb"_s) const { return dir_.filePath(name); }

    static std::shared_ptr<engine::Connection> open(const QString& path)
    {
        return engine::Connection::open(path, engine::Session::create());
    }

    static QString rowsOf(const QString& path, const QString& sql)
    {
        engine::Statement s(open(path), sql);
        s.execute();
        return rows(s);
    }

    static suite::CreateOptions demo(quint64 seed, qint64 movements)
    {
        suite::CreateOptions options;
        options.demo = suite::DemoData{seed, movements};
        options.rolePassword = u"SenhaDemo1"_s;
        return options;
    }

    // Every row the suite's tables hold, for comparing two files.
    static QString contents(const QString& path)
    {
        const QStringList tables = {
            u"NORVA.USUARIO"_s,        u"NORVA.USUARIO_EMPRESA"_s,   u"NORVA_FIS.EMPRESA"_s,
            u"NORVA_FIS.FILIAL"_s,     u"NORVA.CONFIG_NORVA"_s,      u"NORVA.CONFIG_NORVA_EMPRESA"_s,
            u"NORVA_FIS.ORIGEM"_s,     u"NORVA_FIS.CONTA_CONTABIL"_s, u"NORVA_FIS.CONFIGURACAO_EXERCICIO"_s,
            u"NORVA_FIS.ENCERRAMENTO_EXERCICIO"_s, u"NORVA_FIS.INTEGRACAO_CONTABIL"_s,
        };
        QString all;
        for (const QString& table : tables)
            all += rowsOf(path, u"SELECT * FROM %1 ORDER BY 1, 2"_s.arg(table)) + u'\n';
        return all;
    }

    QStringList leftovers() const
    {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

TEST_F(DatabaseFile, NeverOverwritesAFileWithoutForce)
{
    QFile existing(file());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("dados do contador");
    existing.close();
    const QString failure = failureOf([&] { suite::createDatabase(file(), demo(1, 10)); });
    EXPECT_TRUE(failure.startsWith(u"ORA-27040: "_s)) << failure.toStdString();
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("dados do contador"));
    EXPECT_EQ(leftovers(), QStringList{u"suite.norvadb"_s});
}

// A session that committed and was killed leaves its log beside the file.
TEST_F(DatabaseFile, ANewDatabaseNeverTakesInTheLogOfAnEndedSession)
{
    suite::createDatabase(file(), demo(1, 10));
    {
        auto killed = open(file());
        killed->execute(u"DELETE FROM NORVA_FIS.CONTA_CONTABIL"_s);
        for (const char* suffix : {"-wal", "-shm"})
            ASSERT_TRUE(QFile::copy(file() + QLatin1StringView(suffix), file(u"left"_s) + QLatin1StringView(suffix)));
    }
    ASSERT_TRUE(QFile::remove(file()));
    for (const char* suffix : {"-wal", "-shm"})
        ASSERT_TRUE(QFile::rename(file(u"left"_s) + QLatin1StringView(suffix), file() + QLatin1StringView(suffix)));

    suite::createDatabase(file(), demo(1, 10));
    suite::createDatabase(file(u"reference.norvadb"_s), demo(1, 10));
    EXPECT_EQ(contents(file()), contents(file(u"reference.norvadb"_s)));
    EXPECT_EQ(rowsOf(file(), u"SELECT * FROM PRAGMA_INTEGRITY_CHECK"_s), u"ok"_s);
}

TEST_F(DatabaseFile, ANewDatabaseWaitsUntilNoRunningSessionHoldsTheOldOnesLog)
{
    suite::createDatabase(file(), demo(1, 10));
    auto running = open(file());
    running->execute(u"DELETE FROM NORVA_FIS.CONTA_CONTABIL"_s);
    ASSERT_TRUE(QFile::remove(file()));

    const QString failure = failureOf([&] { suite::createDatabase(file(), demo(1, 10)); });
    EXPECT_TRUE(failure.startsWith(u"ORA-27040: "_s)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(u"a running session has it open"_s)) << failure.toStdString();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(QFile::exists(file() + u"-wal"_s));

    running->close();
    EXPECT_NO_THROW(suite::createDatabase(file(), demo(1, 10)));
}

TEST_F(DatabaseFile, NeverFollowsALinkAndMakesTheFilePrivate)
{
    const QString target = file(u"elsewhere.norvadb"_s);
    ASSERT_TRUE(QFile::link(target, file()));
    for (const bool force : {false, true}) {
        suite::CreateOptions options = demo(1, 10);
        options.force = force;
        const QString failure = failureOf([&] { suite::createDatabase(file(), options); });
        EXPECT_TRUE(failure.startsWith(u"ORA-27040: "_s)) << failure.toStdString();
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(QFileInfo(file()).isSymLink());
    }

    ASSERT_TRUE(QFile::remove(file()));
    suite::createDatabase(file(), demo(1, 10));
    EXPECT_EQ(permissionBits(file()), 0600);
}

TEST_F(DatabaseFile, ForceReplacesTheFileOnlyWithACompleteOne)
{
    suite::createDatabase(file(), demo(1, 300));
    QFile stale(file() + u"-wal"_s);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    // A build that fails leaves the old file as it was.
    suite::CreateOptions broken = demo(1, 10);
    broken.force = true;
    broken.rolePassword = u"senha com espaços"_s;
    EXPECT_FALSE(failureOf([&] { suite::createDatabase(file(), broken); }).isEmpty());
    EXPECT_EQ(rowsOf(file(), u"SELECT COUNT(*) FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s), u"300"_s);

    suite::CreateOptions empty;
    empty.force = true;
    empty.rolePassword = u"SenhaDemo1"_s;
    suite::createDatabase(file(), empty);
    EXPECT_EQ(rowsOf(file(), u"SELECT COUNT(*) FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s), u"0"_s);
    EXPECT_EQ(leftovers(), QStringList{u"suite.norvadb"_s});
}

TEST_F(DatabaseFile, RecordsThatItsRoutinesComeWithIt)
{
    suite::createDatabase(file(), demo(1, 0));
    EXPECT_EQ(rowsOf(file(), u"SELECT NAME FROM \"NORVA$MODULES\""_s), u"norva_suite"_s);
}

TEST_F(DatabaseFile, DemoDataDependsOnlyOnSeedAndSize)
{
    suite::createDatabase(file(u"a"_s), demo(3, 300));
    suite::createDatabase(file(u"b"_s), demo(3, 300));
    suite::createDatabase(file(u"c"_s), demo(4, 300));
    EXPECT_EQ(contents(file(u"a"_s)), contents(file(u"b"_s)));
    EXPECT_NE(contents(file(u"a"_s)), contents(file(u"c"_s)));
}

TEST_F(DatabaseFile, DemoCoversEveryOriginInEveryMonthAndEveryKindOfInconsistency)
{
    suite::createDatabase(file(), demo(1, 400));
    EXPECT_EQ(rowsOf(file(), u"SELECT COUNT(*) FROM (SELECT DISTINCT ID_ORIGEM, TO_CHAR(DATA_MOVIMENTO, 'MM') "
                             u"FROM NORVA_FIS.INTEGRACAO_CONTABIL WHERE DATA_MOVIMENTO >= DATE '2025-01-01')"_s),
              u"156"_s);

    auto db = open(file());
    const QString post = u"BEGIN norva_fis.pkg_contabilizacao.gera_contabilizacao(:e, 0, DATE '2024-01-01', "
                         u"DATE '2025-12-31', 0); END;"_s;
    for (int company : {1, 4, 5, 8})
        db->execute(post, {{u"e"_s, double(company)}});
    engine::Statement kinds(db, u"SELECT DISTINCT REGEXP_REPLACE(DESCRICAO_ERRO, '[0-9.]+ ', '') "
                                u"FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY 1"_s);
    kinds.execute();
    EXPECT_EQ(rows(kinds), u"A data do movimento pertence a um exercício encerrado.;"
                           u"Conta de crédito não cadastrada.;"
                           u"Conta de crédito é sintética e não recebe lançamentos.;"
                           u"Conta de débito inativa.;"
                           u"Conta de débito tem estrutura inválida no plano de contas.;"
                           u"O valor do movimento deve ser maior que zero."_s);
    const QString online = failureOf([&] { db->execute(post, {{u"e"_s, 7.0}}); });
    EXPECT_TRUE(online.contains(u"CTB_ONLINE"_s)) << online.toStdString();
}

TEST_F(DatabaseFile, TheRoleTakesTheGivenPasswordOrARandomOne)
{
    suite::createDatabase(file(u"given"_s), demo(1, 0));
    open(file(u"given"_s))->execute(u"SET ROLE NORVA_USER IDENTIFIED BY SenhaDemo1"_s);

    suite::CreateOptions random;
    EXPECT_TRUE(suite::createDatabase(file(u"random"_s), random).rolePasswordGenerated);
    const QString failure =
        failureOf([&] { open(file(u"random"_s))->execute(u"SET ROLE NORVA_USER IDENTIFIED BY SenhaDemo1"_s); });
    EXPECT_TRUE(failure.startsWith(u"ORA-01979"_s)) << failure.toStdString();
}

struct CommandResult {
    int status;
    QString out;
    QString err;
};

class CreateCommand : public DatabaseFile {
protected:
    CommandResult run(const QStringList& arguments)
    {
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        const int status = suite::runCreateCommand(arguments, outStream, errStream);
        return {status, out, err};
    }

    QString passwordFile(const QByteArray& content)
    {
        QFile f(file(u"senha.txt"_s));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return f.fileName();
    }

    bool roleOpensWith(const QString& password)
    {
        return failureOf([&] { open(file())->execute(u"SET ROLE NORVA_USER IDENTIFIED BY "_s + password); }).isEmpty();
    }
};

struct Usage {
    const char* name;
    QStringList arguments;
    const char16_t* error;
};

const Usage usages[] = {
    {"no file", {}, u"create needs the database FILE"},
    {"two files", {u"a.db"_s, u"b.db"_s}, u"create takes one FILE, not 2"},
    {"unknown option", {u"--bogus"_s, u"a.db"_s}, u"unknown option '--bogus'"},
    {"movements not a number", {u"--demo"_s, u"--movements"_s, u"muitos"_s, u"a.db"_s},
     u"--movements needs a whole number, not 'muitos'"},
    {"negative movements", {u"--demo"_s, u"--movements=-5"_s, u"a.db"_s}, u"--movements needs a whole number"},
    {"seed not a number", {u"--demo"_s, u"--seed"_s, u"x"_s, u"a.db"_s}, u"--seed needs a whole number, not 'x'"},
    {"movements without demo", {u"--movements"_s, u"10"_s, u"a.db"_s}, u"--movements and --seed go with --demo"},
    {"option without its value", {u"a.db"_s, u"--role-password-file"_s}, u"--role-password-file needs a value"},
};

class CreateUsage : public CreateCommand, public ::testing::WithParamInterface<Usage> {};

TEST_P(CreateUsage, IsAWrongCommandLine)
{
    const CommandResult result = run(GetParam().arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.startsWith(u"norva-db: "_s + QString::fromUtf16(GetParam().error)))
        << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(CreateCommand, CreateUsage, ::testing::ValuesIn(usages),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(CreateCommand, BuildsADemoDatabase)
{
    const CommandResult result = run({u"--demo"_s, u"--movements"_s, u"300"_s, u"--seed=7"_s, file()});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"Created %1 with demo data (300 movements, seed 7).\n"_s.arg(file()));
    EXPECT_EQ(rowsOf(file(), u"SELECT COUNT(*) FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s), u"300"_s);

    const CommandResult again = run({u"--demo"_s, file()});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains(u"the file exists"_s)) << again.err.toStdString();
    EXPECT_EQ(rowsOf(file(), u"SELECT COUNT(*) FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s), u"300"_s);

    EXPECT_EQ(run({u"--force"_s, file()}).status, 0);
    EXPECT_EQ(rowsOf(file(), u"SELECT COUNT(*) FROM NORVA_FIS.INTEGRACAO_CONTABIL"_s), u"0"_s);
}

TEST_F(CreateCommand, HelpGoesToStandardOutput)
{
    const CommandResult result = run({u"--help"_s});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.startsWith(u"Usage: norva-db create"_s));
    EXPECT_TRUE(result.out.contains(u"NORVA_ROLE_PASSWORD"_s));
}

TEST_F(CreateCommand, TakesTheRolePasswordFromItsFileBeforeTheEnvironment)
{
    qputenv("NORVA_ROLE_PASSWORD", "DoAmbiente1");
    const CommandResult result =
        run({u"--role-password-file"_s, passwordFile("DoArquivo1\r\nsegunda linha\n"), file()});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty());
    EXPECT_TRUE(roleOpensWith(u"DoArquivo1"_s));
    EXPECT_FALSE(roleOpensWith(u"DoAmbiente1"_s));
}

TEST_F(CreateCommand, TakesTheRolePasswordFromTheEnvironment)
{
    qputenv("NORVA_ROLE_PASSWORD", "DoAmbiente1");
    EXPECT_EQ(run({file()}).status, 0);
    EXPECT_TRUE(roleOpensWith(u"DoAmbiente1"_s));
}

TEST_F(CreateCommand, SaysSoWhenThePasswordIsRandomWithoutShowingIt)
{
    const CommandResult result = run({file()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, u"norva-db: no role password given (NORVA_ROLE_PASSWORD or --role-password-file): the "
                          u"role NORVA_USER got a random password, which is not shown\n"_s);
}

TEST_F(CreateCommand, RefusesAnUnusablePasswordWithoutEchoingIt)
{
    const CommandResult result = run({u"--role-password-file"_s, passwordFile("abre-te sésamo\n"), file()});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(u"the role password must be"_s)) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(u"sésamo"_s));
    EXPECT_FALSE(QFile::exists(file()));

    const CommandResult missing = run({u"--role-password-file"_s, file(u"nenhum.txt"_s), file()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.startsWith(u"norva-db: cannot read the role password file"_s)) << missing.err.toStdString();
}

TEST_F(CreateCommand, RefusesAPasswordFileOthersMayRead)
{
    for (const auto readable : {QFileDevice::ReadGroup, QFileDevice::ReadOther}) {
        const QString secret = passwordFile("Segredo1\n");
        QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner | readable);
        const CommandResult result = run({u"--role-password-file"_s, secret, file()});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, u"norva-db: the role password file %1 can be read by other users (chmod 600 to use it)\n"_s
                                  .arg(secret));
        EXPECT_FALSE(QFile::exists(file()));
    }
}

}  // namespace
