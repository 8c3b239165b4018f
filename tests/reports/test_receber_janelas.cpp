// The receivables report windows: every box a user types into refused with a message naming it
// before anything runs, typed names reaching the database only as bound values, and pictures at 1366x768 of both tabs, the statement
// window, a page of each report and a letter (receber_1366x768/*.png beside the test program).
#include "tests/reports/ReceberFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/CartasCobranca.h>
#include <reports/finance/JanelasReceber.h>

#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

class ReceberJanelasTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        if (HasFatalFailure())
            return;
        cliente(1, QStringLiteral("O'REILLY"), {{QStringLiteral("FONE1"), QStringLiteral("(51) 3333-4444")}, {QStringLiteral("LIMITE"), QStringLiteral("500")}});
        grava();
        Parcela p;
        p.vencimento = QDate::currentDate().addDays(-10);
        p.emissao = QDate::currentDate().addDays(-20);
        p.saldo = QStringLiteral("1234.50");
        p.taxa = QStringLiteral("0.33");
        p.valorTitulo = QStringLiteral("1234.50");
        parcela(p);
        gravaTudo();
    }
    template <class F>
    QStringList comandos(F&& f)
    {
        QStringList r;
        vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { r << sql; });
        vk::db::setStatementHook([&](const QString&, const QString& sql, const QVariantMap&) { r << sql; });
        f();
        vk::db::setReadHook({});
        vk::db::setStatementHook({});
        return r;
    }
    static QString pasta()
    {
        const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/receber_1366x768");
        QDir().mkpath(p);
        return p;
    }
    // A report page as the preview shows it.
    void salvaPagina(const vk::report::Document& doc, const QString& nome)
    {
        ASSERT_GT(doc.pageCount(), 0);
        EXPECT_TRUE(vk::report::pageImage(doc, 0, 1.5).save(pasta() + QLatin1Char('/') + nome));
    }
};

} // namespace

