// The service invoice form on real databases: a first run on the installation's defaults (no
// nature of taxation offered, rates 0), an item typed by its code with Enter, a product that is
// no service refused, the closing step's taxes (1000,00 at 5 % retained: 950,00; a discount
// lowering only the ISS), two items refused with the setting off and summed with it on, the
// natures of taxation and default rates by the settings, a table of bad input for every typed
// box, a refused and a failed save keeping the form with its data, and the list's "Nota fiscal -
// Serviço" opening it and standing on the stored invoice; three service orders summed into one
// item, orders of different customers refused, and the invoice stored from them filled by the
// issue's fill as model 99 with its packed fields.
#include "NotaFixture.h"
#include "tests/reports/LinhasColunas.h"

#include <data/SqlDireto.h>
#include <tests/support/DadosDoTeste.h>

#include <data/ConfigGeral.h>
#include <platform/db/DbError.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/ConsultasServico.h>
#include <sales/invoices/PreenchimentoNota.h>
#include <sales/invoices/frmVendasDBv40_Dig_Nfse.h>
#include <fiscal/nfe/RegistroDocumento.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using vk::Decimal;
using namespace vk::literals;

class NotaServicoJanela : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (20, 'PRESTACAO DE SERVICO', '5933', 'T')"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (21, 'COMPRA', '1102', 'T')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (3, 'MARIA VENDAS')"));
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, ICMS_V) VALUES (9, 5)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        produto(10, 0, QStringLiteral("T"));
        produto(11, 0, QStringLiteral("T"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 1000, COD_TRI_ICM = 9, NOM_MER = 'MANUTENCAO PREVENTIVA', COMPLEMENTO_NOME = 'MENSAL' "
                           "WHERE COD_RED = 10"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 200 WHERE COD_RED = 11"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        rec(QStringLiteral("UPDATE CLIENTES SET COD_VEN = 3, CIDADE = 'CAMPINAS' WHERE CODIGO = 7"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    static void digita(QLineEdit* e, const QString& t)
    {
        e->clear();
        QTest::keyClicks(e, t);
    }
    // Header: the service nature, customer 7 (whose seller 3 comes with it).
    static void cabecalho(TfrmVendasDBv40_Dig_Nfse& f)
    {
        f.edtNat->setCurrentIndex(f.edtNat->findData(20));
        f.edtNatExit();
        f.edtCliente->setCurrentIndex(f.edtCliente->findData(7));
        f.edtClienteExit();
    }
    // One item of a service product: its code, quantity 1, the price proposed, ISS 5 %.
    static bool item(TfrmVendasDBv40_Dig_Nfse& f, int produto, const QString& preco = {})
    {
        f.ADDItem();
        if (!f.escolheProduto(produto)) return false;
        f.edtQtdEnter();
        digita(f.edtQtd, QStringLiteral("1"));
        if (!f.edtQtdExit()) return false;
        if (!preco.isEmpty()) {
            digita(f.edtVlrUni, preco);
            if (!f.edtVlrUniExit()) return false;
        }
        f.edtSubTotEnter();
        if (!f.edtSubTotExit()) return false;
        digita(f.edtISS_I, QStringLiteral("5"));
        return f.edtISS_IExit();
    }
};

TEST_F(NotaServicoJanela, FirstRunTypedWithEnterClosedAndStored)
{
    TfrmVendasDBv40_Dig_Nfse f(contexto());
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Movimento de notas de serviço"));
    // Only exit natures; on the installation's defaults no nature of taxation is offered.
    EXPECT_EQ(f.edtNat->count(), 2);
    EXPECT_TRUE(f.naturezasTrib.isEmpty());
    EXPECT_FALSE(f.edtEmpresa->isVisible());
    EXPECT_FALSE(f.pnlEntrada->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    f.btnIncluirClick();
    EXPECT_TRUE(f.pnlEntrada->isEnabled());
    EXPECT_FALSE(f.btnIncluir->isEnabled());
    EXPECT_TRUE(f.btnFechaNota->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_EQ(f.edtAliqPis->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f.edtDataEmi->date(), QDate::currentDate());
    cabecalho(f);
    EXPECT_EQ(f.EDTCFOP->text(), QStringLiteral("5933"));
    EXPECT_EQ(f.edtVendedor->currentData().toInt(), 3);

    // "Nenhum item foi digitado".
    dialogs.expect(QStringLiteral("Nenhum item foi digitado")).accept();
    f.btnFechaNotaClick();
    EXPECT_FALSE(f.PageFechamento->isVisible());

    // A product that is no service is refused and its row cancelled.
    dialogs.expect(QString::fromUtf8("Este não é um produto de serviço")).accept();
    f.ADDItem();
    EXPECT_FALSE(f.escolheProduto(1));
    EXPECT_TRUE(f.itens().isEmpty());
    EXPECT_TRUE(f.lblNomeProduto->text().isEmpty());
    dialogs.expect(QString::fromUtf8("Produto não localizado")).accept();
    EXPECT_FALSE(f.escolheProduto(999));

    // The service by its code with Enter: the product's price and ISS rate come with it.
    f.edtCodReduzido->setFocus();
    f.ADDItem();
    digita(f.edtCodReduzido, QStringLiteral("10"));
    QTest::keyClick(f.edtCodReduzido, Qt::Key_Return);
    ASSERT_TRUE(f.itemEmEdicao());
    EXPECT_EQ(f.lblNomeProduto->text(), QStringLiteral("MANUTENCAO PREVENTIVA"));
    EXPECT_EQ(f.edtAliqIss->text(), QStringLiteral("5,00"));
    f.edtQtdEnter();
    EXPECT_EQ(f.edtVlrUni->text(), QStringLiteral("1.000,0000"));
    f.edtSubTotEnter();
    EXPECT_EQ(f.edtSubTot->text(), QStringLiteral("1.000,00"));
    digita(f.edtAdc3, QStringLiteral("PLACA ABC1D23"));
    digita(f.edtISS_I, QStringLiteral("5"));
    QTest::keyClick(f.edtISS_I, Qt::Key_Return);
    ASSERT_EQ(f.itens().size(), 1);
    EXPECT_EQ(f.grdItens->item(0, 6)->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(f.itens()[0].linhaLivre1, QStringLiteral("MENSAL"));
    EXPECT_EQ(f.itens()[0].adc.value(2), QStringLiteral("PLACA ABC1D23"));

    // Closing: 1000,00 at 5 %; retained 950,00; a discount of 100,00 lowers only the ISS base.
    f.btnFechaNotaClick();
    ASSERT_TRUE(f.PageFechamento->isVisible());
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    EXPECT_FALSE(f.btnFechaNota->isEnabled());
    EXPECT_EQ(f.edtVlrPro->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(f.edtVlrIss->text(), QStringLiteral("50,00"));
    EXPECT_EQ(f.edtVlrTot->text(), QStringLiteral("1.000,00"));
    f.chkIssRetido->setChecked(true);
    EXPECT_EQ(f.edtVlrTot->text(), QStringLiteral("950,00"));
    digita(f.edtAliqPis, QStringLiteral("1"));
    digita(f.edtDesconto, QStringLiteral("100"));
    QTest::keyClick(f.edtDesconto, Qt::Key_Return);
    EXPECT_EQ(f.edtVlrIss->text(), QStringLiteral("45,00"));
    EXPECT_EQ(f.edtVlrPis->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.edtVlrTot->text(), QStringLiteral("855,00"));
    // A negative rate is made 0.
    digita(f.edtAliqCofins, QStringLiteral("-3"));
    f.calculaImpostos();
    EXPECT_EQ(f.edtAliqCofins->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f.edtVlrCofins->text(), QStringLiteral("0,00"));
    f.rdCidadeCliente->setChecked(true);
    EXPECT_EQ(f.rdCidadeCliente->text(), QStringLiteral("1 - CAMPINAS"));
    f.PageFechamento->setCurrentWidget(f.tabDados);
    f.rdOutro->click();
    f.memoobs->setPlainText(QStringLiteral("SERVICO NA SEDE"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_GT(f.NroVenGravado, 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT E_NFSE, CAST(VLR_PRO AS VARCHAR(20)), CAST(VLR_DES AS VARCHAR(20)), CAST(VLR_TOTAL AS VARCHAR(20)), "
                                    "CAST(VLR_SER AS VARCHAR(20)), CAST(VLR_PIS AS VARCHAR(20)), COALESCE(COD_EXPORT, ''), NRO_PEDIDO, COD_VEN FROM NOTA_FISCAL"))
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "T|1000.00|100.00|855.00|45.00|10.00||1|3");
    EXPECT_EQ(valor(QStringLiteral("SELECT ADC_ITEM3 FROM INFO_ADC_ITEM")).toString(), QStringLiteral("PLACA ABC1D23"));
    EXPECT_EQ(valor(QStringLiteral("SELECT OBS_GERAL FROM OBSCORPONOTA")).toString(), QStringLiteral("SERVICO NA SEDE"));
}

// Two items with "chkNfse_mais_de_1" off are refused at the closing step; with it on, summed.
TEST_F(NotaServicoJanela, TwoItemsRefusedWithTheSettingOffAndSummedWithItOn)
{
    for (bool maisDeUm : {false, true}) {
        SCOPED_TRACE(maisDeUm);
        ajuste(QStringLiteral("chkNfse_mais_de_1"), maisDeUm ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        TfrmVendasDBv40_Dig_Nfse f(contexto());
        f.show();
        f.btnIncluirClick();
        cabecalho(f);
        ASSERT_TRUE(item(f, 10));
        ASSERT_TRUE(item(f, 11));
        ASSERT_EQ(f.itens().size(), 2);
        if (!maisDeUm) dialogs.expect(QString::fromUtf8("Só é permitido o lançamento de um item na NFSE")).accept();
        f.btnFechaNotaClick();
        EXPECT_EQ(f.PageFechamento->isVisible(), maisDeUm);
        if (maisDeUm) EXPECT_EQ(f.edtVlrPro->text(), QStringLiteral("1.200,00"));
        f.btnCancelarClick();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
}

// The natures of taxation and the rates of a new invoice come from the settings.
TEST_F(NotaServicoJanela, NaturesOfTaxationAndRatesByTheSettings)
{
    ajuste(QStringLiteral("nfse_nat_trib_list"), QStringLiteral("100010000000000001"));
    ajuste(QStringLiteral("nfse_nat_trib"), QStringLiteral("1"));
    ajuste(QStringLiteral("nfse_pis"), QStringLiteral("0.65"));
    ajuste(QStringLiteral("nfse_cofins"), QStringLiteral("3"));
    ajuste(QStringLiteral("nfse_inss"), QStringLiteral("x"));
    TfrmVendasDBv40_Dig_Nfse f(contexto());
    f.show();
    ASSERT_EQ(f.naturezasTrib.size(), 3);
    EXPECT_EQ(f.naturezasTrib[1]->text(), QString::fromUtf8("51 = Tributado no município, com retenção na fonte"));
    EXPECT_EQ(f.naturezasTrib[2]->text(), QString::fromUtf8("72 = Não tributável"));
    f.btnIncluirClick();
    EXPECT_TRUE(f.naturezasTrib[1]->isChecked());
    EXPECT_EQ(f.edtAliqPis->text(), QStringLiteral("0,65"));
    EXPECT_EQ(f.edtAliqCofins->text(), QStringLiteral("3,00"));
    EXPECT_EQ(f.edtAliqInss->text(), QStringLiteral("0,00"));
    cabecalho(f);
    ASSERT_TRUE(item(f, 10));
    f.btnFechaNotaClick();
    f.naturezasTrib[2]->setChecked(true);
    f.rdOutro->click();
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_EXPORT FROM NOTA_FISCAL")).toString(), QString::fromUtf8("72 = Não tributável"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("nfse_nat_trib")), QStringLiteral("2"));
}

// Every box a user types into, with bad input: refused where it is left, or counted as 0 and
// shown so; nothing reaches the store.
TEST_F(NotaServicoJanela, BadInputInTheTypedBoxes)
{
    TfrmVendasDBv40_Dig_Nfse f(contexto());
    f.show();
    f.btnIncluirClick();
    cabecalho(f);
    struct Caso {
        const char* caixa;
        const char* texto;
    } linha[] = {{"edtQtd", "abc"},     {"edtQtd", "0"},          {"edtQtd", "-1"},        {"edtQtd", "1e9"},     {"edtQtd", "9999999"},
                 {"edtVlrUni", "x"},     {"edtVlrUni", "-5"},      {"edtVlrUni", "1,2,3"},  {"edtSubTot", "0"},    {"edtSubTot", "-10"},
                 {"edtSubTot", "dez"},   {"edtSubTot", "99999999999"}, {"edtISS_I", "abc"}, {"edtISS_I", "-1"},    {"edtISS_I", "101"}};
    for (const Caso& c : linha) {
        SCOPED_TRACE(std::string(c.caixa) + " " + c.texto);
        f.ADDItem();
        ASSERT_TRUE(f.escolheProduto(10));
        auto* e = f.findChild<QLineEdit*>(QLatin1String(c.caixa));
        ASSERT_TRUE(e);
        digita(e, QLatin1String(c.texto));
        const bool aceito = e == f.edtQtd ? f.edtQtdExit() : e == f.edtVlrUni ? f.edtVlrUniExit() : e == f.edtSubTot ? f.edtSubTotExit() : f.edtISS_IExit();
        EXPECT_FALSE(aceito);
        EXPECT_TRUE(f.itemEmEdicao());
        EXPECT_TRUE(f.itens().isEmpty());
        f.btnCancelarItemClick();
    }
    // Text longer than its column is cut by the box.
    f.ADDItem();
    ASSERT_TRUE(f.escolheProduto(10));
    QTest::keyClicks(f.edtAdc1, QString(70, QLatin1Char('A')));
    EXPECT_EQ(f.edtAdc1->text().size(), 50);
    f.btnCancelarItemClick();
    ASSERT_TRUE(item(f, 10));
    f.btnFechaNotaClick();
    ASSERT_TRUE(f.PageFechamento->isVisible());
    // Rates and discount: no number, negative, beyond 100 % (a rate) or the value (the discount): 0.
    for (QLineEdit* e : {f.edtAliqPis, f.edtAliqCofins, f.edtAliqInss, f.edtAliqIr, f.edtAliqCsll, f.edtAliqIss, f.edtDesconto})
        for (const char* t : {"abc", "1.000,00,0", "-2", "2000", e == f.edtDesconto ? "1000,01" : "150"}) {
            SCOPED_TRACE(e->objectName().toStdString() + " " + t);
            digita(e, QLatin1String(t));
            f.calculaImpostos();
            EXPECT_EQ(e->text(), QStringLiteral("0,00"));
        }
    EXPECT_EQ(f.edtVlrTot->text(), QStringLiteral("1.000,00"));
    // The instalment boxes.
    f.rdAPrazo->click();
    const struct {
        const char* parcelas;
        const char* periodo;
        const char* entrada;
        const char* mensagem;
    } prazo[] = {{"", "30", "0", "Número de parcelas não informado."}, {"x", "30", "0", "Número de parcelas não informado."},
                 {"0", "30", "0", "Número de parcelas não informado."}, {"-2", "30", "0", "Número de parcelas não informado."},
                 {"999", "30", "0", "Número de parcelas não informado."}, {"3", "", "0", "Período de dias não informado."},
                 {"3", "abc", "0", "Período de dias não informado."},  {"3", "-30", "0", "Período de dias não informado."},
                 {"3", "30", "xyz", "Valor de entrada inválido."},       {"3", "30", "-10", "Valor de entrada inválido."},
                 {"3", "30", "1000", "Valor de entrada inválido."}};
    for (const auto& p : prazo) {
        SCOPED_TRACE(std::string(p.parcelas) + "/" + p.periodo + "/" + p.entrada);
        digita(f.edtParcelas, QLatin1String(p.parcelas));
        digita(f.edtPeriodicidade, QLatin1String(p.periodo));
        digita(f.edtEntrada, QLatin1String(p.entrada));
        dialogs.expect(QString::fromUtf8(p.mensagem)).accept();
        f.btnGerarParcelasClick();
        EXPECT_EQ(f.grdParcelas->rowCount(), 0);
    }
    digita(f.edtParcelas, QStringLiteral("2"));
    digita(f.edtPeriodicidade, QStringLiteral("30"));
    digita(f.edtEntrada, QString());
    f.btnGerarParcelasClick();
    ASSERT_EQ(f.grdParcelas->rowCount(), 2);
    EXPECT_EQ(f.grdParcelas->item(1, 2)->text(), QStringLiteral("500,00"));
    const QString vencimento = f.grdParcelas->item(0, 1)->text();
    for (const char* d : {"abc", "", "99999"}) {
        digita(f.edtDiasVencimento, QLatin1String(d));
        f.btnRecalcularClick();
        EXPECT_EQ(f.grdParcelas->item(0, 1)->text(), vencimento) << d;
    }
    digita(f.edtDiasVencimento, QStringLiteral("10"));
    f.btnRecalcularClick();
    EXPECT_EQ(f.grdParcelas->item(0, 1)->text(),
              QDate::fromString(vencimento, QStringLiteral("dd/MM/yyyy")).addDays(10).toString(QStringLiteral("dd/MM/yyyy")));
    // Cheques with bad cells: each fault told, nothing stored.
    f.rdChequePre->click();
    f.btnMaisChequeClick();
    f.grdCheques->item(0, 0)->setText(QStringLiteral("banco"));
    f.grdCheques->item(0, 1)->setText(QStringLiteral("12"));
    f.grdCheques->item(0, 2)->setText(QStringLiteral("4455"));
    f.grdCheques->item(0, 3)->setText(QStringLiteral("300"));
    f.grdCheques->item(0, 4)->setText(QStringLiteral("31/02/2027"));
    f.grdCheques->item(0, 5)->setText(QStringLiteral("mil"));
    for (const char* m : {"Banco não informado.", "Vencimento menor que emissão.", "Valor não informado."})
        dialogs.expect(QString::fromUtf8(m)).accept();
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_TRUE(f.emDigitacao());
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
}

// A refused save and a failed store keep the form with its data; the next save stores it.
TEST_F(NotaServicoJanela, ARefusedOrFailedSaveKeepsTheFormAndItsData)
{
    TfrmVendasDBv40_Dig_Nfse f(contexto());
    f.show();
    f.btnIncluirClick();
    ASSERT_TRUE(item(f, 10));
    f.btnFechaNotaClick();
    f.rdOutro->click();
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8("Cliente não informado")).accept();
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_TRUE(f.emDigitacao());
    EXPECT_TRUE(f.PageFechamento->isVisible());
    cabecalho(f);
    vk::db::setStatementHook([](const QString&, const QString& s, const QVariantMap&) {
        if (s.contains(QLatin1String("ITENS_NOTA"), Qt::CaseInsensitive) && s.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
            throw vk::db::DbError(QStringLiteral("falha de teste"), -901);
    });
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).accept();
    EXPECT_FALSE(f.btnSalvarClick());
    vk::db::setStatementHook({});
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.emDigitacao());
    EXPECT_EQ(f.nota().itens.size(), 1);
    EXPECT_EQ(f.nota().cliente, 7);
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// A customer whose register name (56) is longer than the invoice's column (50): the save asks
// first, saying what is stored; No keeps the form and stores nothing, Yes stores the name told.
TEST_F(NotaServicoJanela, ALongCustomerNameIsAskedBeforeTheStore)
{
    const QString nome = QStringLiteral("CLIENTE SEM DESCONTO COMERCIO DE FERRAGENS E TINTAS LTDA"); // 56
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = :n WHERE CODIGO = 7"), {{QStringLiteral("n"), nome}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmVendasDBv40_Dig_Nfse f(contexto());
    f.show();
    f.btnIncluirClick();
    cabecalho(f);
    ASSERT_TRUE(item(f, 10));
    f.btnFechaNotaClick();
    f.rdOutro->click();
    const QString curto = nome.left(50);
    const QString aviso = QString::fromUtf8("O nome do cliente \"%1\" tem 56 caracteres e a nota guarda até 50: será gravado como \"%2\".").arg(nome, curto);
    dialogs.expect(aviso).reject();
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_TRUE(f.emDigitacao());
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    dialogs.expect(aviso).accept();
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_CLI FROM OBSCORPONOTA")).toString(), curto);
    EXPECT_EQ(dialogs.pending(), 0);
}

// The list's "Nota fiscal - Serviço" opens the form over the list and then stands on what it stored.
TEST_F(NotaServicoJanela, OpenedFromTheInvoiceListWhichStandsOnTheStoredInvoice)
{
    TfrmVendasBDv40_v2 lista(contexto());
    lista.FormActivate();
    ASSERT_TRUE(lista.actServico->isEnabled());
    EXPECT_EQ(lista.actServico->text(), QString::fromUtf8("Nota fiscal - Serviço"));
    int gravada = 0;
    dialogs.inspect([&](QDialog& d) {
        auto& f = dynamic_cast<TfrmVendasDBv40_Dig_Nfse&>(d);
        f.btnIncluirClick();
        cabecalho(f);
        ASSERT_TRUE(item(f, 10));
        f.btnFechaNotaClick();
        f.rdOutro->click();
        ASSERT_TRUE(f.btnSalvarClick());
        gravada = f.NroVenGravado;
    }).respond([](QDialog& d) { return d.result(); });
    lista.actServico->trigger();
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_GT(gravada, 0);
    EXPECT_EQ(lista.qryNotaFiscal().FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), gravada);
    EXPECT_EQ(lista.qryNotaFiscal().FieldByName(QStringLiteral("E_NFSE")).AsString().trimmed(), QStringLiteral("T"));
}

// "Consultar ordem de serviço": three orders of one customer summed (their service lines and
// service products), the memo naming them; another customer's order refused; then stored and
// filled by the fill as an NFS-e.
TEST_F(NotaServicoJanela, ThreeServiceOrdersSummedStoredAndFilledAsModel99)
{
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (8, 'OUTRO CLIENTE', 'A')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    for (const auto& [ordem, cliente] : {std::pair{101, 7}, {102, 7}, {103, 7}, {104, 8}})
        sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, STATUS_ORD) VALUES (:o, :c, 3)"), {{QStringLiteral("o"), ordem}, {QStringLiteral("c"), cliente}});
    // 101: a service line of product 10 (150,00), a service product (50,00) and a product that is no service (left out).
    sql(QStringLiteral("INSERT INTO SERVICO_ORDEM (COD_ORD, TIP_SER, SUB_TOT, CONTROL) VALUES (101, 1, 150, 10)"));
    sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, SUB_TOTAL) VALUES (101, 11, 50)"));
    sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, SUB_TOTAL) VALUES (101, 1, 999)"));
    // 102: a service line (200,00) and a line of another kind (left out); 103: a service product (25,00).
    sql(QStringLiteral("INSERT INTO SERVICO_ORDEM (COD_ORD, TIP_SER, SUB_TOT, CONTROL) VALUES (102, 1, 200, 0)"));
    sql(QStringLiteral("INSERT INTO SERVICO_ORDEM (COD_ORD, TIP_SER, SUB_TOT, CONTROL) VALUES (102, 2, 77, 0)"));
    sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, SUB_TOTAL) VALUES (103, 11, 25)"));
    sql(QStringLiteral("INSERT INTO SERVICO_ORDEM (COD_ORD, TIP_SER, SUB_TOT, CONTROL) VALUES (104, 1, 80, 10)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The search's answers, read as the form reads them.
    EXPECT_EQ(vk::servico::ordensDaResposta(QStringLiteral("101;102;;x;-3;103")), (QList<int>{101, 102, 103}));
    EXPECT_TRUE(vk::servico::ordensDaResposta(QString()).isEmpty());
    // The product of the first order when it has no service line: its service product, else any service.
    EXPECT_EQ(vk::servico::ordensParaNota(*aplicativo, {103}).produto, 10); // no NFS-e code anywhere: the first service product
    sql(QStringLiteral("UPDATE MERCADORIAS SET ID_PRO_NUMERAMA = 5 WHERE COD_RED = 11"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(vk::servico::ordensParaNota(*aplicativo, {103}).produto, 11);
    EXPECT_EQ(vk::servico::ordensParaNota(*aplicativo, {102}).produto, 11);
    // No service product registered at all: the orders cannot be billed, and the refusal says
    // where to register one.
    sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_SERVICO = 'F', ID_PRO_NUMERAMA = 0"));
    EXPECT_EQ(vk::servico::ordensParaNota(*aplicativo, {102}).recusa, vk::servico::kSemProdutoServico);
    aplicativo->dtmRollback();

    TfrmVendasDBv40_Dig_Nfse f(contexto());
    f.show();
    QString resposta;
    QStringList pedidos;
    f.busca = [&](const QStringList& a) {
        pedidos << a.join(QLatin1Char(','));
        return resposta;
    };
    f.btnIncluirClick();
    f.edtNat->setCurrentIndex(f.edtNat->findData(20));
    f.edtNatExit();
    // The product search: a service chosen fills the row; nothing chosen clears the code.
    resposta = QStringLiteral("11");
    f.ADDItem();
    f.btnPesquisaProdutoClick();
    EXPECT_EQ(f.lblNomeProduto->text(), QStringLiteral("Produto 11"));
    f.btnCancelarItemClick();
    resposta.clear();
    f.ADDItem();
    f.edtCodReduzido->setText(QStringLiteral("77"));
    f.btnPesquisaProdutoClick();
    EXPECT_TRUE(f.edtCodReduzido->text().isEmpty());
    f.btnCancelarItemClick();
    pedidos.clear();
    // Nothing chosen, and another customer's order among them: nothing changes.
    f.btnLoadOsClick();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("Ordem_servico_multi")});
    EXPECT_FALSE(f.itemEmEdicao());
    resposta = QStringLiteral("101;104");
    dialogs.expect(vk::servico::kOrdensDeClientesDiferentes).accept();
    f.btnLoadOsClick();
    EXPECT_FALSE(f.itemEmEdicao());
    EXPECT_EQ(f.edtCliente->currentData().toInt(), 0);

    resposta = QStringLiteral("101;102;103");
    f.btnLoadOsClick();
    ASSERT_TRUE(f.itemEmEdicao());
    EXPECT_EQ(f.lblNomeProduto->text(), QStringLiteral("MANUTENCAO PREVENTIVA"));
    EXPECT_EQ(f.edtCliente->currentData().toInt(), 7);
    EXPECT_EQ(f.edtVendedor->currentData().toInt(), 3);
    EXPECT_EQ(f.edtSubTot->text(), QStringLiteral("425,00"));
    EXPECT_EQ(f.edtVlrUni->text(), QStringLiteral("425,0000"));
    EXPECT_EQ(f.memoobs->toPlainText(), QStringLiteral("Ordens de servico:  101 /  102 /  103 / "));
    digita(f.edtISS_I, QStringLiteral("5"));
    ASSERT_TRUE(f.edtISS_IExit());
    ASSERT_EQ(f.itens().size(), 1);
    EXPECT_EQ(f.itens()[0].subtotal, 425_dec);
    f.btnFechaNotaClick();
    ASSERT_TRUE(f.PageFechamento->isVisible());
    EXPECT_EQ(f.edtVlrPro->text(), QStringLiteral("425,00"));
    f.chkIssRetido->setChecked(true);
    digita(f.edtAliqPis, QStringLiteral("0,65"));
    digita(f.edtAliqIr, QStringLiteral("1,5"));
    digita(f.edtAliqCsll, QStringLiteral("1"));
    digita(f.edtAliqInss, QStringLiteral("11"));
    f.calculaImpostos();
    EXPECT_EQ(f.edtVlrTot->text(), QStringLiteral("403,75"));
    f.rdCidadeCliente->setChecked(true);
    f.rdOutro->click();
    ASSERT_TRUE(f.btnSalvarClick());
    const int nroVen = f.NroVenGravado;
    // The orders linked to the invoice: their services are billed once. On "Outras operações" it
    // takes no money, so they stay ready for the workshop's billing.
    EXPECT_EQ(conta(QStringLiteral("LINK_OPERACAO"), QStringLiteral("RECEB_OPER = 'ORDEM SERVICO' AND MANDA_NRO_OPE = %1").arg(nroVen)), 3);
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD IN (101, 102, 103) AND STATUS_ORD = 3")), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(VLR_TOTAL AS VARCHAR(20)) FROM NOTA_FISCAL")).toString(), QStringLiteral("403.75"));

    // The fill: model and series 99, the city of rendering, the packed tax fields.
    const QVariantMap cab = aplicativo->primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :n"), {{QStringLiteral("n"), nroVen}},
                                                      QStringLiteral("INTEGRADOR"));
    vk::nfe::RegistroDocumento reg;
    reg.OpenFile();
    ASSERT_TRUE(vk::notas::PrintNotaM7(contexto(), *funcoes, reg, {}, nroVen, cab.value(QStringLiteral("INTEGRADOR")).toInt(), 7));
    reg.tblNotas.First();
    const auto h = [&reg](const char* c) { return reg.tblNotas.FieldByName(QLatin1String(c)).AsString().toStdString(); };
    EXPECT_EQ(reg.tblNotas.FieldByName(QStringLiteral("Modelo")).AsInteger(), 99);
    EXPECT_EQ(h("serie_not"), "99");
    EXPECT_EQ(reg.tblNotas.FieldByName(QStringLiteral("cid_prest_servico")).AsInteger(), 1);
    EXPECT_EQ(h("t_esp_not"), "1");
    EXPECT_EQ(h("t_nom_not"), "vPis=2.76:vCofins=0:vIr=6.38:");
    EXPECT_EQ(h("t_end_not"), "vIss=21.25:aIss=5:vInss=46.75:");
    EXPECT_EQ(h("t_mun_not"), "vCsll=4.25:");
    EXPECT_EQ(h("t_marca_not"), "natTrib=^");
    EXPECT_EQ(h("obs_Geral"), QStringLiteral("Ordens de servico:  101 /  102 /  103 / ").toStdString());
    reg.tblItens.First();
    EXPECT_EQ(reg.tblItens.FieldByName(QStringLiteral("cod_mer")).AsInteger(), 10);
    EXPECT_EQ(reg.tblItens.FieldByName(QStringLiteral("sub_tot_pro")).AsDecimal(), 425_dec);
}

} // namespace

