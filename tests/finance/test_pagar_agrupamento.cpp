// The grouping of a payee's open parcels: the new title split value / n with the rest on the
// last parcel, interest up to the new due date, the checks, closing without confirming, the
// filter under "Marcar todos", a refused commit keeping nothing, and two workstations (threads
// of one process and two processes) meeting on one payee: one groups, the other is told.
#include "PagarFixture.h"

#include "tests/support/FalhaCommit.h"

#include <finance/payables/frmPagarAgruparContas.h>
#include <platform/ui/DataGrid.h>
#include <tests/support/Estacoes.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QToolButton>

using namespace vk::test;
using namespace vk::pagar;
using vk::literals::operator""_dec;

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

void digita(QLineEdit* e, const QString& texto)
{
    e->clear();
    bool ascii = true;
    for (QChar c : texto) ascii = ascii && c.unicode() < 128;
    if (ascii) QTest::keyClicks(e, texto);
    else e->insert(texto);
    emit e->editingFinished();
}

void escolhe(QComboBox* c, const QString& nome)
{
    c->lineEdit()->clear();
    QTest::keyClicks(c->lineEdit(), nome);
    emit c->lineEdit()->editingFinished();
}

class PagarAgrupamento : public PagarFixture {
protected:
    void TearDown() override
    {
        janela.reset();
        PagarFixture::TearDown();
    }
    TfrmPagarAgruparContas& abre()
    {
        janela = std::make_unique<TfrmPagarAgruparContas>(contexto());
        janela->show();
        return *janela;
    }
    // Marks the parcel with the keyboard.
    void marca(TfrmPagarAgruparContas& f, const QString& titulo, int parcela = 1)
    {
        ASSERT_TRUE(f.vaiParaParcela(titulo, parcela));
        QTest::keyClick(f.DBGrid1, Qt::Key_Space);
    }
    void confirma(TfrmPagarAgruparContas& f)
    {
        dialogs.expect(kMsgAvisoAgrupamento.section(QLatin1Char(','), 0, 0)).accept();
        dialogs.expect(QStringLiteral("Confirma agrupamento de títulos ?")).click(QStringLiteral("Sim"));
        f.btnconfirmaagrupaClick();
    }
    QString celula(TfrmPagarAgruparContas& f, int linha, int coluna)
    {
        return f.DBGrid1->dataSetModel().data(f.DBGrid1->dataSetModel().index(linha, coluna)).toString();
    }
    std::unique_ptr<TfrmPagarAgruparContas> janela;
};

TEST_F(PagarAgrupamento, FortyAndSixtyInThreeParcelsFromTheTenthOfMay)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("A"), 40.00_dec, 1, QDate(2026, 3, 1))));
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("B"), 60.00_dec, 1, QDate(2026, 4, 1))));
    ASSERT_TRUE(grava(titulo(2, QStringLiteral("C"), 10.00_dec, 1, QDate(2026, 4, 1)))); // another payee's, untouched
    TfrmPagarAgruparContas& f = abre();
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.LBLSALDO->text(), QStringLiteral("SALDO DEVEDOR: R$ 100,00"));
    EXPECT_EQ(f.edtTitulo->text(), (QStringLiteral("T.A. ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ACME")));
    marca(f, QStringLiteral("A"));
    EXPECT_EQ(celula(f, 0, 10), QStringLiteral("Sim"));
    EXPECT_EQ(f.LBLGRUPO->text(), QStringLiteral("SALDO AGRUPADO: R$ 40,00"));
    marca(f, QStringLiteral("B"));
    marca(f, QStringLiteral("B")); // Space again takes the mark off
    EXPECT_EQ(f.EDTVLRTIT->text(), QStringLiteral("40,00"));
    // A click on "Agrupar parcela" marks too.
    ASSERT_TRUE(f.vaiParaParcela(QStringLiteral("B"), 1));
    emit f.DBGrid1->clicked(f.DBGrid1->dataSetModel().index(1, 10));
    EXPECT_EQ(f.EDTVLRTIT->text(), QStringLiteral("100,00"));
    digita(f.edtTitulo, QStringLiteral("agrupado-1"));
    EXPECT_EQ(f.edtTitulo->text(), QStringLiteral("AGRUPADO-1"));
    digita(f.edtParcelas, QStringLiteral("3"));
    f.edtDataVenc->setDate(QDate(2026, 5, 10));
    f.edtDataEmi->setDate(QDate(2026, 5, 1));
    confirma(f);
    EXPECT_EQ(abertas(QStringLiteral("COD_FOR, NRO_TIT, NRO_PAR, VLR_PAR, VLR_SALDO, DATA_VEN, VLR_TIT, TOT_PAR, BOL_REC, DATA_EMI, COD_EMP")),
              (QStringList{QStringLiteral("1|AGRUPADO-1|1|33.33|33.33|10/05/2026|100|3|T|01/05/2026|1"),
                           QStringLiteral("1|AGRUPADO-1|2|33.33|33.33|09/06/2026|100|3|T|01/05/2026|1"),
                           QStringLiteral("1|AGRUPADO-1|3|33.34|33.34|09/07/2026|100|3|T|01/05/2026|1"),
                           QStringLiteral("2|C|1|10|10|01/04/2026|10|1|F|02/03/2026|1")}));
    EXPECT_EQ(f.tblContasPagar.RecordCount(), 3); // taken up again
    EXPECT_EQ(f.LBLGRUPO->text(), QStringLiteral("SALDO AGRUPADO: R$ 0,00"));
}

