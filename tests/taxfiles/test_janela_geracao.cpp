// The generation window at 1366x768: its two tabs, the choices still to come disabled, bad
// input refused before anything runs, a run whose critique shows its grid, and a run that fails
// on a refused commit and still ends with "Gerar" enabled and the user's words.
#include "FrameFixture.h"

#include <core/ger_uteis.h>
#include <platform/db/MemTable.h>
#include <taxfiles/sped/frmEFDGerarPisCofins.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>
#include <tests/support/FalhaCommit.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>

#include <QDateEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

using namespace vk::test;

namespace {

class JanelaGeracao : public FrameFixture {
protected:
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    static QString pasta()
    {
        const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
        QDir().mkpath(p);
        return p;
    }
    static void cabe(QWidget& w, QWidget* b)
    {
        QCoreApplication::processEvents();
        const QRect r(b->mapTo(&w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(w.rect().contains(r)) << b->objectName().toStdString();
    }
    // March 2024 chosen on the month page.
    static void marco(TFrmEFDGerarPisCofins& j)
    {
        j.edtMes->setCurrentIndex(2);
        j.edtAno->setValue(2024);
    }
    void notaSemEndereco()
    {
        produto(1, 10);
        sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, TIPO_PC) VALUES (1, 'Venda', 'x^01^')");
        sql("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, DATA_EMI, TIPO_IMP_NOTA, TIPO_NOTA, COD_NAT, COD_CLI) "
            "VALUES (1, 1, 11, '2024-03-10', '2', 'S', 1, 5)");
        sql("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, COD_MER, SUB_TOT, QTD_TOTAL, CFOP_ITEM) "
            "VALUES (1, 1, 1, 1, 10, 1, '5.102')");
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, ATIVO, COD_PAIS, UF) VALUES (5, 'Ana', 'F', '123.456.789-09', 'A', 1058, 'RS')");
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
};

TEST_F(JanelaGeracao, FitsTheScreenWithTheChoicesToComeDisabled)
{
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Gerador de arquivo EFD PIS/COFINS e EFD Fiscal"));
    EXPECT_TRUE(j.rdSpedPC->isChecked());
    EXPECT_TRUE(j.rdTodos->isChecked());
    EXPECT_TRUE(j.rdSpedFiscal->isEnabled()); // the EFD ICMS/IPI file and the accounting export are offered
    EXPECT_TRUE(j.rdExpCtb->isEnabled());
    EXPECT_FALSE(j.rdextemporaneo->isEnabled());
    EXPECT_FALSE(j.pnlMultiEmpresa->isVisibleTo(&j)); // no stock control per company on a new installation
    // The previous calendar month, whole (on the 31st of a month too).
    const QDate ref = QDate::currentDate().addMonths(-1);
    EXPECT_EQ(j.edtMes->currentIndex() + 1, ref.month());
    EXPECT_EQ(j.edtAno->value(), ref.year());
    EXPECT_EQ(j.edtDataIn->date(), QDate(ref.year(), ref.month(), 1));
    EXPECT_EQ(j.edtDataFim->date(), QDate(ref.year(), ref.month(), ref.daysInMonth()));
    j.resize(1366, 768);
    j.show();
    cabe(j, j.btnGerar);
    cabe(j, j.memoRes);
    EXPECT_TRUE(j.grab().save(pasta() + QStringLiteral("/FrmEFDGerarPisCofins.png")));
    j.Page1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(j.btnGerar->isVisible());
    EXPECT_TRUE(j.grab().save(pasta() + QStringLiteral("/FrmEFDGerarPisCofins_consolidacao.png")));
    // Retificadora shows its receipt box.
    j.Page1->setCurrentIndex(0);
    j.rdRetifica->setChecked(true);
    EXPECT_TRUE(j.edtNroRecibo->isVisible());
}

TEST_F(JanelaGeracao, BadInputIsToldAndNothingRuns)
{
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    marco(j);
    j.rdRetifica->setChecked(true);
    ScriptedDialogs d;
    d.expect(QString::fromUtf8("Informe o número do recibo")).click("Fechar");
    j.gera();
    EXPECT_EQ(j.escritor(), nullptr);
    EXPECT_TRUE(j.btnGerar->isEnabled());
    EXPECT_EQ(configGeral->Busca_Valor_Referencia("s_p_c_Versao_PC"), QString()); // nothing stored
}

TEST_F(JanelaGeracao, ARunWithCritiquesShowsTheirGridAndStoresTheVersions)
{
    notaSemEndereco();
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    marco(j);
    j.resize(1366, 768);
    j.show();
    ScriptedDialogs d;
    d.expect(QString::fromUtf8("Críticas")).inspect([&](QDialog& g) {
        vk::db::MemTable& c = j.escritor()->registros.tblCriticas;
        ASSERT_TRUE(c.Locate("problema", {"Endereço não informado"}));
        EXPECT_EQ(c.FieldByName("Rotulo").AsString(), QString()); // a customer gathered here has no origin label yet
        EXPECT_TRUE(g.windowState() & Qt::WindowMaximized);
        g.setWindowState(Qt::WindowNoState); // offscreen there is no screen to fill: the picture at 1366x768
        g.resize(1366, 768);
        QCoreApplication::processEvents();
        EXPECT_TRUE(g.grab().save(pasta() + QStringLiteral("/gridcriticas.png")));
    }).click("Fechar");
    j.gera();
    EXPECT_TRUE(j.btnGerar->isEnabled());
    EXPECT_TRUE(j.memoRes->toPlainText().contains(QStringLiteral("Documentos: 1 notas, 1 itens")));
    EXPECT_TRUE(j.memoRes->toPlainText().contains(QString::fromUtf8("Críticas:")));
    // The versions of March 2024, stored for the settings window.
    EXPECT_EQ(configGeral->Busca_Valor_Referencia("s_p_c_Versao_PC"), QStringLiteral("006"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia("s_p_c_Versao_Fiscal"), QStringLiteral("018"));
    EXPECT_TRUE(j.grab().save(pasta() + QStringLiteral("/FrmEFDGerarPisCofins_resultado.png")));
}

TEST_F(JanelaGeracao, ARefusedCommitEndsTheRunInTheUsersWords)
{
    notaSemEndereco();
    nfe->dtmConectBanco(true);
    preparaFalhaCommit(*nfe);
    recusaCommits(*nfe);
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    marco(j);
    ScriptedDialogs d;
    d.expect(QString::fromUtf8("Não foi possível reunir os dados do período")).click("Fechar");
    j.gera();
    EXPECT_TRUE(j.btnGerar->isEnabled());
    EXPECT_FALSE(j.memoRes->toPlainText().contains(QStringLiteral("commit recusado")));
    EXPECT_FALSE(j.escritor()->registros.tblB_C100.Active()); // the writer was closed
    aceitaCommits(*nfe);
}

TEST_F(JanelaGeracao, ACancelledRunStopsAtItsNextStep)
{
    notaSemEndereco();
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    marco(j);
    j.show();
    QTimer::singleShot(0, &j, [&] {
        EXPECT_TRUE(j.btnCancelar->isVisible());
        j.btnCancelar->click();
    });
    j.gera(); // no critique grid: the run stops before it
    EXPECT_TRUE(j.memoRes->toPlainText().contains(QString::fromUtf8("Geração cancelada pelo usuário.")));
    EXPECT_TRUE(j.btnGerar->isEnabled());
    EXPECT_FALSE(j.btnCancelar->isVisible());
    EXPECT_FALSE(j.escritor()->registros.tblB_C100.Active());
}

} // namespace
