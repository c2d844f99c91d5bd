#include "LogCapture.h"

#include <QLoggingCategory>
#include <QMutex>

namespace norva::test {

using namespace Qt::StringLiterals;

namespace {

QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker lock(&logMutex);
    logLines << QString::fromUtf8(context.category ? context.category : "") + u": "_s + message;
}

}  // namespace

LogCapture::LogCapture()
{
    logLines.clear();
    QLoggingCategory::setFilterRules(u"norva.*.debug=true"_s);
    previousHandler = qInstallMessageHandler(collect);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines()
{
    QMutexLocker lock(&logMutex);
    return logLines;
}

}  // namespace norva::test