// The customer in the shop's city (the same name in another case, with and without accent): the
// place of the service is offered once; with no nature offered the group says where to offer them.
TEST_F(NotaServicoJanela, TheShopsCityOfferedOnceAndNoNatureSaysWhereToSetThem)
{
    {
        vk::test::DadosDoTeste dados{gerencia.get()};
        vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET NOME_CID = 'Ijuí', CIDADE = 'Ijuí'"), {});
    }
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    rec(QStringLiteral("UPDATE CLIENTES SET CIDADE = 'IJUÍ' WHERE CODIGO = 7"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmVendasDBv40_Dig_Nfse f(contexto());
    f.resize(1366, 768);
    f.show();
    EXPECT_TRUE(f.naturezasTrib.isEmpty());
    auto* aviso = f.findChild<QLabel*>(QStringLiteral("lblSemNaturezas"));
    ASSERT_TRUE(aviso);
    EXPECT_TRUE(aviso->text().contains(QString::fromUtf8("Lista de Natureza da prestação do serviço")));
    f.btnIncluirClick();
    cabecalho(f);
    ASSERT_TRUE(item(f, 10));
    f.btnFechaNotaClick();
    EXPECT_EQ(f.rdCidadeEmpresa->text(), QString::fromUtf8("0 - Ijuí"));
    EXPECT_TRUE(f.rdCidadeEmpresa->isChecked());
    EXPECT_FALSE(f.rdCidadeCliente->isVisible());
    f.PageFechamento->setCurrentWidget(f.TabCalculo);
    EXPECT_TRUE(f.grab().save(vk::test::pastaImagens(QStringLiteral("nota_servico_1366x768")) + QStringLiteral("/cidade_uma_vez.png")));
    // Another city: both places offered again.
    f.btnRetornaNotaClick();
    rec(QStringLiteral("UPDATE CLIENTES SET CIDADE = 'CRUZ ALTA' WHERE CODIGO = 7"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    f.btnFechaNotaClick();
    EXPECT_TRUE(f.rdCidadeCliente->isVisible());
    EXPECT_EQ(f.rdCidadeCliente->text(), QStringLiteral("1 - CRUZ ALTA"));
}
