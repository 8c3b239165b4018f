// One service order billed once, whatever bills, invoices, deletes or reverses it: sequences of
// the workshop's billing and reversal, NF-e of the order (taking money, or on "OUTRAS
// OPERACOES") and their deletion, in cash and on credit. After each, the desk, the titles, the
// stock and the dashboard hold what one billing (or none) holds, read by SQL written here.
#include "OrdemFixture.h"

#include <data/dtmCaixaVKQ.h>
#include <pos/cashdesk/EstornoVenda.h>
#include <pos/sale/GravacaoVenda.h>
#include <service/rules/PacoteOrdem.h>
#include <data/dtmReceber.h>
#include <reports/finance/InformativoVorlen.h>
#include <sales/invoices/EstornoNota.h>
#include <sales/invoices/ExclusaoNota.h>
#include <sales/invoices/GravacaoNota.h>
#include <sales/invoices/rules/RegistroNota.h>
#include <service/rules/FaturamentoOrdem.h>
#include <service/rules/FechamentoOrdem.h>

#include <QLabel>
#include <QTime>

namespace {

using namespace vk::os;
using vk::Decimal;
using vk::notas::FormaPagamento;

class FaturamentoUnico : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        abreCaixa();
        // The invoices post to the desk too, as a shop that takes money on them has it.
        ajuste(QStringLiteral("chkLib_Lanc_no_Caixa"), QStringLiteral("SIM"));
    }
    // Order 5, ready: product 1 3 x 20.00, product 2 2 x 20.00 (100.00).
    void ordemPronta()
    {
        Ordem o = novaOrdem(5, Pronta, {{1, "3", "20"}, {2, "2", "20"}});
        ASSERT_TRUE(grava(o));
    }
    // The workshop's closing of the whole 100.00, in cash or on credit in two instalments.
    static Fechamento fechamento(bool prazo)
    {
        Fechamento f;
        f.total = Decimal(100);
        f.formas = formasIniciais({});
        for (auto& x : f.formas)
            if (x.nome == (prazo ? QStringLiteral("VENDA A PRAZO") : QStringLiteral("DINHEIRO"))) x.valor = Decimal(100);
        f.pago = somaPaga(f);
        if (prazo) {
            f.parcelamento.valorTitulo = Decimal(100);
            f.parcelamento.vezes = 2;
            f.parcelamento.emissao = QDate(2026, 12, 1);
            f.parcelamento.parcelas = geraParcelas(f.parcelamento);
        }
        return f;
    }
    // The NF-e of the order as the entry takes it: its two goods, 100.00.
    static vk::notas::NotaParaGravar nota(FormaPagamento forma)
    {
        vk::notas::NotaParaGravar n;
        n.cab = {{QStringLiteral("COD_CLI"), 7},
                 {QStringLiteral("COD_NAT"), 1},
                 {QStringLiteral("CFOP_NAT"), QStringLiteral("5.102")},
                 {QStringLiteral("TIPO_NOTA"), QStringLiteral("S")},
                 {QStringLiteral("DATA_EMI"), QDate::currentDate()},
                 {QStringLiteral("DATA_SAI"), QDate::currentDate()},
                 {QStringLiteral("VLR_PRO"), QStringLiteral("100.00")},
                 {QStringLiteral("VLR_TOTAL"), QStringLiteral("100.00")},
                 {QStringLiteral("IND_FINAL"), QStringLiteral("Consumo")}};
        for (const auto& [p, q, s] : {std::tuple{1, "3", "60.00"}, std::tuple{2, "2", "40.00"}})
            n.itens << QVariantMap{{QStringLiteral("control"), p},           {QStringLiteral("COD_MER"), p},
                                   {QStringLiteral("QTD_MER"), QLatin1String(q)}, {QStringLiteral("VLR_UNI"), QStringLiteral("20")},
                                   {QStringLiteral("SUB_TOT"), QLatin1String(s)}, {QStringLiteral("cst"), QStringLiteral("0102")},
                                   {QStringLiteral("cfop"), QStringLiteral("5102")}, {QStringLiteral("NRO_TAB"), QStringLiteral("1")}};
        n.forma = forma;
        if (forma == FormaPagamento::APrazo) {
            n.parcelasDigitadas = 2;
            n.parcelas = {{1, QDate(2027, 1, 1), Decimal(50)}, {2, QDate(2027, 2, 1), Decimal(50)}};
        }
        n.origem = QStringLiteral("OS");
        n.ordens = {5};
        n.alterarEstoque = true;
        n.usuario = QStringLiteral("ADMIN");
        return n;
    }

    // One step of a sequence: 'F' the workshop bills, 'E' it reverses, 'N' an NF-e that takes the
    // money (in the case's form), 'O' an NF-e on "OUTRAS OPERACOES", 'X' the last NF-e deleted,
    // 'R' the last NF-e reversed by its reversal invoice.
    QString passo(char p, bool prazo)
    {
        switch (p) {
        case 'F': {
            Ordem o;
            if (!CarregaOrdem(*aplicativo, 5, o)) return QStringLiteral("não carregada");
            o.pastaPrograma = folder();
            const Fechamento f = fechamento(prazo);
            return FaturaOrdem(contexto(), *funcoes, o, &f).motivo();
        }
        case 'E': return EstornaFaturamento(contexto(), *funcoes, 5).motivo();
        case 'N':
        case 'O': {
            const vk::notas::NotaGravada g =
                vk::notas::GravaNota(contexto(), *funcoes, nota(p == 'O' ? FormaPagamento::Outras : prazo ? FormaPagamento::APrazo : FormaPagamento::AVista),
                                     QTime(10, 0).addSecs(60 * ++m_notas));
            if (g) m_ultima = {g.nroVen, g.integrador};
            return g.motivo();
        }
        case 'X': return vk::notas::ExcluiNota(contexto(), *funcoes, m_ultima, {}).motivo();
        case 'R': {
            // Only an authorised NF-e is reversed: the shop issues NF-e and this one was authorised.
            ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("7"));
            sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = :v, SERIE_NFE = 1, NOTA_IMP = 'T' WHERE NRO_VEN = :v AND INTEGRADOR = :i"),
                {{QStringLiteral("v"), m_ultima.nroVen}, {QStringLiteral("i"), m_ultima.integrador}});
            if (!aplicativo->dtmCommit()) return QStringLiteral("não autorizada");
            vk::notas::Estorno e;
            e.natureza = 1;
            e.cfopNatureza = QStringLiteral("1.202");
            e.data = QDate::currentDate();
            e.finalidade = 4;
            e.justificativa = QStringLiteral("MERCADORIA DEVOLVIDA PELO CLIENTE");
            e.chave = QString(44, QLatin1Char('4'));
            return vk::notas::GravaEstorno(contexto(), *funcoes, m_ultima, e).motivo();
        }
        }
        return QStringLiteral("passo desconhecido");
    }

    // The desk's sales, net of their reversals, by the kinds of HISTORICOCAIXA.
    Decimal vendasDoCaixa()
    {
        return Decimal::parse(valor(QStringLiteral("SELECT CAST(COALESCE(SUM(CASE WHEN TIP_LAN IN (3, 4, 10, 11, 12, 13, 18, 25) THEN VLR_LAN "
                                                   "WHEN TIP_LAN IN (5, 6, 14, 15, 16, 17, 19, 26) THEN -VLR_LAN ELSE 0 END), 0) AS NUMERIC(15,2)) "
                                                   "FROM HISTORICOCAIXA"))
                                  .toString());
    }
    Decimal somaRec(const char* sql) { return Decimal::parse(rec(QLatin1String(sql)).toString()); }

    int m_notas = 0;
    vk::notas::IdNota m_ultima;
};