TEST_F(PagarAgrupamento, InterestUpToTheNewDueDateNeverOnAnIndexLinkedParcel)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("A"), 100.00_dec, 1, QDate(2026, 3, 1))));
    sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (1, 'DOLAR', 5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Titulo t = titulo(1, QStringLiteral("I"), 10.00_dec, 1, QDate(2026, 3, 1));
    t.codIndice = 1;
    ASSERT_TRUE(grava(t));
    TfrmPagarAgruparContas& f = abre();
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.LBLSALDO->text(), QStringLiteral("SALDO DEVEDOR: R$ 150,00"));
    f.MarcaTodos->click();
    digita(f.edtJuro2, QStringLiteral("1"));
    f.edtDataVenc->setDate(QDate(2026, 3, 11));
    f.caljuros->click();
    EXPECT_EQ(celula(f, 0, 7), QStringLiteral("10,00"));
    EXPECT_EQ(celula(f, 1, 7), QStringLiteral("0,00"));
    EXPECT_EQ(f.lbljuro->text(), QStringLiteral("Valor de Juros: R$ 10,00"));
    EXPECT_EQ(f.LBLGRUPO->text(), QStringLiteral("SALDO AGRUPADO: R$ 160,00")); // 110,00 + the index-linked 50,00
    f.jnCap2->click(); // simple interest gives the same for ten days
    EXPECT_EQ(f.saldoAgrupado(), 160.00_dec);
    digita(f.edtTitulo, QStringLiteral("J"));
    confirma(f);
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, VLR_PAR, DATA_VEN, TAX_JDIA, VLR_JDIA, COD_IND")),
              QStringList{QStringLiteral("J|160|11/03/2026|1|1.6|0")});
}

