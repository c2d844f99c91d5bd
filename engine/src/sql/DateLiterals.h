#pragma once

#include <QString>

namespace norva::engine::sql {

// The stored form ("YYYY-MM-DD 00:00:00") of the text of a DATE 'YYYY-MM-DD'
// literal. A date that does not exist is refused where it is written, with
// the error Oracle gives for its field: ORA-01843 for the month, ORA-01847
// for a day beyond 31, ORA-01839 for a day beyond the month's last, ORA-01841
// for the year 0; a text of another shape is ORA-01861.
QString storedDateOfLiteral(const QString& text);

}  // namespace norva::engine::sql