// Each sequence's steps with what each answers (empty: done) and who holds the billing at the
// end: 'F' the workshop, 'N' an invoice, '-' nobody.
struct Sequencia {
    const char* passos;
    QStringList respostas;
    char fatura;

};

const QString kNaOficina = vk::notas::kOrdemFaturadaNaOficina.arg(5);
const QList<Sequencia> kSequencias = {
    // The workshop's billing and then an invoice that would take the money again.
    {"FN", {"", kNaOficina}, 'F'},
    // Its NF-e deleted: the order stays billed, is not billed again, and is reversed.
    {"FOXF", {"", "", "", kNaoFaturavel}, 'F'},
    {"FOXE", {"", "", "", ""}, '-'},
    // While the invoice stands the workshop's billing stands.
    {"FOE", {"", "", kEstornoEmNota}, 'F'},
    // An invoice that took the money billed it: the workshop neither bills nor reverses it.
    {"NF", {"", kFaturadaEmNota}, 'N'},
    {"NE", {"", kEstornoEmNota}, 'N'},
    // That invoice deleted: ready again, billed by the workshop once.
    {"NXF", {"", "", ""}, 'F'},
    // An invoice on "OUTRAS OPERACOES" bills nothing: the workshop bills.
    {"OF", {"", ""}, 'F'},
    {"OXF", {"", "", ""}, 'F'},
    // Reversed, then billed by an invoice, that deleted, billed again by the workshop.
    {"FEN", {"", "", ""}, 'N'},
    {"FENXF", {"", "", "", "", ""}, 'F'},
    {"FENXFN", {"", "", "", "", "", kNaOficina}, 'F'},
    // An NF-e that billed it reversed: its titles gone, the order is ready and billed once again.
    {"NRF", {"", "", ""}, 'F'},
    // One on "OUTRAS OPERACOES" reversed: the workshop's billing stands.
    {"FOR", {"", "", ""}, 'F'},
};