TEST_F(PagarAgrupamento, ChecksAndBadInput)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("A"), 40.00_dec, 1, QDate(2026, 3, 1))));
    TfrmPagarAgruparContas& f = abre();
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    dialogs.expect(QStringLiteral("Valor do título não informado")).accept();
    f.btnconfirmaagrupaClick(); // nothing marked
    marca(f, QStringLiteral("A"));
    struct Caso {
        const char* campo;
        QString digitado, fica, mensagem; // mensagem empty: the grouping is asked and answered no
        QString aoDigitar = {};           // the refusal said as it is typed
    } casos[] = {
        {"edtParcelas", QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Parcelas não informada")},
        {"edtParcelas", QString(), QString(), QStringLiteral("Parcelas não informada")},
        {"edtParcelas", QStringLiteral("abc"), QString(), QStringLiteral("Parcelas não informada")},
        {"edtParcelas", QStringLiteral("-2"), QStringLiteral("2"), {}},
        {"edtParcelas", QStringLiteral("9999"), QStringLiteral("999"), QStringLiteral("Parcelas não informada")},
        {"edtTitulo", QStringLiteral("A"), QStringLiteral("A"), kMsgTituloExiste},
        {"edtTitulo", QStringLiteral("123456789012345678901"), QStringLiteral("12345678901234567890"), {}},
        {"edtTitulo", QStringLiteral("X \U0001F600"), QStringLiteral("X "), {}, QStringLiteral("não aceita o caractere")},
        {"edtJuro2", QStringLiteral("abc"), QStringLiteral("0,0000"), {}},
        {"edtJuro2", QStringLiteral("-1"), QStringLiteral("1,0000"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado.toStdString());
        f.painelAgruparEnter();
        if (!c.aoDigitar.isEmpty()) dialogs.expect(c.aoDigitar).accept();
        digita(f.findChild<QLineEdit*>(QLatin1String(c.campo)), c.digitado);
        EXPECT_EQ(f.findChild<QLineEdit*>(QLatin1String(c.campo))->text(), c.fica);
        if (c.mensagem.isEmpty()) {
            dialogs.expect(QStringLiteral("Os títulos agrupados serão eliminados")).accept();
            dialogs.expect(QStringLiteral("Confirma agrupamento de títulos ?")).click(QStringLiteral("Não"));
        } else {
            dialogs.expect(c.mensagem).accept();
        }
        f.btnconfirmaagrupaClick();
    }
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, VLR_SALDO")), QStringList{QStringLiteral("A|40")});
    EXPECT_EQ(f.LBLGRUPO->text(), QStringLiteral("SALDO AGRUPADO: R$ 40,00")); // the marks stay
}

TEST_F(PagarAgrupamento, MarkAllUnderAFilterGroupsOnlyTheParcelsShown)
{
    Titulo recebido = titulo(1, QStringLiteral("R"), 70.00_dec, 1, QDate(2026, 3, 1));
    recebido.boletoRecebido = true;
    ASSERT_TRUE(grava(recebido));
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("N"), 30.00_dec, 1, QDate(2026, 3, 1))));
    TfrmPagarAgruparContas& f = abre();
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    f.rdNaoRecebidos->click();
    ASSERT_EQ(f.tblContasPagar.RecordCount(), 1);
    f.MarcaTodos->click();
    EXPECT_EQ(f.LBLGRUPO->text(), QStringLiteral("SALDO AGRUPADO: R$ 30,00"));
    EXPECT_EQ(f.LBLSALDO->text(), QStringLiteral("SALDO DEVEDOR: R$ 100,00"));
    digita(f.edtTitulo, QStringLiteral("G"));
    confirma(f);
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, VLR_SALDO")), (QStringList{QStringLiteral("G|30"), QStringLiteral("R|70")}));
}

TEST_F(PagarAgrupamento, ClosingWithoutConfirmingOrARefusedCommitLeavesEveryParcel)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("A"), 40.00_dec, 1, QDate(2026, 3, 1))));
    const QStringList antes = abertas(QStringLiteral("NRO_TIT, VLR_SALDO, VLR_JUROS, TAX_JDIA, SELECBOL, DATA_VEN"));
    {
        TfrmPagarAgruparContas& f = abre();
        escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
        f.MarcaTodos->click();
        digita(f.edtJuro2, QStringLiteral("2"));
        f.edtDataVenc->setDate(QDate(2026, 4, 1));
        f.caljuros->click();
        ASSERT_TRUE(aplicativo->dtmCommit()); // another save of the workstation keeps nothing of it
        EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, VLR_SALDO, VLR_JUROS, TAX_JDIA, SELECBOL, DATA_VEN")), antes);
        f.btnSair->click();
        janela.reset();
    }
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, VLR_SALDO, VLR_JUROS, TAX_JDIA, SELECBOL, DATA_VEN")), antes);
    // Closed, the payee is free for another workstation.
    criaEstacao2();
    ReservaAgrupamento outra(*aplicativo2);
    EXPECT_TRUE(outra.toma(1));
    outra.libera();

    preparaFalhaCommit(*aplicativo);
    TfrmPagarAgruparContas& f = abre();
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    f.MarcaTodos->click();
    digita(f.edtTitulo, QStringLiteral("G"));
    recusaCommits(*aplicativo);
    dialogs.expect(QStringLiteral("Os títulos agrupados serão eliminados")).accept();
    dialogs.expect(QStringLiteral("Confirma agrupamento de títulos ?")).click(QStringLiteral("Sim"));
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).accept();
    f.btnconfirmaagrupaClick();
    aceitaCommits(*aplicativo);
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, VLR_SALDO, VLR_JUROS, TAX_JDIA, SELECBOL, DATA_VEN")), antes);
    EXPECT_EQ(f.EDTVLRTIT->text(), QStringLiteral("40,00")); // marked still, to be confirmed again
    confirma(f);
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, VLR_SALDO")), QStringList{QStringLiteral("G|40")});
}

