// The credits, blocking and collection-letter windows driven as a clerk drives them: a new
// credit with its receipt, a write-off, a deletion, the blocking runs and the letters saved and
// cancelled; every box typed into with a table of bad input.
#include "finance/receivables/BloqueioRegras.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/receivables/windows/frmClientesBloqueio_v2.h"
#include "finance/receivables/windows/frmReceberCartas_v2.h"
#include "finance/receivables/windows/frmReceber_Creditos_V2.h"

#include "tests/pos/CaixaFixture.h"

#include <data/dtmReceber.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>

// GoogleTest looks this overload up by the argument's type. QString lives in the global namespace,
// so the function has to stay outside the unnamed one below; failed checks then show readable
// text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace vk::test;
using vk::literals::operator""_dec;

namespace {

// Adds an active and an inactive customer, both at credit status "1", and a cash desk to the base
// fixture. creditos and historico read the tables themselves, so the tests can compare what a
// window shows with what was written.
class JanelasCreditos : public CaixaFixture {
protected:
    void SetUp() override
    {
        CaixaFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (50, 'JOSE DA SILVA', 'A', '1')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (51, 'ANA INATIVA', 'I', '1')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        caixa(1, QStringLiteral("A"), 0);
    }
    QStringList creditos() { return linhasEm(*receber, QStringLiteral("SELECT COD_CLI, VALOR_CRE, VLR_ORIGINAL, OBS_CRE FROM CREDITOS ORDER BY COD_CRE")); }
    QStringList historico() { return linhas(QStringLiteral("SELECT TIP_LAN, VLR_LAN, HIS_CAI FROM HISTORICOCAIXA ORDER BY NRO_ITEM")); }
};

TEST_F(JanelasCreditos, ANewCreditWithItsReceiptAWriteOffAndADeletion)
{
    // Set before the window is opened. With the A4 model the text of the receipt can be read
    // through relatorio below.
    ajuste(QStringLiteral("edtMod_ReciboCaixa"), QStringLiteral("01 - Modelo A4"));
    TfrmReceber_Creditos_V2 f(contexto());
    f.show();
    f.btnIncluirClick();
    EXPECT_FALSE(f.btnVoltar->isEnabled());
    EXPECT_EQ(f.edtCliente->findText(QStringLiteral("ANA INATIVA")), -1); // only active customers
    // Bad amounts are refused with nothing written.
    f.edtCliente->setCurrentIndex(f.edtCliente->findData(50));
    // The customer is chosen first, so the amount is the one thing wrong. Each answer is queued
    // before the click because the window opens its dialog inside the click and waits for it. Text
    // that is no number and amounts of zero or less get the same message.
    for (const char* ruim : {"", "abc", "0", "0,00", "-5", "1,2,3"}) {
        f.edtValor->setText(QLatin1String(ruim));
        dialogs.expect(QString::fromUtf8("valor do crédito não informado.")).accept();
        f.btnSalvarClick();
    }
    // Now the amount is valid and no customer is chosen, so the other message must come.
    f.edtCliente->setCurrentIndex(-1);
    f.edtValor->setText(QStringLiteral("100,00"));
    dialogs.expect(QString::fromUtf8("cliente não informado.")).accept();
    f.btnSalvarClick();
    EXPECT_TRUE(creditos().isEmpty());
    f.edtCliente->setCurrentIndex(f.edtCliente->findData(50));
    f.edtObs->setText(QStringLiteral("adiantamento"));
    // Both answers and the preview are set up before the click, in the order they are needed: the
    // credit is confirmed first, then its receipt is asked for.
    dialogs.expect(QString::fromUtf8("Confirma lançamento de crédito?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Imprimir recibo de de crédito?")).click(QStringLiteral("Confirma"));
    preview();
    f.btnSalvarClick();
    EXPECT_EQ(creditos(), QStringList{QStringLiteral("50|100|100|ADIANTAMENTO")});
    EXPECT_EQ(historico(), QStringList{QString::fromUtf8("1|100|Entrada de crédito de JOSE DA SILVA")});
    const QString r = relatorio();
    EXPECT_TRUE(r.contains(QStringLiteral("Recebi(emos) de JOSE DA SILVA"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Cem Reais"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("ADIANTAMENTO"))) << r.toStdString();
    // This is the window's own list, not the table: it must show the credit just saved.
    ASSERT_EQ(f.creditos().size(), 1);
    EXPECT_TRUE(f.btnVoltar->isEnabled());

    // The write-off: preset with the whole balance; bad amounts refused.
    f.escolhe(0);
    f.btnBaixarCreditoClick();
    EXPECT_EQ(f.edtValorBaixa->text(), QStringLiteral("100,00"));
    EXPECT_EQ(f.lblTotalCliente->text(), QString::fromUtf8("Saldo total de créditos: R$ 100,00"));
    EXPECT_EQ(f.lblNomeCliente->text(), QStringLiteral("Cliente: JOSE DA SILVA"));
    // 100,01 is one cent above the balance of 100,00, which is the most that can be written off.
    for (const char* ruim : {"", "x", "0", "-1", "100,01"}) {
        f.edtValorBaixa->setText(QLatin1String(ruim));
        dialogs.expect(QString::fromUtf8("valor informado não e válido.")).accept();
        f.btnSalvarClick();
    }
    f.edtValorBaixa->setText(QStringLiteral("30,00"));
    dialogs.expect(QString::fromUtf8("Confirma baixa de de crédito?")).click(QStringLiteral("Confirma"));
    f.btnSalvarClick();
    EXPECT_EQ(creditos(), QStringList{QStringLiteral("50|70|70|ADIANTAMENTO")});
    EXPECT_EQ(historico().last(), QString::fromUtf8("23|30|Baixa de crédito de JOSE DA SILVA"));

    // Deletion writes the balance.
    f.escolhe(0);
    // The row is chosen again after the write-off. The credit stands at 100 - 30 = 70, and that is
    // the amount of the deletion's desk line.
    dialogs.expect(QString::fromUtf8("Eliminar lançamento de crédito?")).click(QStringLiteral("Confirma"));
    f.btnEliminarClick();
    EXPECT_TRUE(creditos().isEmpty());
    EXPECT_EQ(historico().last(), QString::fromUtf8("2|70|Eliminar crédito de JOSE DA SILVA"));
    EXPECT_TRUE(f.creditos().isEmpty());
}

TEST_F(JanelasCreditos, TheBlockingWindowChecksItsBoxesAndTellsTheCountsOfAKeptRun)
{
    {
        vk::test::DadosDoTeste dados{receber.get()};
        // Due on 1 May 2026, which is 60 days before the date typed below and so just reaches the
        // blocking limit of 60.
        receber->INSERTCONTA(50, 1, 1, 1, QStringLiteral("F"), QStringLiteral("T"), QString(), QStringLiteral("JOSE DA SILVA"), QDate(2026, 1, 1),
                             QDate(2026, 5, 1), 10_dec, 10_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QString());
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmClientesBloqueio_v2 f(contexto());
    f.show();
    EXPECT_EQ(f.edtDiasBloqueio->text(), QStringLiteral("60"));
    EXPECT_EQ(f.edtDiasRestrito->text(), QStringLiteral("30"));
    EXPECT_EQ(f.edtDiasNegativar->text(), QStringLiteral("90"));
    for (const char* ruim : {"", "31/02/2026", "99/99/9999", "00/00/0000"}) {
        f.edtData->setText(QLatin1String(ruim));
        dialogs.expect(QString::fromUtf8(vk::receber::kDataProcessoInvalida)).accept();
        f.btnProcessarClick();
    }
    // The date stays valid from here, so the next refusals come from the days box alone. Negative
    // and fractional numbers are refused like plain text.
    f.edtData->setText(QStringLiteral("30/06/2026"));
    for (const char* ruim : {"", "abc", "-1", "1.5"}) {
        f.edtDiasBloqueio->setText(QLatin1String(ruim));
        dialogs.expect(QString::fromUtf8("Dias informados não são válidos.")).accept();
        f.btnProcessarClick();
    }
    // Eight refused runs must have left the stored status alone.
    EXPECT_EQ(rec(QStringLiteral("SELECT CREDITO FROM CLIENTES WHERE CODIGO = 50")).toString(), QStringLiteral("1"));
    f.edtDiasBloqueio->setText(QStringLiteral("60"));
    // A piece of the message is enough for expect; the full text gives all three counts. The
    // capital B belongs to the run by days, while the run by limit writes a small one.
    dialogs.expect(QStringLiteral("Clientes Bloqueados = 1")).accept();
    f.btnProcessarClick();
    EXPECT_TRUE(f.btnProcessar->isVisibleTo(&f));
    EXPECT_EQ(rec(QStringLiteral("SELECT CREDITO FROM CLIENTES WHERE CODIGO = 50")).toString(), QStringLiteral("3"));
    for (const char* ruim : {"", "abc", "-1,00"}) {
        f.edtLimite->setText(QLatin1String(ruim));
        dialogs.expect(QString::fromUtf8("Valor informado não é válido.")).accept();
        f.SpeedButton1Click();
    }
    // Zero is accepted while empty and negative input is not. The run finds nobody to block, as
    // neither customer was given a limit.
    f.edtLimite->setText(QStringLiteral("0,00"));
    dialogs.expect(QStringLiteral("Clientes bloqueados = 0")).accept();
    f.SpeedButton1Click();
}

TEST_F(JanelasCreditos, LettersOfSeveralTabsAreSavedTogetherAndCancelDropsOnlyThem)
{
    TfrmReceberCartas_v2 f(contexto());
    f.show();
    EXPECT_TRUE(f.memos[0]->isReadOnly());
    EXPECT_TRUE(f.btnVoltar->isEnabled());
    f.btnEditarClick();
    EXPECT_FALSE(f.btnVoltar->isEnabled());
    // Two tabs are filled in one edit and saved with one click; the first goes to CARTA1 and the
    // fourth to CARTAANIVERSARIO, as the query below shows.
    f.memos[0]->setPlainText(QStringLiteral("Prezado cliente,\nconsta em aberto"));
    f.memos[3]->setPlainText(QString::fromUtf8("Feliz aniversário!"));
    f.btnSalvarClick();
    EXPECT_TRUE(f.memos[0]->isReadOnly());
    const auto cartas = [&] { return linhasEm(*receber, QStringLiteral("SELECT CARTA1, CARTA2, CARTAANIVERSARIO FROM CONFIG")); };
    EXPECT_EQ(cartas(), QStringList{QString::fromUtf8("Prezado cliente,\nconsta em aberto||Feliz aniversário!")});

    // Other pending work of the receivables connection survives a cancel.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (77, 'PENDENTE')"));
    f.btnEditarClick();
    f.memos[0]->setPlainText(QStringLiteral("outra"));
    f.memos[1]->setPlainText(QStringLiteral("segunda"));
    // The cancel must undo the two letters alone. A rollback of the whole connection would also
    // drop customer 77, who was inserted on it and not yet committed; the last check reads him
    // back on the same connection.
    f.btnCancelarClick();
    EXPECT_EQ(f.memos[0]->toPlainText(), QStringLiteral("Prezado cliente,\nconsta em aberto"));
    EXPECT_TRUE(f.memos[1]->toPlainText().isEmpty());
    EXPECT_EQ(cartas(), QStringList{QString::fromUtf8("Prezado cliente,\nconsta em aberto||Feliz aniversário!")});
    EXPECT_EQ(rec(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = 77")).toString(), QStringLiteral("PENDENTE"));
}

} // namespace
