#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "LibraryFixture.h"
#include "PdfText.h"

namespace norva::test {

// The library loaded on a suite database with a small demo (made once for all
// cases) and handed the host's connection by DBSync, so that the error dialog
// handles failures. Company 91 "Conferencia Contabil Ltda" is the session's
// current company; the inconsistency table starts empty.
class SuiteLibraryTest : public LibraryFixture<LibraryOptions{.schema = Schema::SuiteDemo,
                                                             .demoMovements = 400,
                                                             .sharing = Sharing::PerSuite,
                                                             .handoff = Handoff::DBSync}> {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    QDate serverDate() const;

    struct Inconsistency {
        int empresa;
        QDate data;
        const char* especie;  // null: NULL
        QString documento;
        QString descricao;
        qint64 chave = 0;  // 0: NULL
    };
    void insert(const Inconsistency& row) const;

    QString shortDateFormat() const { return application_->shortDateFormat(); }

    QTemporaryDir out_;  // files a case writes
};

}  // namespace norva::test
