// The release notes received: batches newest first (batch 0, the desk notes, never shown), the
// notes of the selected batch by date with their text, versions with three decimals, and the
// preview of one batch or of all, read back from the PDF.
#include "integration/update/frmAtualizacoes.h"

#include "core/frmRdp.h"
#include "data/dtmAplicativo.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ReportFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace vk::test;

namespace {

class Atualizacoes : public DataModulesFixture {
protected:
    void notas()
    {
        auto& db = aplicativo->mainDb;
        for (const char* sql : {
                 "INSERT INTO ATUALIZACAO (NRO_AT, DATA_AT, QTD_AT) VALUES (0, '2026-12-12', 1)",
                 "INSERT INTO ATUALIZACAO (NRO_AT, DATA_AT, QTD_AT) VALUES (1, '2026-11-02', 2)",
                 "INSERT INTO ATUALIZACAO (NRO_AT, DATA_AT, QTD_AT) VALUES (2, '2026-12-10', 1)",
                 "INSERT INTO ATUALIZACAO_ITEM (NRO_AT, ID_AT, DATA_AT, NRO_VERSAO, NOME_AT, DESCRICAO) VALUES "
                 "(0, 9, '2026-12-12', 0, 'CAIXA', 'nota do caixa')",
                 "INSERT INTO ATUALIZACAO_ITEM (NRO_AT, ID_AT, DATA_AT, NRO_VERSAO, NOME_AT, DESCRICAO) VALUES "
                 "(1, 11, '2026-11-01', 5.125, 'Boletos com juros mensais', 'Os juros do boleto passam a ser mensais.')",
                 "INSERT INTO ATUALIZACAO_ITEM (NRO_AT, ID_AT, DATA_AT, NRO_VERSAO, NOME_AT, DESCRICAO) VALUES "
                 "(1, 10, '2026-10-30', 5.1, 'Formas de pagamento dos caixas', 'Os codigos das formas viram textos de dois caracteres.')",
                 "INSERT INTO ATUALIZACAO_ITEM (NRO_AT, ID_AT, DATA_AT, NRO_VERSAO, NOME_AT, DESCRICAO) VALUES "
                 "(2, 12, '2026-12-09', 6.002, 'Notas de versao com titulo de cem caracteres', 'Texto da nota doze.')",
             })
            db.executeImmediate(QString::fromUtf8(sql));
    }
    QStringList coluna(vk::ui::DataGrid& g, int c)
    {
        QStringList r;
        auto& m = g.dataSetModel();
        for (int i = 0; i < m.rowCount(); ++i) r << m.data(m.index(i, c)).toString();
        return r;
    }
    // The preview's text as the PDF gives it; the preview is closed.
    QString previa(TfrmAtualizacoes& f, bool todos)
    {
        (todos ? f.rd2 : f.rd1)->setChecked(true);
        QString texto;
        dialogs.inspect([&](QDialog&) {
                   const QString pdf = QDir(m_pasta.path()).filePath(QStringLiteral("notas.pdf"));
                   ASSERT_TRUE(rdp.salvaPdf(pdf));
                   texto = pdfText(pdf);
               })
            .reject();
        f.btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        return texto;
    }
    TfrmRdp rdp;
    QTemporaryDir m_pasta;
};

TEST_F(Atualizacoes, NoBatchYetShowsEmptyGridsAndAnEmptyReport)
{
    TfrmAtualizacoes f(contexto(), rdp);
    f.show();
    EXPECT_EQ(f.gridAtualizacao->dataSetModel().rowCount(), 0);
    EXPECT_EQ(f.gridItens->dataSetModel().rowCount(), 0);
    EXPECT_TRUE(f.memDescricao->toPlainText().isEmpty());
    const QString t = previa(f, false);
    EXPECT_TRUE(t.contains(QString::fromUtf8("Atualizações do sistema"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("CAIXA")));
}

TEST_F(Atualizacoes, GridsMemoAndPreviewOfOneBatchAndOfAll)
{
    notas();
    TfrmAtualizacoes f(contexto(), rdp);
    f.resize(1366, 720);
    f.show();
    EXPECT_TRUE(f.rd1->isChecked());
    EXPECT_EQ(coluna(*f.gridAtualizacao, 0), (QStringList{QStringLiteral("10/12/2026"), QStringLiteral("02/11/2026")}));
    EXPECT_EQ(coluna(*f.gridAtualizacao, 1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(coluna(*f.gridItens, 2), QStringList{QStringLiteral("Notas de versao com titulo de cem caracteres")});
    EXPECT_EQ(f.memDescricao->toPlainText(), QStringLiteral("Texto da nota doze."));

    // The preview of the selected batch only.
    QString t = previa(f, false);
    EXPECT_TRUE(t.contains(QStringLiteral("Notas de versao com titulo"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("6,002")));
    EXPECT_FALSE(t.contains(QStringLiteral("Boletos com juros")));

    // The older batch: its notes by date, versions "#0.000", the first note's text.
    f.gridAtualizacao->setCurrentRecordRow(1);
    EXPECT_EQ(coluna(*f.gridItens, 0), (QStringList{QStringLiteral("30/10/2026"), QStringLiteral("01/11/2026")}));
    EXPECT_EQ(coluna(*f.gridItens, 1), (QStringList{QStringLiteral("5,100"), QStringLiteral("5,125")}));
    EXPECT_EQ(f.memDescricao->toPlainText(), QStringLiteral("Os codigos das formas viram textos de dois caracteres."));
    f.gridItens->setCurrentRecordRow(1);
    EXPECT_EQ(f.memDescricao->toPlainText(), QStringLiteral("Os juros do boleto passam a ser mensais."));

    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768"));
    EXPECT_TRUE(f.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768/frmAtualizacoes.png")));

    t = previa(f, false);
    EXPECT_TRUE(t.contains(QStringLiteral("Boletos com juros"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Notas de versao com titulo")));

    // All batches, oldest first; the desk notes of batch 0 are no release notes of a batch shown,
    // but the report covers every batch joined to its notes.
    t = previa(f, true);
    const int a = t.indexOf(QStringLiteral("Formas de pagamento")), b = t.indexOf(QStringLiteral("Boletos com juros")),
              c = t.indexOf(QStringLiteral("Notas de versao com titulo"));
    EXPECT_TRUE(a >= 0 && a < b && b < c) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Os juros do boleto passam a ser mensais.")));
}

TEST_F(Atualizacoes, FetchingNewNotesSaysTheCatalogueIsNotAvailable)
{
    notas();
    TfrmAtualizacoes f(contexto(), rdp);
    f.show();
    dialogs.expect(QString::fromUtf8(kCatalogoNotasIndisponivel)).accept();
    f.btnVernovasClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(f.gridAtualizacao->dataSetModel().rowCount(), 2);
}

} // namespace
