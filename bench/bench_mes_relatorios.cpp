// The month's main reports on a busy shop's month: 3,000 products in 30 departments, 9,000
// coupons with 36,000 items and 600 invoices with 3,000 items sold by 5 salespeople, 60,000
// stock-log rows, 1,000 customers with 2,400 titles of the month (1,600 instalments open and 800
// received). The reports the owner runs at the month's end: the inventory book by taxation at
// average cost, the sales ABC curve of coupons and invoices, the invoice conference, the
// commission by the rules and the customer statement. Each report, its reads and pages, is timed
// against the raw selects of the statements it read replayed alone over the same rows, median
// of 5, and the ratio printed.
#include "BancosBench.h"
#include "Contagem.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/ComissaoVendas.h>
#include <reports/finance/RelatoriosReceber.h>
#include <reports/sales/RelatoriosNotas.h>
#include <reports/stock/ImpressaoCurvaABC.h>
#include <reports/stock/LivroInventario.h>
#include <reports/stock/rules/CurvaABC.h>
#include <reports/stock/rules/MovimentoPeriodo.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <tuple>

using namespace vk::relatorios;

namespace {

// Row numbers 0..n-1 (n up to 1,000,000): a thousand crossed with itself, the engine's recursion
// stopping at 1,024.
QString linhas(int n)
{
    return QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999), "
                          "N (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I * 1000 + B.I < %1) ")
        .arg(n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    b.criaReceber();
    TdtmReceber r(*b.pathIB);
    r.dtmConectBanco(true);
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    QElapsedTimer carga;
    carga.start();
    // The month: November 2026, day d of it `DATE '2026-11-01' + MOD(x, 30)`.
    const QDate de(2026, 11, 1), ate(2026, 11, 30);
    const QString dia = QStringLiteral("DATEADD(MOD(I, 30) DAY TO DATE '2026-11-01')");
    execBench(a.mainDb, QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, TIPO_IMP) VALUES (1, 'TRIBUTADO', '000', 'NFCE')"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, ICMS_ST, TIPO_IMP) VALUES (2, 'ST', '060', 18, 'NFCE')"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) ") + linhas(30) +
                            QStringLiteral("SELECT I + 1, 'DEPARTAMENTO ' || (I + 1), 'SETOR ' || MOD(I, 3) FROM N"));
    // Product p (1..3,000): department p mod 30 + 1; every tenth has its own commission rate.
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, QTD_EST, VLR_CUS, VLR_COM, CUSTO_OPE, VLR_VEN, "
                                       "DEP_MER, COD_TRI_NFCE, PRO_ATIVO, COMISSAO) ") +
                            linhas(3000) +
                            QStringLiteral("SELECT I + 1, '789' || (I + 1), 'PRODUTO ' || (I + 1), 'UN', 20 + MOD(I, 7), 2.5 + MOD(I, 9), 3, 2, "
                                           "5 + MOD(I, 11), MOD(I + 1, 30) + 1, 1 + MOD(I, 2), 'T', IIF(MOD(I, 10) = 0, 4, 0) FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) ") + linhas(5) +
                            QStringLiteral("SELECT I + 1, 'VENDEDOR ' || (I + 1), 1 + I * 0.5 FROM N"));
    // Coupon c (1..9,000) of salesperson c mod 5 + 1, four items of 1 to 3 units.
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_EMP, COD_VEN, COD_CLI, SUB_TOT, FORMA_PAG, "
                                       "BAIXA_ESTOQUE, TIP_VEN) ") +
                            linhas(9000) +
                            QStringLiteral("SELECT I + 1, 1, ") + dia +
                            QStringLiteral(", 1, MOD(I, 5) + 1, MOD(I, 1000) + 1, 40, 'Dinheiro', 'T', 'V' FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) ") +
                            linhas(36000) + QStringLiteral("SELECT I / 4 + 1, 1, DATEADD(MOD(I / 4, 30) DAY TO DATE '2026-11-01'), MOD(I, 4) + 1, "
                                                           "MOD(I * 7, 3000) + 1, 1 + MOD(I, 3), 10, 10 * (1 + MOD(I, 3)) FROM N"));
    // Invoice v (1..600): five items each, with its body row.
    execBench(a.mainDb, QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, TIPO_NOTA, DATA_EMI, COD_CLI, COD_VEN, NROTITULO, TIPO_IMP_NOTA, "
                                       "GRAVA_ESTOQUE, COD_EMP, VLR_PRO, VLR_TOTAL, PERC_COM, NRO_CF, INTEGRADOR) ") +
                            linhas(600) + QStringLiteral("SELECT I + 1, I + 1, 'S', ") + dia +
                            QStringLiteral(", MOD(I, 1000) + 1, MOD(I, 5) + 1, 'VENDA A PRAZO', '1', 'T', 1, 100, 100, 2, 0, 0 FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, NOM_CLI) ") + linhas(600) +
                            QStringLiteral("SELECT I + 1, I + 1, MOD(I, 1000) + 1, 0, 'CLIENTE ' || (MOD(I, 1000) + 1) FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, COD_CLI, INTEGRADOR, CONTROL, NRO_ITEM, COD_MER, QTD_MER, VLR_UNI, SUB_TOT) ") +
                            linhas(3000) +
                            QStringLiteral("SELECT I / 5 + 1, MOD(I / 5, 1000) + 1, 0, MOD(I, 5) + 1, MOD(I, 5) + 1, MOD(I * 13, 3000) + 1, 2, 10, 20 FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, NRO_DOC, OPER, HIS_LOG, QTD_EST_LOG, USUARIO) ") + linhas(60000) +
                            QStringLiteral("SELECT MOD(I, 3000) + 1, ") + dia +
                            QStringLiteral(", I + 1, IIF(MOD(I, 3) = 0, '+', '-'), 'Venda', 1, 'ADMIN' FROM N"));
    exigeGravado(a.dtmCommit(), "carga do movimento");
    execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CREDITO, LIMITE, FONE1) ") + linhas(1000) +
                            QStringLiteral("SELECT I + 1, 'CLIENTE ' || (I + 1), 'A', 'F', '1', 1000, '5555' FROM N"));
    // Title t (0..799) of customer t mod 1,000 + 1 in three instalments: the first received.
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, VLR_TIT, TOT_PAR, "
                                       "TAX_JDIA, TIPO_OP, NUMERO_OP, NUMERO_CX, COD_EMP) ") +
                            linhas(1600) +
                            QStringLiteral("SELECT MOD(I / 2, 1000) + 1, 'T' || (I / 2), MOD(I, 2) + 2, DATEADD(MOD(I / 2, 30) DAY TO DATE '2026-11-01'), "
                                           "DATE '2026-12-10' + MOD(I, 2) * 30, 30, 30, 90, 3, 0.33, 'CF', I / 2, 1, 1 FROM N"));
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_PAG, VLR_TIT, VLR_PAR, VLR_PAG, VLR_JURO, "
                                       "VLR_JURO_CALC, VLR_DESC, TOT_PAR, COD_EMP) ") +
                            linhas(800) + QStringLiteral("SELECT MOD(I, 1000) + 1, 'T' || I, 1, ") + dia + QStringLiteral(", ") + dia +
                            QStringLiteral(", 90, 30, 30, 0, 0, 0, 3, 1 FROM N"));
    exigeGravado(r.dtmReceberCommit(), "carga dos titulos");
    std::printf("3,000 products, 9,000 coupons with 36,000 items, 600 invoices with 3,000 items, 60,000 stock-log rows, 1,000 customers "
                "and 2,400 instalments loaded in %.1f s\n",
                carga.elapsed() / 1000.0);
    a.dtmConectBancoMrg(true);
    r.dtmConectBancoMrg(true);
    vk::db::Database& principal = a.dtbAplicativoMrg;
    vk::db::Transaction* trPrincipal = &a.ibtAplicativoMrg;
    vk::db::Database& receber = r.dtbReceberMrg;
    vk::db::Transaction* trReceber = &r.ibtReceberMrg;

    // The inventory book by taxation at average cost.
    const inventario::FonteLivro fonte{{principal, trPrincipal}, {a.dtbAplicativo, &a.ibtAplicativo}, {}};
    inventario::OpcoesLivro livro;
    livro.dataLivro = ate;
    livro.modelo = inventario::ModeloLivro::PorTributacao;
    const mercadorias::FiltroMercadorias todos;
    inventario::ResultadoLivro resultado;
    // The ABC curve of coupons and invoices.
    const estoque::Periodo mes{de, ate};
    estoque::OpcoesImpressaoABC abc;
    abc.periodo = mes;
    // The invoice conference of the month.
    notas::OpcoesNotas conferencia;
    conferencia.filtro.datas = std::pair{de, ate};
    conferencia.periodo = QStringLiteral("Periodo de: 01/11/2026 a 30/11/2026");
    // The commission by the rules.
    comissao::OpcoesComissaoVendas regras;
    regras.modelo = comissao::ModeloComissao::Regras;
    regras.filtro.periodo = std::pair{de, ate};
    regras.textoPeriodo = QStringLiteral("Periodo: 01/11/2026 a 30/11/2026");
    // The customer statement.
    receber::OpcoesExtrato extrato;
    extrato.de = de;
    extrato.ate = ate;

    TfrmRdp rdp;
    // Each with the name of its instruction counts (bench/contagens.sh: "obra_<name>" against
    // "bruto_<name>").
    const std::tuple<const char*, const char*, std::function<void(Molde&)>> relatorios[] = {
        {"inventory book", "livro", [&](Molde& m) { inventario::imprimeLivro(m, fonte, livro, todos, resultado); }},
        {"ABC curve", "abc",
         [&](Molde& m) {
             const estoque::SelecaoProdutos s;
             const QList<estoque::MovimentoPorProduto> fontes{estoque::movimentoCupons(principal, trPrincipal, mes, s),
                                                              estoque::movimentoNotas(principal, trPrincipal, mes, s)};
             QList<int> codigos;
             for (const estoque::MovimentoPorProduto& f : fontes)
                 codigos += f.keys();
             const auto produtos = estoque::produtosAnalise(principal, trPrincipal, codigos);
             const auto deps = estoque::nomesDepartamentos(principal, trPrincipal);
             estoque::TabelaABC t;
             for (const estoque::MovimentoPorProduto& f : fontes)
                 estoque::acumulaABC(t, f, produtos, deps, estoque::CampoCusto::CompraEncargos, false);
             estoque::classificaABC(t, false);
             estoque::imprimeCurvaABC(m, t, abc);
         }},
        {"invoice conference", "conferencia",
         [&](Molde& m) { notas::imprimeNotas(m, {principal, trPrincipal}, {receber, trReceber}, notas::ModeloNotas::Conferencia, conferencia); }},
        {"commission by rules", "comissao", [&](Molde& m) { comissao::imprimeComissaoVendas(m, {principal, trPrincipal}, {receber, trReceber}, regras); }},
        {"customer statement", "extrato", [&](Molde& m) { receber::imprimeExtrato(m, {receber, trReceber}, extrato); }},
    };
    for (const auto& [nome, parte, roda] : relatorios) {
        const auto relatorio = [&] {
            Molde m(rdp, nullptr);
            roda(m);
        };
        // The statements the report reads, recorded once.
        const QList<LidaEm> lidas = leiturasEm(relatorio, [&](const QString& banco) {
            return banco.contains(QLatin1String("receber"), Qt::CaseInsensitive) ? std::pair{&receber, trReceber} : std::pair{&principal, trPrincipal};
        });
        vk::bench::marca("preparo");
        const double cru = msMediano([&] { leBrutoEm(lidas); });
        vk::bench::marca((QByteArray("bruto_") + parte).constData());
        const double nosso = msMediano(relatorio);
        vk::bench::marca((QByteArray("obra_") + parte).constData());
        std::printf("%-20s %3d statement(s); whole report %8.1f ms against raw selects %8.1f ms: %.2fx, %d pages\n", nome, int(lidas.size()), nosso,
                    cru, nosso / cru, rdp.documento().pageCount());
    }
    return 0;
}