TEST_F(PagarAgrupamento, ASecondWorkstationOnThePayeeIsToldAndAnotherPayeeReleasesTheFirst)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("A"), 40.00_dec, 1, QDate(2026, 3, 1))));
    criaEstacao2();
    ReservaAgrupamento outra(*aplicativo2);
    ASSERT_TRUE(outra.toma(1));
    TfrmPagarAgruparContas& f = abre();
    dialogs.expect(kMsgClienteEmOutroTerminal).accept();
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.tblContasPagar.RecordCount(), 0); // nothing of it to mark
    EXPECT_EQ(f.LBLGRUPO->text(), QStringLiteral("SALDO AGRUPADO: R$ 0,00"));
    // A payment of another workstation meets the hold too, and pays nothing.
    EXPECT_EQ(paga(pagamento(codBarras(QStringLiteral("A"), 1), 40.00_dec, QDate(2026, 3, 1), 40.00_dec)).motivo(), kMsgParcelaMudou);
    outra.libera();
    escolhe(f.edtCadastro, QStringLiteral("LUZ E FORCA"));
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.tblContasPagar.RecordCount(), 1);
    EXPECT_FALSE(outra.toma(1)); // now this window holds it
    escolhe(f.edtCadastro, QStringLiteral("LUZ E FORCA"));
    EXPECT_TRUE(outra.toma(1)); // another payee chosen lets go of the first
}

// ---- two workstations as processes ----

QString sinal(const QString& nome) { return QDir(pastaDaEstacao()).filePath(nome); }
bool esperaSinal(const QString& nome)
{
    for (int i = 0; i < 3000; ++i) {
        if (QFile::exists(sinal(nome))) return true;
        QThread::msleep(10);
    }
    return false;
}
void daSinal(const QString& nome) { QFile(sinal(nome)).open(QIODevice::WriteOnly); }

// The worker: runs only as a process started by the test below.
TEST_F(PagarAgrupamento, Estacao)
{
    if (!bancosDoPai()) GTEST_SKIP() << "runs only as a workstation process";
    const bool primeira = qEnvironmentVariable("VORLEN_ESTACAO") == QLatin1String("1");
    TfrmPagarAgruparContas& f = abre();
    if (primeira) {
        escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
        ASSERT_EQ(f.tblContasPagar.RecordCount(), 2);
        f.MarcaTodos->click();
        daSinal(QStringLiteral("primeira-escolheu"));
        ASSERT_TRUE(esperaSinal(QStringLiteral("segunda-avisada")));
        digita(f.edtTitulo, QStringLiteral("G"));
        confirma(f);
        daSinal(QStringLiteral("primeira-agrupou"));
        return;
    }
    ASSERT_TRUE(esperaSinal(QStringLiteral("primeira-escolheu")));
    dialogs.expect(kMsgClienteEmOutroTerminal).accept();
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.tblContasPagar.RecordCount(), 0);
    daSinal(QStringLiteral("segunda-avisada"));
    ASSERT_TRUE(esperaSinal(QStringLiteral("primeira-agrupou")));
    // Once the first let go, the payee is taken up with the new title.
    escolhe(f.edtCadastro, QStringLiteral("LUZ E FORCA"));
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.tblContasPagar.RecordCount(), 1);
}

TEST_F(PagarAgrupamento, TwoWorkstationsAsProcessesOneGroupsTheOtherIsTold)
{
    if (!emMotorCompartilhado()) {
        ASSERT_EQ(rodaEmMotorCompartilhado(), 0);
        return;
    }
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("A"), 40.00_dec, 1, QDate(2026, 3, 1))));
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("B"), 60.00_dec, 1, QDate(2026, 4, 1))));
    ASSERT_TRUE(aplicativo->mainDb.transaction().commitRetaining());
    Estacao um(QStringLiteral("PagarAgrupamento.Estacao"), folder(), {{QStringLiteral("VORLEN_ESTACAO"), QStringLiteral("1")}});
    Estacao dois(QStringLiteral("PagarAgrupamento.Estacao"), folder(), {{QStringLiteral("VORLEN_ESTACAO"), QStringLiteral("2")}});
    EXPECT_TRUE(um.espera(5 * 60 * 1000)) << um.saida().toStdString();
    EXPECT_TRUE(dois.espera(5 * 60 * 1000)) << dois.saida().toStdString();
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, VLR_SALDO")), QStringList{QStringLiteral("G|100")});
}

} // namespace
