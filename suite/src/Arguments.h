#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace norva::suite::arguments {

// A routine's arguments converted as PL/SQL converts its parameters; absent
// trailing arguments read as NULL. A value that does not convert raises the
// error Oracle raises for it.
std::optional<double> number(const QVariantList& arguments, qsizetype index);
// The day of a DATE argument (its time of day is dropped).
std::optional<QDate> day(const QVariantList& arguments, qsizetype index);
QString text(const QVariantList& arguments, qsizetype index);

}  // namespace norva::suite::arguments
