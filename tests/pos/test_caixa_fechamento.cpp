// Closing a cash desk: the closing balance and the next desk by kind and settings, the card
// companies' titles in one operation with the desk, the refusals by user, the closing window and
// the desk's movement report (its sale items found by the entry's coupon number).
#include "CaixaFixture.h"

#include <pos/cashdesk/rules/CaixaRegras.h>
#include <pos/cashdesk/RelatorioCaixa.h>
#include <pos/cashdesk/frmFechamentoCx.h>
#include <platform/report/PageRenderer.h>
#include <schema/AtualizacaoDados.h>
#include <tests/support/FalhaCommit.h>

#include <platform/ui/DataGrid.h>

#include <QCheckBox>
#include <QComboBox>
#include <platform/ui/DBSearchEdit.h>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace vk::literals;

class FechamentoTest : public vk::test::CaixaFixture {
protected:
    vk::caixa::Resultado fecha(int nro, const QDate& proximo = QDate::currentDate().addDays(1))
    {
        return vk::caixa::fechaCaixa(contexto(), vk::caixa::usuarioCaixa(contexto()), nro,
                                     {QDate::currentDate(), QStringLiteral("18:30"), proximo, QStringLiteral("PEDRO")});
    }
    // A card company whose titles go to customer 500 of the receivables database.
    void cartao(int codigo, const char* nome, double taxaJur, double taxaAdm, int dias)
    {
        sql(QStringLiteral("INSERT INTO CARTAO_CREDITO (COD_CAR, NOM_CAR, DIAS_VENC, TAXA_JUR, TAXA_ADM, CLI_CAR, TIPO_CAR) "
                           "VALUES (:c, :n, :d, :j, :a, 500, 'C')"),
            {{"c", codigo}, {"n", QLatin1String(nome)}, {"d", dias}, {"j", taxaJur}, {"a", taxaAdm}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        rec(QStringLiteral("UPDATE OR INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (500, 'ADMINISTRADORA VISA', 'A') MATCHING (CODIGO)"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    int titulos() { return rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")).toInt(); }
};

TEST_F(FechamentoTest, AnEmptyDeskClosesAtItsOpeningAndTheNextDeskFollowsKindAndSettings)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        bool gerente;
        const char* naoAbreNormal; // chk_cx_NAO_Abre_aut
        const char* abrePorUsuario; // chk_cx_PU_Abre_aut
        bool proximo;
    } casos[] = {
        {"A opens the next A", "A", false, "NAO", "NAO", true},
        {"A with the normal desk not opened", "A", false, "SIM", "NAO", false},
        {"2 without its setting", "2", false, "NAO", "NAO", false},
        {"2 with its setting", "2", false, "NAO", "SIM", true},
        {"a manager's G never", "G", true, "NAO", "SIM", false},
    };
    int nro = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM MOVCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        ajuste(QStringLiteral("chk_cx_NAO_Abre_aut"), QLatin1String(c.naoAbreNormal));
        ajuste(QStringLiteral("chk_cx_PU_Abre_aut"), QLatin1String(c.abrePorUsuario));
        gerente(c.gerente);
        caixa(++nro, QLatin1String(c.tipo), 75.40, QDate::currentDate().addDays(-1));
        const auto r = fecha(nro);
        ASSERT_TRUE(r.ok()) << r.recusa.toStdString();
        EXPECT_EQ(desk(nro, "TIPO_CAIXA").toString(), QStringLiteral("F"));
        EXPECT_EQ(dec(desk(nro, "VLR_FEC")), QStringLiteral("75.40"));
        EXPECT_EQ(dec(desk(nro, "SOMA_VEN")), QStringLiteral("0.00"));
        EXPECT_EQ(desk(nro, "HORA_FE").toString(), QStringLiteral("18:30"));
        EXPECT_EQ(abertos(QLatin1String(c.tipo)), c.proximo ? 1 : 0);
        if (c.proximo) {
            const QString onde = QStringLiteral(" FROM MOVCAIXA WHERE TIPO_CAIXA = :t");
            EXPECT_EQ(dec(valor(QStringLiteral("SELECT VLR_ABE") + onde, {{"t", QLatin1String(c.tipo)}})), QStringLiteral("75.40"));
            EXPECT_EQ(valor(QStringLiteral("SELECT OPERADOR") + onde, {{"t", QLatin1String(c.tipo)}}).toString(), QStringLiteral("PEDRO"));
            EXPECT_EQ(valor(QStringLiteral("SELECT DATA_CAI") + onde, {{"t", QLatin1String(c.tipo)}}).toDate(), QDate::currentDate().addDays(1));
        }
    }
}

TEST_F(FechamentoTest, TheRefusalsOfClosingByUser)
{
    vk::caixa::UsuarioCaixa balcao, dono, chefe;
    dono.porUsuario = true;
    dono.tipoUsuario = QStringLiteral("3");
    chefe.gerente = true;
    EXPECT_EQ(vk::caixa::recusasDoFechamento(balcao, QStringLiteral("F")), QStringList{QString::fromUtf8("Este caixa já está fechado.")});
    EXPECT_TRUE(vk::caixa::recusasDoFechamento(balcao, QStringLiteral("A")).isEmpty());
    EXPECT_TRUE(vk::caixa::recusasDoFechamento(balcao, QStringLiteral("7")).isEmpty());
    EXPECT_EQ(vk::caixa::recusasDoFechamento(balcao, QStringLiteral("G")), QStringList{QString::fromUtf8("Você não pode fechar o caixa gerente")});
    EXPECT_EQ(vk::caixa::recusasDoFechamento(dono, QStringLiteral("A")),
              QStringList{QString::fromUtf8("Você não pode fechar o caixa do outro usuário")});
    EXPECT_TRUE(vk::caixa::recusasDoFechamento(dono, QStringLiteral("3")).isEmpty());
    EXPECT_EQ(vk::caixa::recusasDoFechamento(chefe, QStringLiteral("A")), QStringList{QString::fromUtf8("Você não pode fechar o caixa balcão")});
}

TEST_F(FechamentoTest, ACardCompanyGetsOneTitleOfItsNetSales)
{
    ajuste(QStringLiteral("chkCartaocredito"), QStringLiteral("SIM"));
    cartao(3, "VISA", 0.50, 2, 30);
    cartao(4, "ELO", 0, 0, 30);
    const QDate dia(2026, 3, 10);
    caixa(7, QStringLiteral("A"), 0, dia);
    lanca(7, 18, 50, QStringLiteral("V.Credito VISA 11  JOSE"), 3, QStringLiteral("VISA"));
    lanca(7, 18, 50, QStringLiteral("V.Credito VISA 12  ANA"), 3, QStringLiteral("VISA"));
    lanca(7, 19, 50, QStringLiteral("Est. V.Credito VISA 12"), 3, QStringLiteral("VISA"));
    lanca(7, 25, 20, QStringLiteral("V.Debito ELO 13"), 4, QStringLiteral("ELO"));
    lanca(7, 26, 20, QStringLiteral("Est. V.Debito ELO 13"), 4, QStringLiteral("ELO"));
    const auto t = vk::caixa::totalCartao(*aplicativo, 7, 3);
    EXPECT_EQ(t.total, 50_dec);
    EXPECT_EQ(t.transacoes, 1);
    EXPECT_EQ(vk::caixa::liquidoCartao(t, 0.5_dec, 2_dec), 48.50_dec);

    ASSERT_TRUE(fecha(7).ok());
    // ELO's net total is 0: no title.
    EXPECT_EQ(titulos(), 1);
    EXPECT_EQ(rec(QStringLiteral("SELECT NRO_TIT || '|' || VLR_PAR || '|' || VLR_SALDO || '|' || TIPO_OP || '|' || NUMERO_CX || '|' || NOM_CLI "
                                 "FROM CONTASARECEBER")).toString(),
              QStringLiteral("CX - 7 10/03/2026|48.50|48.50|CF|7|ADMINISTRADORA VISA"));
    EXPECT_EQ(rec(QStringLiteral("SELECT DATA_VEN FROM CONTASARECEBER")).toDate(), dia.addDays(30));
    EXPECT_EQ(rec(QStringLiteral("SELECT DATA_EMI FROM CONTASARECEBER")).toDate(), dia);
}

TEST_F(FechamentoTest, AFailureOfTheCardTitlesKeepsTheDeskOpenAndWritesNoTitle)
{
    ajuste(QStringLiteral("chkCartaocredito"), QStringLiteral("SIM"));
    cartao(3, "VISA", 0, 0, 30);
    caixa(7, QStringLiteral("A"), 10);
    lanca(7, 18, 50, QStringLiteral("V.Credito VISA 11"), 3, QStringLiteral("VISA"));
    vk::test::preparaFalhaCommit(*receber);
    vk::test::recusaCommits(*receber);
    const auto r = fecha(7);
    EXPECT_FALSE(r.ok());
    vk::test::aceitaCommits(*receber);
    EXPECT_EQ(desk(7, "TIPO_CAIXA").toString(), QStringLiteral("A"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA")).toInt(), 1); // no next desk either
    EXPECT_EQ(titulos(), 0);
}

TEST_F(FechamentoTest, TheSaleOfAnEntryIsItsCouponNumberAfterThePrefix)
{
    struct Caso {
        const char* historico;
        int tipo;
        int cupom;
    } casos[] = {
        {"V.Vista 123  JOSE DA SILVA 2", 3, 123},
        {"V.Prazo 45  CONDOMINIO 1500", 4, 45},
        {"V.Cheque_Pré 77  ANA", 11, 77},
        {"V.Credito VISA 2 88  LOJA 9", 18, 88},
        {"V.Cartão Débito 90  ", 25, 90},
        {"V.Vale 3 31  PEDRO", 13, 31},
        {"CHEQUE 55 / 66", 10, 66},
        {"V.Vista   JOSE 12", 3, 0},
    };
    sql(QStringLiteral("INSERT INTO CARTAO_CREDITO (COD_CAR, NOM_CAR) VALUES (3, 'VISA 2')"));
    for (const Caso& c : casos)
        EXPECT_EQ(vk::caixa::cupomDoLancamento(QString::fromUtf8(c.historico), vk::caixa::prefixosDeVenda(*aplicativo, c.tipo, 3, QStringLiteral("Vale 3"))),
                  c.cupom)
            << c.historico;
}

class FechamentoJanelaTest : public FechamentoTest {
protected:
    void SetUp() override
    {
        FechamentoTest::SetUp();
        if (HasFatalFailure()) return;
        produto(9, 10);
        sql(QStringLiteral("UPDATE MERCADORIAS SET APE_CUP = 'CAFE TORRADO' WHERE COD_RED = 9"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void item(int cupom, const QDate& dia, double qtd, double unitario)
    {
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, DATA_CUPOM) "
                           "VALUES (:c, 1, 1, 9, :q, :u, :t, :d)"),
            {{"c", cupom}, {"q", qtd}, {"u", unitario}, {"t", qtd * unitario}, {"d", dia}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
};

TEST_F(FechamentoJanelaTest, TheWindowClosesTheChosenDeskAndPrintsItsMovement)
{
    const QDate hoje = QDate::currentDate();
    caixa(1, QStringLiteral("F"), 5, hoje.addDays(-2));
    caixa(2, QStringLiteral("A"), 100, hoje);
    lanca(2, 3, 30, QStringLiteral("V.Vista 123  JOSE 77"), 0, QStringLiteral("DINHEIRO"));
    lanca(2, 4, 45.50_dec, QStringLiteral("V.Prazo 124  ANA"));
    lanca(2, 2, 20, QStringLiteral("SANGRIA"));
    item(123, hoje, 2, 15);
    item(77, hoje, 1, 99);           // the customer's digits name no sale
    item(123, hoje.addDays(-1), 1, 4.25); // sold before the desk opened
    TfrmFechamentoCx f(contexto());
    f.resize(1366, 700);
    f.show();
    ASSERT_TRUE(f.posicionaCaixa(2));
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lblVLR_FEC"))->text(), QStringLiteral("110,00"));
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lblSOMA_VEN"))->text(), QStringLiteral("75,50"));
    EXPECT_EQ(f.gridItens->dataSetModel().rowCount(), 3);
    f.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_fechamento_lista.png"));

    f.btnEditarClick();
    ASSERT_TRUE(f.pnlFechamento->isVisible());
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    EXPECT_EQ(f.edtOperador->text(), QStringLiteral("ANA"));
    f.edtOperador->setText(QStringLiteral("PEDRO"));
    f.chkPrintItens->setChecked(true);
    f.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_fechamento.png"));
    dialogs.expect(QStringLiteral("Confirma fechamento do caixa ?")).click(QStringLiteral("Confirma"));
    preview();
    f.btnSalvarClick();
    EXPECT_EQ(desk(2, "TIPO_CAIXA").toString(), QStringLiteral("F"));
    EXPECT_EQ(dec(desk(2, "VLR_FEC")), QStringLiteral("110.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT OPERADOR FROM MOVCAIXA WHERE TIPO_CAIXA = 'A'")).toString(), QStringLiteral("PEDRO"));
    EXPECT_EQ(dec(valor(QStringLiteral("SELECT VLR_ABE FROM MOVCAIXA WHERE TIPO_CAIXA = 'A'"))), QStringLiteral("110.00"));
    EXPECT_FALSE(f.pnlFechamento->isVisible());

    const QString r = relatorio();
    const QStringList linhas = r.split(QLatin1Char('\n'));
    EXPECT_TRUE(r.contains(QStringLiteral("Movimento de caixa"))) << r.toStdString();
    // The whole header, as the other reports: the company's address and CNPJ too.
    EXPECT_TRUE(r.contains(QStringLiteral("Endereco: ")) && r.contains(QStringLiteral(" Cnpj: "))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Lancamentos de vendas"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("CAFE TORRADO"))) << r.toStdString();
    // The coupon's item of today only; the customer's digits and the day before bring nothing.
    EXPECT_EQ(r.count(QStringLiteral("CAFE TORRADO")), 1) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("99,00")));
    EXPECT_FALSE(r.contains(QStringLiteral("4,25")));
    // The quantity as a number reads: 2, not "2,000".
    EXPECT_TRUE(r.contains(QRegularExpression(QStringLiteral("CAFE TORRADO +2 X +15,00 = +30,00")))) << r.toStdString();
    bool saldo = false;
    for (const QString& l : linhas)
        if (l.startsWith(QStringLiteral("Saldo do caixa")) && l.contains(QStringLiteral("110,00")) && l.contains(QStringLiteral("75,50"))) saldo = true;
    EXPECT_TRUE(saldo) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("A vista")) && r.contains(QStringLiteral("30,00 - 1"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("1 - DINHEIRO")) || r.contains(QStringLiteral("1 - ")));
    vk::report::pageImage(rdp.documento(), 0, 1.0).save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_relatorio_fechamento.png"));
}

TEST_F(FechamentoJanelaTest, AManagerSeesTheCounterDeskClosingWithoutSalvar)
{
    caixa(2, QStringLiteral("A"), 100);
    gerente(true);
    TfrmFechamentoCx f(contexto());
    f.show();
    ASSERT_TRUE(f.posicionaCaixa(2));
    dialogs.expect(QString::fromUtf8("Você não pode fechar o caixa balcão")).click(QStringLiteral("Fechar"));
    f.btnEditarClick();
    EXPECT_TRUE(f.pnlFechamento->isVisible());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    f.btnCancelarClick();
    EXPECT_FALSE(f.pnlFechamento->isVisible());
}

TEST_F(FechamentoJanelaTest, AWithdrawalAtTheClosingGoesToTheChosenOpenDeskOnly)
{
    caixa(2, QStringLiteral("A"), 100);
    TfrmFechamentoCx f(contexto());
    f.show();
    // No desk chosen with Editar yet: refused, the amount stays.
    f.edtVlrSangria->setText(QStringLiteral("40"));
    dialogs.expect(QString::fromUtf8(vk::caixa::kSemCaixaAberto)).click(QStringLiteral("Fechar"));
    f.btnMenosClick();
    EXPECT_EQ(f.edtVlrSangria->text(), QStringLiteral("40"));
    ASSERT_TRUE(f.posicionaCaixa(2));
    f.btnEditarClick();
    f.btnMenosClick();
    EXPECT_EQ(dec(desk(2, "VLR_SAI")), QStringLiteral("40.00"));
    EXPECT_EQ(dec(desk(2, "VLR_FEC")), QStringLiteral("60.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT HIS_CAI FROM HISTORICOCAIXA")).toString(), QStringLiteral("Sangria de fechamento de caixa"));
    EXPECT_TRUE(f.edtVlrSangria->text().isEmpty());
}

} // namespace

namespace {

TEST_F(FechamentoJanelaTest, TheQuickSearchFindsADeskInTheChosenOrder)
{
    const QDate hoje = QDate::currentDate();
    caixa(1, QStringLiteral("F"), 5, hoje.addDays(-2), QStringLiteral("CARLOS"));
    caixa(2, QStringLiteral("F"), 7, hoje.addDays(-1), QStringLiteral("BRUNO"));
    caixa(3, QStringLiteral("A"), 9, hoje, QStringLiteral("ANA"));
    vk::schema::AtualizacaoDados().Ajusta_Padrao_dos_GRIDS_Ordem_Filtros(); // the window's orders, as the data update writes them
    TfrmFechamentoCx f(contexto());
    f.show();
    ASSERT_GE(f.edtOrdem->findText(QStringLiteral("Operador")), 0);
    EXPECT_TRUE(f.pnlBusca->isVisible());
    const auto nroAtual = [&] {
        return f.gridCaixa->dataSetModel().value(f.gridCaixa->dataSetModel().currentRow(), QStringLiteral("NRO_CAI")).toInt();
    };
    f.edtOrdem->setCurrentIndex(f.edtOrdem->findText(QStringLiteral("Operador")));
    f.edtOrdemClick();
    // Ordered by operator: ANA, BRUNO, CARLOS.
    EXPECT_EQ(f.gridCaixa->dataSetModel().value(0, QStringLiteral("NRO_CAI")).toInt(), 3);
    f.edtPesquisa->setText(QStringLiteral("bru"));
    EXPECT_EQ(nroAtual(), 2);
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lblVLR_ABE"))->text(), QStringLiteral("7,00"));
    f.edtPesquisa->clear();
    f.edtOrdem->setCurrentIndex(f.edtOrdem->findText(QString::fromUtf8("Número do caixa")));
    f.edtOrdemClick();
    f.edtPesquisa->setText(QStringLiteral("1"));
    EXPECT_EQ(nroAtual(), 1);
    // The search goes away with the desk grid while a desk is being closed.
    ASSERT_TRUE(f.posicionaCaixa(3));
    f.btnEditarClick();
    EXPECT_FALSE(f.pnlBusca->isVisible());
    f.btnCancelarClick();
    EXPECT_TRUE(f.pnlBusca->isVisible());
}

TEST_F(FechamentoJanelaTest, TheDepartmentLinesGiveItsShareOfTheSalesAndTheRest)
{
    const QDate hoje = QDate::currentDate();
    sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (5, 'BEBIDAS')"));
    produto(8, 10);
    sql(QStringLiteral("UPDATE MERCADORIAS SET DEP_MER = 5 WHERE COD_RED = 9"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET DEP_MER = 1, APE_CUP = 'PAO' WHERE COD_RED = 8"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    caixa(2, QStringLiteral("A"), 100, hoje);
    // Sale 123 paid with two forms counts once; sale 124 on credit.
    lanca(2, 3, 30, QStringLiteral("V.Vista 123  JOSE"), 0, QStringLiteral("DINHEIRO"));
    lanca(2, 10, 20, QStringLiteral("V.Cheque 123  JOSE"));
    lanca(2, 4, 45.50_dec, QStringLiteral("V.Prazo 124  ANA"));
    item(123, hoje, 2, 10);   // BEBIDAS 20,00
    item(124, hoje, 1, 17.50); // BEBIDAS 17,50
    item(123, hoje.addDays(-1), 1, 4); // before the opening: left out
    sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, DATA_CUPOM) "
                       "VALUES (123, 1, 2, 8, 1, 30, 30, :d)"),
        {{"d", hoje}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(vk::caixa::vendaDoDepartamento(*aplicativo, 2, 5, QStringLiteral("Outros")).round(2).toString(), QStringLiteral("37.50"));

    TfrmFechamentoCx f(contexto());
    f.resize(1366, 700);
    f.show();
    ASSERT_TRUE(f.posicionaCaixa(2));
    EXPECT_FALSE(f.edtDepartamento->isEnabled());
    f.chkDepartamento->click();
    EXPECT_TRUE(f.edtDepartamento->isEnabled());
    f.edtDepartamento->setCurrentIndex(f.edtDepartamento->findText(QStringLiteral("BEBIDAS")));
    f.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_fechamento_departamento.png"));
    preview();
    f.BtnImprimirClick();
    const QString r = relatorio();
    const QStringList linhas = r.split(QLatin1Char('\n'));
    // Name ending at column 120, amount at 132; the rest of the day's 95,50 under "Outros deptos.".
    const auto termina = [](const QString& linha, const QString& texto) { return linha.indexOf(texto) + texto.size(); };
    int depto = -1, outros = -1;
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].contains(QStringLiteral("BEBIDAS"))) depto = i;
        if (linhas[i].contains(QStringLiteral("Outros deptos."))) outros = i;
    }
    ASSERT_GE(depto, 0) << r.toStdString();
    ASSERT_GE(outros, 0) << r.toStdString();
    EXPECT_EQ(termina(linhas[depto], QStringLiteral("BEBIDAS")), 120) << linhas[depto].toStdString();
    EXPECT_EQ(termina(linhas[depto], QStringLiteral("37,50")), 132) << linhas[depto].toStdString();
    EXPECT_EQ(termina(linhas[outros], QStringLiteral("Outros deptos.")), 120) << linhas[outros].toStdString();
    EXPECT_EQ(termina(linhas[outros], QStringLiteral("58,00")), 132) << linhas[outros].toStdString();
    // The department's line comes right after the credit-card line (the seventh of the summary).
    EXPECT_TRUE(linhas[depto - 1].contains(QString::fromUtf8("Cartao de credito"))) << r.toStdString();
    EXPECT_EQ(outros, depto + 2);
    vk::report::pageImage(rdp.documento(), 0, 1.0).save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_relatorio_departamento.png"));
}

} // namespace
