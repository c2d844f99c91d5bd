#include "DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <string>

namespace norva::test {

using namespace Qt::StringLiterals;

void copyDemoDatabase(qint64 movements, const QString& path)
{
    const QString built = QDir(QStringLiteral(NORVA_TEST_DATABASES)).filePath(u"demo-%1.norvadb"_s.arg(movements));
    if (!QFile::exists(built))
        throw std::runtime_error("the build made no demo database of " + std::to_string(movements) +
                                 " movements: tests/CMakeLists.txt lists the sizes");
    if (!QFile::copy(built, path))
        throw std::runtime_error("cannot copy " + built.toStdString() + " to " + path.toStdString());
}

}  // namespace norva::test
