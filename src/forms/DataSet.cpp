#include "forms/DataSet.h"

namespace norva::forms {

DataSet::DataSet(QObject* parent, const QString& databaseName) : QObject(parent), query_(databaseName) {}

void DataSet::setSql(QStringList lines)
{
    close();
    query_.setSql(std::move(lines));
}

void DataSet::open()
{
    close();
    query_.open();
    emit opened();
    if (afterOpen_)
        afterOpen_();
}

void DataSet::close()
{
    if (!query_.isActive())
        return;
    emit closing();
    query_.close();
}

}  // namespace norva::forms