TEST_F(ReceberJanelasTest, BadInputIsRefusedNamingItsBoxBeforeAnythingRuns)
{
    TmrgClientesAtraso w(contexto(), rdp, *receber, *aplicativo);
    w.show();
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"cut-off 31/02", [&] { w.EdtData->setText(QStringLiteral("31/02/2024")); }, "Data limite"},
        {"cut-off empty", [&] { w.EdtData->setText(QString()); }, "Data limite"},
        {"tolerance 5a", [&] { w.edtDias->setText(QStringLiteral("5a")); }, "Dias de tolerância"},
        {"rate abc", [&] { w.edtJuro->setText(QStringLiteral("abc")); }, "Valor juro ao dia"},
        {"rate five decimals", [&] { w.edtJuro->setText(QStringLiteral("0,33333")); }, "Valor juro ao dia"},
        {"code 12x", [&] { w.chkCodigo->setChecked(true); w.EdtCodigo->setText(QStringLiteral("12x")); }, "Código do cliente"},
        {"code too big", [&] { w.chkCodigo->setChecked(true); w.EdtCodigo->setText(QStringLiteral("99999999999")); }, "Código do cliente"},
        {"no credit state", [&] { w.chkCredito->setChecked(true); }, "Crédito do cliente"},
        {"issue 01/13", [&] { w.chkEmissao->setChecked(true); w.edtDataEm1->setText(QStringLiteral("01/13/2024")); w.edtDataEm2->setText(QStringLiteral("31/03/2024")); },
         "Data de emissão"},
        {"due date half", [&] { w.chkVencimento->setChecked(true); w.edtDataVen1->setText(QStringLiteral("01/03/2024")); w.edtDataVen2->setText(QStringLiteral("  /  /    ")); },
         "Data de vencimento"},
        {"company x", [&] { w.chkEmpresa->setChecked(true); w.edtCod2->setText(QStringLiteral("x")); }, "Código da empresa"},
        {"above 10,999", [&] { w.chkValor->setChecked(true); w.edtValor->setText(QStringLiteral("10,999")); }, "Parcelas acima de"},
        {"equal to text", [&] { w.chkValorIgual->setChecked(true); w.edtValorIgual->setText(QStringLiteral("dez")); }, "Parcelas c/ valor = a..."},
        {"total quote", [&] { w.chkTotal->setChecked(true); w.edtTotal->setText(QStringLiteral("1' OR '1'='1")); }, "Valor total acima de"},
        {"salesperson none", [&] { w.chkVendedores->setChecked(true); w.edtVen->setCurrentIndex(-1); }, "Vendedores"},
        {"products: sale dates", [&] { w.pgcRelatorios->setCurrentIndex(1); w.chkData->setChecked(true); w.edtData1->setText(QStringLiteral("32/01/2024")); w.edtData2->setText(QStringLiteral("01/02/2024")); },
         "Data de emissão"},
        {"products: due dates", [&] { w.pgcRelatorios->setCurrentIndex(1); w.chkDataV->setChecked(true); w.edtDatav1->setText(QStringLiteral("aa")); }, "Data de vencimento"},
        {"products: customer none", [&] { w.pgcRelatorios->setCurrentIndex(1); w.chkCliente->setChecked(true); w.edtCliente1->setCurrentIndex(-1); }, "Cliente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (QCheckBox* k : w.findChildren<QCheckBox*>())
            k->setChecked(false);
        w.pgcRelatorios->setCurrentIndex(0);
        w.EdtData->setText(QStringLiteral("31/03/2024"));
        w.edtDias->setText(QStringLiteral("0"));
        w.edtJuro->setText(QStringLiteral("0"));
        c.prepara();
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        const QStringList sqls = comandos([&] { w.btnImprimirClick(); });
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(sqls.isEmpty()) << sqls.join(QLatin1Char('\n')).toStdString();
    }

    TMrgExtratodeClientes e(contexto(), rdp, *receber);
    e.show();
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casosExtrato[] = {
        {"range start empty", [&] { e.EdtDataIn->setText(QString()); }, "Extrato entre as datas"},
        {"range end 30/02", [&] { e.EdtDataFim->setText(QStringLiteral("30/02/2024")); }, "Extrato entre as datas"},
        {"code a", [&] { e.chkCodigo->setChecked(true); e.EdtCodigo->setText(QStringLiteral("a")); }, "Código do cliente"},
        {"company 1.5", [&] { e.chkEmpresa->setChecked(true); e.edtCod->setText(QStringLiteral("1.5")); }, "Código da empresa"},
    };
    for (const auto& c : casosExtrato) {
        SCOPED_TRACE(c.caso);
        for (QCheckBox* k : e.findChildren<QCheckBox*>())
            k->setChecked(false);
        e.EdtDataIn->setText(QStringLiteral("01/03/2024"));
        e.EdtDataFim->setText(QStringLiteral("31/03/2024"));
        c.prepara();
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        const QStringList sqls = comandos([&] { e.btnImprimirClick(); });
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(sqls.isEmpty()) << sqls.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ReceberJanelasTest, TypedNamesAreBoundAndTheRunLeavesNoReportOpen)
{
    TmrgClientesAtraso w(contexto(), rdp, *receber, *aplicativo);
    w.show();
    w.chkNome->setChecked(true);
    w.EdtNome->setText(QStringLiteral("O'REILLY"));
    QList<QStringList> p;
    dialogs.inspect([&](QDialog&) { p = paginasDe(rdp); }).reject();
    const QStringList sqls = comandos([&] { w.btnImprimirClick(); });
    EXPECT_EQ(dialogs.pending(), 0);
    for (const QString& s : sqls)
        EXPECT_FALSE(s.contains(QLatin1String("REILLY"))) << s.toStdString();
    EXPECT_TRUE(corpo(p.value(0)).value(0).contains(QLatin1String("O'REILLY")));

    EXPECT_FALSE(rdp.aberto());
}

