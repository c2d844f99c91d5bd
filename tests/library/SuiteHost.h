#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantHash>

struct norva_db;

namespace norva::test {

// A suite database with a small demo in a temporary folder, opened through
// the engine's C API as a host opens it: what the library's fixtures hand to
// the library.
class SuiteHost {
public:
    explicit SuiteHost(qint64 movements);
    ~SuiteHost();
    SuiteHost(const SuiteHost&) = delete;
    SuiteHost& operator=(const SuiteHost&) = delete;

    QString folder() const { return dir_.path(); }
    norva_db* handle() const { return handle_; }

    // On the host's connection, which the library shares.
    void exec(const QString& sql, const QVariantHash& binds = {}) const;
    QString rows(const QString& sql) const;  // "a|b;c|d", null as empty

private:
    QTemporaryDir dir_;
    norva_db* handle_ = nullptr;
};

}  // namespace norva::test
