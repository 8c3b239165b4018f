// The salesperson report: the list and the cards of the register with their filters, and the
// flex balance of each salesperson (brought forward before the period, the period's movements,
// the part tied to open goods on approval) detailed and totalled, each compared with lines
// written by hand; the window's refusals and its picture.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/RelatoriosFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaVendedores.h>

#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Report lines shown as text when a comparison fails.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n" << l.join(QLatin1Char('\n')).toStdString();
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

const QDate kInicio = QDate::currentDate().addDays(-10);
const QDate kFim = QDate::currentDate();

class RelatorioVendedoresTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        sql(u("DELETE FROM VENDEDORES"));
        vendedor(7, "ANA SOUZA", "CURITIBA", "2.50");
        vendedor(8, "BETO LIMA", "CASCAVEL", "1");
        vendedor(9, "CARLA DIAS", "CURITIBA", "2.50");
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (31, 'MERCADO CENTRAL')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        // An open approval (package 50) and one billed already (package 51).
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, COD_VEN, TIP_VEN, FORMA_PAG) VALUES (50, 7, '+', 'Condicional')"));
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, COD_VEN, TIP_VEN, FORMA_PAG) VALUES (51, 9, 'V', 'Condicional')"));
        // Ana: 12,00 and the approval's 3,00 before the period, +10,00 and -4,00 inside.
        flex(7, 101, 1, kInicio.addDays(-5), 31, "VENDA 101", "12");
        flex(7, 50, 999, kInicio.addDays(-3), 31, "CONDICIONAL 50", "3");
        flex(7, 102, 1, kInicio.addDays(1), 31, "VENDA 102", "10");
        flex(7, 103, 2, kInicio.addDays(2), 404, "VENDA 103", "-4");
        // Carla: a billed approval counts in the balance, not in the unbilled part.
        flex(9, 51, 999, kInicio.addDays(3), 31, "CONDICIONAL 51", "5.5");
        grava();
    }
    void vendedor(int c, const char* nome, const char* cidade, const char* com)
    {
        sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, END_VEN, BAI_VEN, CIDADE, UF, CEP_VEN, FONE1_VEN, FONE2_VEN, CEL_VEN, CPF_VEN, "
              "RG_VEN, EMAIL_VEN, COM_VEN) VALUES (:c, :n, 'RUA XV 10', 'CENTRO', :ci, 'PR', '80000-000', '41 3333-1111', '41 3333-2222', "
              "'41 99999-0000', '123.456.789-09', '1234567', 'vendas@loja.com.br', :com)"),
            {{"c", c}, {"n", u(nome)}, {"ci", u(cidade)}, {"com", QLatin1String(com)}});
    }
    void flex(int ven, int venda, int cx, const QDate& d, int cli, const char* hist, const char* valor)
    {
        sql(u("INSERT INTO MOV_SALDO_FLEX (COD_VEN, NRO_VENDA, NRO_CX, DATA, COD_CLI, HISTORICO, VLR_SALDO_FLEX) "
              "VALUES (:v, :n, :cx, :d, :cli, :h, :s)"),
            {{"v", ven}, {"n", venda}, {"cx", cx}, {"d", d}, {"cli", cli}, {"h", u(hist)}, {"s", QLatin1String(valor)}});
    }
    QList<QStringList> roda(const OpcoesVendedores& o)
    {
        conectaRelatorios();
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeVendedores(m, Base{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg},
                              Base{receber->dtbReceberMrg, &receber->ibtReceberMrg}, o);
        });
    }
    static QStringList semBrancos(const QList<QStringList>& p)
    {
        QStringList r;
        for (const QStringList& pg : p)
            for (const QString& l : pg)
                if (!l.isEmpty())
                    r << l;
        return r;
    }
    static QString saldo(const char* atual, const char* nf, const char* total)
    {
        return Linha().d(90, u("Saldo atual / nao faturado / Total ")).d(105, u(atual)).d(120, u(nf)).d(135, u(total)).texto();
    }
    static QString mov(int venda, int cx, const QDate& d, const char* cliente, const char* hist, const char* valor)
    {
        return Linha().e(1, QString::number(venda)).e(10, QString::number(cx)).e(20, d.toString(u("dd/MM/yyyy"))).e(35, u(cliente)).e(75, u(hist))
            .d(135, u(valor)).texto();
    }
};