class Sequencias : public FaturamentoUnico, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(Sequencias, HoldOneBilling)
{
    const Sequencia& s = kSequencias.at(std::get<0>(GetParam()));
    const bool prazo = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(ordemPronta());
    const QString passos = QLatin1String(s.passos);
    for (int i = 0; i < passos.size(); ++i)
        EXPECT_EQ(passo(passos.at(i).toLatin1(), prazo), s.respostas.value(i)) << "step " << i + 1 << " " << passos.at(i).toLatin1();

    const bool faturada = s.fatura != '-';
    EXPECT_EQ(valor(QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toInt(), faturada ? 4 : 3);
    // The desk: one sale of 100.00 or none; its running total says the same.
    const Decimal vendas = faturada ? Decimal(100) : Decimal();
    EXPECT_EQ(vendasDoCaixa(), vendas);
    EXPECT_EQ(Decimal::parse(valor(QStringLiteral("SELECT CAST(SOMA_VEN AS NUMERIC(15,2)) FROM MOVCAIXA WHERE NRO_CAI = 1")).toString()), vendas);
    // The titles: the customer owes 100.00 once on credit, of the biller's kind; nothing in cash.
    const Decimal deve = faturada && prazo ? Decimal(100) : Decimal();
    EXPECT_EQ(somaRec("SELECT CAST(COALESCE(SUM(VLR_PAR), 0) AS NUMERIC(15,2)) FROM CONTASARECEBER WHERE COD_CLI = 7"), deve);
    EXPECT_EQ(somaRec("SELECT CAST(COALESCE(SUM(VLR_PAG), 0) AS NUMERIC(15,2)) FROM CONTASRECEBIDAS WHERE COD_CLI = 7"), Decimal());
    if (deve > Decimal())
        EXPECT_EQ(rec(QStringLiteral("SELECT LIST(DISTINCT TRIM(TIPO_OP)) FROM CONTASARECEBER WHERE COD_CLI = 7")).toString(),
                  s.fatura == 'F' ? QStringLiteral("OS") : QStringLiteral("NF"));
    // The stock: the order's goods out once.
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(estoque(2), QStringLiteral("98.000"));
    for (int p : {1, 2}) EXPECT_EQ(estoque(p), estoquePeloLog(p));
    // The dashboard: one billed order of 100.00 (or none); the invoice's sale only when an
    // invoice billed it.
    TfrmInformativoVorlen painel(contexto(), *aplicativo, *receber, *caixaVKQ);
    ASSERT_TRUE(painel.btnProcessoClick());
    auto rotulo = [&](const char* n) { return painel.rotulo(QLatin1String(n))->text(); };
    EXPECT_EQ(rotulo("nord4"), faturada ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(rotulo("lblV4"), faturada ? QStringLiteral("100,00") : QStringLiteral("0,00"));
    EXPECT_EQ(rotulo(prazo ? "lblNotaPAno" : "lblNotaVAno"), s.fatura == 'N' ? QStringLiteral("100,00") : QStringLiteral("0,00"));
    EXPECT_EQ(rotulo("lblCR_TR"), deve > Decimal() ? QStringLiteral("100,00") : QStringLiteral("0,00"));
}

INSTANTIATE_TEST_SUITE_P(EmDinheiroEAPrazo, Sequencias, ::testing::Combine(::testing::Range(0, int(kSequencias.size())), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return std::string(kSequencias.at(std::get<0>(i.param)).passos) + (std::get<1>(i.param) ? "_prazo" : "_vista");
                         });

// The counter sells the order's sale package as a coupon: the coupon bills the order. An order
// billed elsewhere is not sold again; the coupon's cancellation gives the order back.
class PacoteNoCaixa : public FaturamentoUnico {
protected:
    void SetUp() override
    {
        FaturamentoUnico::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(ordemPronta());
        const vk::os::PacoteGerado g = GeraPacote(contexto(), *funcoes, 5);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        pacote = g.numero;
    }
    // The coupon of the package in cash: the order's two goods, 100.00.
    vk::frente::VendaGravada vende()
    {
        vk::frente::VendaFechada v;
        v.NumeroCupom = QStringLiteral("123");
        v.DataDigitada = QDate::currentDate();
        v.DataImpressora = QDate::currentDate().toString(QStringLiteral("ddMMyy"));
        v.CaixaImpressora = QStringLiteral("002");
        v.ModeloImpressora = 1;
        v.chkPermiteDigCupom = QStringLiteral("1");
        v.TotalFechamento = v.ValorAPagar = v.ValorPago1 = Decimal(100);
        v.Forma = QStringLiteral("Dinheiro");
        v.CodCliente = 7;
        v.NomeCliente = QStringLiteral("JOAO DA SILVA");
        v.TipoDocumento = QStringLiteral("MFD");
        v.Pacotes = {pacote};
        v.NroPacoteCarregado = pacote;
        v.OrigemPacote = QStringLiteral("OS");
        for (const auto& [n, p, q] : {std::tuple{1, 1, 3}, std::tuple{2, 2, 2}}) {
            vk::frente::ItemVendido i;
            i.Nro_Item = n;
            i.cod_mer = p;
            i.qtd_ven = Decimal(q);
            i.vlr_uni = Decimal(20);
            i.sub_tot = Decimal(20 * q);
            i.aliquota = QStringLiteral("FF");
            i.Ato_c = QStringLiteral("F");
            i.e_servic = QStringLiteral("F");
            v.Itens << i;
        }
        vk::frente::VendaGravada r = vk::frente::GravaVenda(contexto(), *funcoes, v, {});
        aplicativo->dtmRollback();
        receber->dtmReceberRollback();
        return r;
    }
    QString cancela() { return vk::caixa::estornaVendaGravada(contexto(), *funcoes, {123, 2, QDate::currentDate()}, QStringLiteral("MFD")); }
    // STATUS_ORD, billing date, coupon mark and number of the order.
    QString ordem()
    {
        return valor(QStringLiteral("SELECT STATUS_ORD || '|' || TRIM(IIF(DATA_FAT IS NULL, '-', IIF(DATA_FAT = CURRENT_DATE, 'hoje', 'outra'))) || '|' || "
                                    "COALESCE(CUPOM_EMITIDO, '-') || '|' || COALESCE(NRO_CUPOM, 0) FROM ORDEM_SERVICO WHERE COD_ORD = 5"))
            .toString();
    }
    int pacote = 0;
};

TEST_F(PacoteNoCaixa, TheCouponBillsTheOrderOnce)
{
    const vk::frente::VendaGravada r = vende();
    ASSERT_TRUE(r) << r.motivo().toStdString();
    EXPECT_EQ(ordem(), QStringLiteral("4|hoje|T|123"));
    EXPECT_EQ(vk::notas::faturamentoDaOrdem(*aplicativo, 5), vk::notas::FaturamentoDaOrdem::NoCupom);
    EXPECT_EQ(conta(QStringLiteral("PACOTEVENDA")), 0);
    // The workshop neither bills nor reverses it; an invoice that takes money refuses it.
    EXPECT_EQ(passo('F', false), kFaturadaNoCupom);
    EXPECT_EQ(passo('E', false), kEstornoNoCupom);
    EXPECT_EQ(passo('N', false), vk::notas::kOrdemFaturadaNoCupom.arg(5));
    EXPECT_EQ(passo('N', true), vk::notas::kOrdemFaturadaNoCupom.arg(5));
    EXPECT_EQ(ordem(), QStringLiteral("4|hoje|T|123"));
    // One billing's money: the coupon's 100.00 on the desk, no title, no invoice.
    EXPECT_EQ(Decimal::parse(valor(QStringLiteral("SELECT CAST(SUM(VLR_LAN) AS NUMERIC(15,2)) FROM HISTORICOCAIXA")).toString()), Decimal(100));
    EXPECT_EQ(somaRec("SELECT CAST(COALESCE(SUM(VLR_PAR), 0) AS NUMERIC(15,2)) FROM CONTASARECEBER WHERE COD_CLI = 7"), Decimal());
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    // The order took its goods out; the coupon moves no more of that stock.
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(estoque(2), QStringLiteral("98.000"));

    // The coupon cancelled: the order ready again, billed by the workshop once.
    EXPECT_EQ(cancela(), QString());
    EXPECT_EQ(ordem(), QStringLiteral("3|-|F|0"));
    EXPECT_EQ(passo('F', false), QString());
    EXPECT_EQ(vk::notas::faturamentoDaOrdem(*aplicativo, 5), vk::notas::FaturamentoDaOrdem::NaOficina);
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(estoque(2), QStringLiteral("98.000"));
}

// Billed by the workshop or by an invoice that took money: the store refuses the package
// whoever calls it, and keeps nothing of the coupon.
TEST_F(PacoteNoCaixa, AnOrderBilledElsewhereIsNotSoldAtTheCounter)
{
    for (const char* antes : {"F", "N"}) {
        SCOPED_TRACE(antes);
        ASSERT_EQ(passo(antes[0], false), QString());
        const QString desk = valor(QStringLiteral("SELECT CAST(COALESCE(SUM(VLR_LAN), 0) AS NUMERIC(15,2)) FROM HISTORICOCAIXA")).toString();
        const QString situacao = ordem();
        const vk::frente::VendaGravada r = vende();
        EXPECT_FALSE(r);
        EXPECT_EQ(r.motivo(), vk::notas::kPacoteOrdemFaturada.arg(pacote).arg(5));
        EXPECT_EQ(conta(QStringLiteral("CUPOM_FISCAL")), 0);
        EXPECT_EQ(conta(QStringLiteral("PACOTEVENDA")), 1);
        EXPECT_EQ(ordem(), situacao);
        EXPECT_EQ(valor(QStringLiteral("SELECT CAST(COALESCE(SUM(VLR_LAN), 0) AS NUMERIC(15,2)) FROM HISTORICOCAIXA")).toString(), desk);
        EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
        // Back to ready for the next biller.
        ASSERT_EQ(passo(antes[0] == 'F' ? 'E' : 'X', false), QString());
    }
}

} // namespace
