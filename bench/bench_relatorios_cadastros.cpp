// The customer reports on a shop of 20,000 customers with 100,000 documents (40,000 sale
// packages and approvals, 20,000 invoices, 20,000 coupons, 20,000 service orders): the list, the
// cards, the configured report and the last movement. Each report's reads (a fixed number of
// statements, whatever the number of customers: the last movement is one grouped read per kind
// of document, the layout read once) are timed against the raw selects of the same rows
// replayed alone, median of 5; the whole report is timed apart.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/people/RelatoriosClientes.h>
#include <reports/people/rules/LayoutsCadastro.h>

#include <QApplication>

using namespace vk::relatorios;
using namespace vk::relatorios::cadastros;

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
    // Row numbers from a thousand crossed with itself.
    auto linhas = [](int milhares) {
        return QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999), "
                              "N (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I < %1) ")
            .arg(milhares);
    };
    execBench(r.mainDb, QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'GERAL')"));
    execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CREDITO, LIMITE, FONE1, CATEGORIA, CIDADE, UF, "
                                       "ENDERECO, DATA_CAD, DATA_NASC, OBS_CLI) ") +
                            linhas(20) +
                            QStringLiteral("SELECT I + 1, 'CLIENTE ' || (I + 1), 'A', IIF(MOD(I, 3) = 0, 'J', 'F'), '1', 1000, '5555', 1, "
                                           "'CIDADE ' || MOD(I, 50), 'RS', 'RUA ' || I, DATE '2020-01-01' + MOD(I, 2000), "
                                           "DATE '1970-01-01' + MOD(I * 7, 15000), IIF(MOD(I, 10) = 0, 'LINHA 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'LINHA 2', NULL) FROM N"));
    exigeGravado(r.dtmReceberCommit(), "carga dos clientes");
    execBench(a.mainDb, QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, FORMA_PAG, DATA_PCTE, COD_CLI) ") + linhas(40) +
                            QStringLiteral("SELECT I + 1, IIF(MOD(I, 2) = 0, 'Venda', 'Condicional'), DATE '2025-01-01' + MOD(I, 600), MOD(I, 20000) + 1 FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_NOTA, NRO_VEN, DATA_EMI, COD_CLI) ") + linhas(20) +
                            QStringLiteral("SELECT I + 1, I + 1, DATE '2025-01-01' + MOD(I, 600), MOD(I * 3, 20000) + 1 FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI) ") + linhas(20) +
                            QStringLiteral("SELECT I + 1, 1, DATE '2025-01-01' + MOD(I, 600), MOD(I * 7, 20000) + 1 FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, DATA_ORD, COD_CLI) ") + linhas(20) +
                            QStringLiteral("SELECT I + 1, DATE '2025-01-01' + MOD(I, 600), MOD(I * 11, 20000) + 1 FROM N"));
    for (const auto& [nome, ordem, tamanho] : {std::tuple{"CODIGO", 1, 6}, {"NOME", 2, 30}, {"CIDADE", 3, 20}, {"OBSERVACAO", 4, 40}})
        execBench(a.mainDb, QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, TIT_CAMPO, ORD_IMP, TAM_IMP, PRINT_CAMPO) VALUES (2, '%1', '%1', %2, %3, 'T')")
                                .arg(QLatin1String(nome))
                                .arg(ordem)
                                .arg(tamanho));
    exigeGravado(a.dtmCommit(), "carga dos documentos");
    std::printf("20,000 customers, 100,000 documents loaded in %.1f s\n", carga.elapsed() / 1000.0);
    r.dtmConectBancoMrg(true);
    a.dtmConectBancoMrg(true);

    TfrmRdp rdp;
    const ConsultaRelatorio consulta = consultaClientes({.ativos = true}, OrdemClientes::Codigo);
    auto clientes = [&] { return leClientes(r.dtbReceberMrg, &r.ibtReceberMrg, consulta); };
    const std::pair<const char*, std::function<void()>> relatorios[] = {
        {"list", [&] {
             Molde m(rdp, nullptr);
             imprimeListaClientes(m, ListaClientes::Relatorio, clientes());
         }},
        {"cards", [&] {
             Molde m(rdp, nullptr);
             imprimeFichasClientes(m, clientes());
         }},
        {"configured report", [&] {
             const auto cs = clientes();
             const auto campos = camposFormato(a, kFormatoClientes);
             Molde m(rdp, nullptr);
             imprimeFormatado(m, QStringLiteral("Relatório de clientes"), larguraFormato(a, kFormatoClientes), campos, int(cs.size()),
                              [&](int i) {
                                  const Cliente& c = cs[size_t(i)];
                                  return linhaFormato(campos, [&c](const QString& n, int w, const QString& ate) { return valorCliente(c, n, w, ate); });
                              },
                              true);
         }},
        {"last movement", [&] {
             const auto cs = clientes();
             Molde m(rdp, nullptr);
             imprimeUltimaCompra(m, cs, ultimosMovimentos(a.dtbAplicativoMrg, &a.ibtAplicativoMrg, std::nullopt));
         }},
    };
    for (const auto& [nome, relatorio] : relatorios) {
        const QList<Lida> lidas = leiturasDe(relatorio);
        // The raw selects of the same rows, each on the connection it came from.
        const double cru = msMediano([&] {
            for (const Lida& x : lidas) {
                const bool receber = x.sql.contains(QLatin1String("CLIENTES"));
                if (receber)
                    leBruto(r.dtbReceberMrg, &r.ibtReceberMrg, QList<Lida>{x});
                else
                    leBruto(a.mainDb, &a.mainTx, QList<Lida>{x});
            }
        });
        const double total = msMediano(relatorio, 3);
        std::printf("%-18s %2lld reads: report %8.1f ms, raw selects %8.1f ms, ratio %.2f\n", nome, static_cast<long long>(lidas.size()), total, cru,
                    cru > 0 ? total / cru : 0.0);
    }
    return 0;
}