TEST_F(RelatorioVendedoresTest, FlexBalanceWithPeriodBringsTheBalanceForwardAndKeepsTheUnbilledPart)
{
    OpcoesVendedores o;
    o.modelo = ModeloVendedores::SaldoFlex;
    o.filtro.periodo = std::pair{kInicio, kFim};
    const QStringList l = corpoRelatorio(roda(o));
    const QString regua(135, QLatin1Char('-'));
    const QStringList esperado{
        Linha().e(5, u("Vendedor: 7 ANA SOUZA")).d(110, u("Saldo Anterior ")).d(135, u("15,00")).texto(),
        mov(102, 1, kInicio.addDays(1), "MERCADO CENTRAL", "VENDA 102", "10,00"),
        // The customer 404 is not registered: an empty name.
        mov(103, 2, kInicio.addDays(2), "", "VENDA 103", "-4,00"),
        Linha().d(135, QString(40, QLatin1Char('-'))).texto(),
        saldo("21,00", "3,00", "18,00"),
        regua,
        Linha().e(5, u("Vendedor: 9 CARLA DIAS")).d(110, u("Saldo Anterior ")).d(135, u("0,00")).texto(),
        mov(51, 999, kInicio.addDays(3), "MERCADO CENTRAL", "CONDICIONAL 51", "5,50"),
        Linha().d(135, QString(40, QLatin1Char('-'))).texto(),
        saldo("5,50", "0,00", "5,50"),
        regua,
        Linha().d(110, u("Saldo Total Final")).d(135, u("23,50")).texto(),
    };
    EXPECT_EQ(l.mid(0, esperado.size()), esperado);
    EXPECT_EQ(l.size(), esperado.size());
    // Beto has no movement: absent though he passes the filters.
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(u("BETO")));
}

TEST_F(RelatorioVendedoresTest, WithoutPeriodNothingIsBroughtForwardAndTheTotaliserPrintsOneLineEach)
{
    OpcoesVendedores o;
    o.modelo = ModeloVendedores::SaldoFlex;
    const QStringList l = semBrancos(roda(o));
    EXPECT_TRUE(l.contains(Linha().e(5, u("Vendedor: 7 ANA SOUZA")).d(110, u("Saldo Anterior ")).d(135, u("0,00")).texto()));
    // Every movement of Ana, the unbilled part still subtracted.
    EXPECT_TRUE(l.contains(mov(101, 1, kInicio.addDays(-5), "MERCADO CENTRAL", "VENDA 101", "12,00")));
    EXPECT_TRUE(l.contains(saldo("21,00", "3,00", "18,00")));

    o.modelo = ModeloVendedores::TotalFlex;
    o.filtro.cidade = u("CURI");
    const QStringList t = semBrancos(roda(o));
    const qsizetype i = t.indexOf(Linha().e(5, u("Vendedor: 7 ANA SOUZA")).d(90, u("Saldo atual / nao faturado / Total ")).d(105, u("21,00"))
                                      .d(120, u("3,00")).d(135, u("18,00")).texto());
    ASSERT_GE(i, 0) << t.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(t.mid(i + 1, 3),
              (QStringList{Linha().e(5, u("Vendedor: 9 CARLA DIAS")).d(90, u("Saldo atual / nao faturado / Total ")).d(105, u("5,50"))
                               .d(120, u("0,00")).d(135, u("5,50")).texto(),
                           QString(135, QLatin1Char('-')), Linha().d(110, u("Saldo Total Final")).d(135, u("23,50")).texto()}));
    // Nothing of the detailed run's title block comes back.
    EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(u("Historico")));
    EXPECT_EQ(t.join(QLatin1Char('\n')).count(u("Totalizador de saldo flex")), 1);
}

