#pragma once

#include <QVariant>

namespace norva::engine {
class Connection;
}

// Per-session settings that the suite's screens set right after connecting:
// NORVA.SET_NLS_PARAMETERS and the current company of NORVA.PKG_NORVA.
namespace norva::suite::session {

// NORVA.SET_NLS_PARAMETERS: the suite works in Brazilian Portuguese with
// dates as DD/MM/YYYY and the decimal comma. The settings are kept in the
// session's package state under NORVA.NLS_<PARAMETER>.
QVariant setNlsParameters(engine::Connection& connection, const QVariantList& arguments);

// NORVA.PKG_NORVA.SET_EMPRESA(company): any code is accepted, also one that
// names no company; NULL clears it.
QVariant setCompany(engine::Connection& connection, const QVariantList& arguments);
// NORVA.PKG_NORVA.GET_EMPRESA: the code set last in this session, NULL
// before the first SET_EMPRESA.
QVariant company(engine::Connection& connection, const QVariantList& arguments);

}  // namespace norva::suite::session