TEST_F(ReceberJanelasTest, TheCustomerSearchWritesTheChosenActiveCustomersName)
{
    // The customer search as an installation has it.
    {
        aplicativo->dtmConectBanco(true);
        vk::db::Query q(aplicativo->mainDb,
                        QStringLiteral("INSERT INTO MENU_GRID_RAPIDO (nome_da_opcao, campo_ligcao, file_ligcao, script_sql, script_order) "
                                       "VALUES ('frmbuscacliente', 'Codigo', 'clientes c', 'c.codigo \"Codigo\" ,\r\nc.nome \"Nome\"', "
                                       "'Order by c.nome')"),
                        {}, &aplicativo->mainTx);
        q.ExecSQL();
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    TMrgExtratodeClientes extrato(contexto(), rdp, *receber);
    TmrgClientesAtraso atraso(contexto(), rdp, *receber, *aplicativo);
    EXPECT_EQ(extrato.btnVendedor->toolTip(), QStringLiteral("Localizar vendedor"));
    for (const auto& [botao, nome] : {std::pair{extrato.btncliente, extrato.EdtNome}, std::pair{atraso.btnCliente, atraso.EdtNome}}) {
        EXPECT_EQ(botao->toolTip(), QStringLiteral("Localizar cliente"));
        dialogs.click(QStringLiteral("btnOk"));
        botao->click();
        EXPECT_EQ(nome->text(), QStringLiteral("O'REILLY"));
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

TEST_F(ReceberJanelasTest, PicturesOfTheWindowsAndThePagesAt1366x768)
{
    TmrgClientesAtraso w(contexto(), rdp, *receber, *aplicativo);
    w.resize(1366 - 16, 768 - 38);
    w.show();
    EXPECT_TRUE(w.grab().save(pasta() + QStringLiteral("/contas_a_receber.png")));
    w.rdBoletos->setChecked(true);
    EXPECT_TRUE(w.grab().save(pasta() + QStringLiteral("/contas_a_receber_boletos.png")));
    w.pgcRelatorios->setCurrentIndex(1);
    EXPECT_TRUE(w.grab().save(pasta() + QStringLiteral("/relatorio_por_produtos.png")));
    for (QToolButton* b : {w.btnImprimir, w.btnExcel, w.btnSair})
        EXPECT_TRUE(w.rect().contains(b->mapTo(&w, b->rect().bottomRight())));
    w.pgcRelatorios->setCurrentIndex(0);
    w.rdRelatorio->setChecked(true);
    w.rdNaoCapitalizado->setChecked(true);
    dialogs.inspect([&](QDialog&) { salvaPagina(rdp.documento(), QStringLiteral("pagina_contas_a_receber.png")); }).reject();
    w.btnImprimirClick();

    TMrgExtratodeClientes e(contexto(), rdp, *receber);
    e.resize(1366 - 16, 768 - 38);
    e.show();
    EXPECT_TRUE(e.grab().save(pasta() + QStringLiteral("/extrato_de_clientes.png")));
    e.EdtDataIn->setText(QDate::currentDate().addDays(-60).toString(QStringLiteral("dd/MM/yyyy")));
    dialogs.inspect([&](QDialog&) { salvaPagina(rdp.documento(), QStringLiteral("pagina_extrato.png")); }).reject();
    e.btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);

    rec(QStringLiteral("INSERT INTO CONFIG (CODIGO, CARTA3) VALUES (1, 'Prezado cliente, não identificamos o pagamento das parcelas abaixo. "
                       "Caso já tenha pago, desconsidere esta carta; do contrário, procure-nos para regularizar.')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    gravaTudo();
    OpcoesCartas o;
    TqrpCartas cartas(leituraReceber(), EmpresaCarta{QStringLiteral("LOJA CENTRAL LTDA"), QStringLiteral("AV BRASIL 1000"), QStringLiteral("PORTO ALEGRE"),
                                                     QStringLiteral("RS"), QStringLiteral("90000-000"), QStringLiteral("12.345.678/0001-90"),
                                                     QStringLiteral("123456789"), QStringLiteral("(51) 3000-0000")});
    salvaPagina(cartas.prnModeloG(o), QStringLiteral("carta.png"));
}