TEST_F(RelatorioVendedoresTest, ListAndCardsFollowTheFiltersAndTheOrder)
{
    struct Caso {
        const char* nome;
        FiltroVendedores f;
        QList<int> codigos;
    };
    FiltroVendedores porNome, porCidade, porCodigo, porComissao, ordemCodigo;
    porNome.nome = u("BE");
    porCidade.cidade = u("CURITIBA");
    porCodigo.codigos = std::pair{8, 9};
    porComissao.comissao = vk::Decimal::parse(u("2.5"));
    ordemCodigo.porCodigo = true;
    ordemCodigo.nome = u("%"); // a typed wildcard stays a value
    for (const Caso& c : {Caso{"todos", FiltroVendedores{}, {7, 8, 9}}, Caso{"nome", porNome, {8}}, Caso{"cidade", porCidade, {7, 9}},
                          Caso{"codigo", porCodigo, {8, 9}}, Caso{"comissao", porComissao, {7, 9}}, Caso{"ordem", ordemCodigo, {7, 8, 9}}}) {
        SCOPED_TRACE(c.nome);
        OpcoesVendedores o;
        o.filtro = c.f;
        const QStringList l = corpoRelatorio(roda(o));
        QList<int> vistos;
        for (const QString& linha : l)
            if (!linha.startsWith(QLatin1Char(' ')) && !linha.startsWith(QLatin1Char('-')) && !linha.startsWith(QLatin1Char('1')))
                vistos << linha.section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_EQ(vistos, c.codigos);
    }
    OpcoesVendedores o;
    o.filtro.codigos = std::pair{7, 7};
    const QList<QStringList> p = roda(o);
    EXPECT_TRUE(p[0].join(QLatin1Char('\n')).contains(u("Relatorio de vendedores")));
    EXPECT_EQ(corpoRelatorio(p),
              (QStringList{Linha().e(1, u("7")).e(10, u("ANA SOUZA")).e(70, u("41 3333-1111")).e(85, u("41 3333-2222")).e(120, u("41 99999-0000")).texto(),
                           Linha().e(5, u("RUA XV 10")).e(50, u("CENTRO")).e(80, u("CURITIBA")).e(105, u("PR")).e(110, u("80000-000")).texto(),
                           Linha().e(1, u("123.456.789-09")).e(30, u("1234567")).e(60, u("vendas@loja.com.br")).e(125, u("2,5")).texto(),
                           QString(135, QLatin1Char('-'))}));

    o.modelo = ModeloVendedores::Ficha;
    const QStringList f = semBrancos(roda(o));
    // The printed text carries no accents.
    const qsizetype i = f.indexOf(u(" Codigo do vendedor:  7"));
    ASSERT_GE(i, 0) << f.join(u("\n")).toStdString();
    EXPECT_EQ(f.mid(i, 12), (QStringList{u(" Codigo do vendedor:  7"), u("   Nome do vendedor:  ANA SOUZA"), u("           Endereco:  RUA XV 10"),
                                          u("             Bairro:  CENTRO"), u("             Cidade:  CURITIBA Estado: PR"),
                                          u("                Cep:  80000-000"), u("          Telefones:  41 3333-1111        41 3333-2222"),
                                          u("                CPF:  123.456.789-09     Identidade:1234567"), u("            Celular:  41 99999-0000"),
                                          u("           Comissao:  2,5"), u("             E_Mail:  vendas@loja.com.br"), QString(135, QLatin1Char('-'))}));
}

TEST_F(RelatorioVendedoresTest, TheWindowShowsTheFlexModelsOnlyWithTheSettingAndRefusesBadFilters)
{
    conectaRelatorios();
    {
        auto w = std::make_unique<TMrgVendedores>(contexto(), rdp, *aplicativo, *receber);
        w->show();
        EXPECT_EQ(w->windowTitle(), u("Relatório de vendedores"));
        EXPECT_FALSE(w->rdFlex->isVisible());
        EXPECT_FALSE(w->chkData->isVisible());
        EXPECT_TRUE(w->rdRelatorio->isChecked());
        EXPECT_TRUE(w->rdNomeVen->isChecked());
    }
    ajuste(u("chkVlrFlex"), u("SIM"));
    auto w = std::make_unique<TMrgVendedores>(contexto(), rdp, *aplicativo, *receber);
    w->show();
    EXPECT_TRUE(w->rdFlex->isVisible());
    EXPECT_TRUE(w->rdTotal->isVisible());
    EXPECT_TRUE(w->lblA->isVisible());
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/MrgVendedores.png")));

    struct Ruim {
        QCheckBox* caixa;
        QLineEdit* campo;
        const char* texto;
        const char* mensagem;
    };
    for (const Ruim& r : {Ruim{w->chkCodigo, w->edtCodVen1, "abc", "Código"}, {w->chkCodigo, w->edtCodVen1, "", "Código"},
                          {w->chkCom, w->edtCom, "2,5x", "Comissão"},
                          {w->chkCom, w->edtCom, "", "Comissão"}, {w->chkCom, w->edtCom, "1,234", "Comissão"},
                          {w->chkData, w->edtData1, "31/02/2026", "Periodo"}, {w->chkData, w->edtData1, "", "Periodo"}}) {
        SCOPED_TRACE(std::string(r.mensagem) + " " + r.texto);
        r.caixa->setChecked(true);
        r.campo->setText(u(r.texto));
        w->edtCodVen2->setText(u("10"));
        w->edtData2->setText(kFim.toString(u("dd/MM/yyyy")));
        dialogs.expect(u(r.mensagem)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        r.caixa->setChecked(false);
    }
    w->rdFlex->setChecked(true);
    w->chkData->setChecked(true);
    w->edtData1->setText(kInicio.toString(u("dd/MM/yyyy")));
    w->edtData2->setText(kFim.toString(u("dd/MM/yyyy")));
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(corpoRelatorio(p).contains(saldo("21,00", "3,00", "18,00")));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/vendedores_saldo_flex.png")));
}

} // namespace
