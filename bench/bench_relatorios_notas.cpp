// The invoice report on a shop of 20,000 invoices with 100,000 items over a year, their
// complements, 40,000 receivable titles (20,000 received and 20,000 open) and 5,000 customers:
// the conference with instalments and SPED values, the conference with items and complements
// and the CFOP conference of the whole year; of the product tab (5,000 products in 60
// departments and 300 suppliers, 20,000 sold batch records) the movement by product, the
// totaliser by department and by supplier, the NCM totals and the batch movement. Each report,
// pages and all, is timed against the raw selects of the statements it read (a fixed number per
// model, whatever the number of invoices) replayed alone over the same rows, median of 5.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/RelatoriosNotas.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

using namespace vk::relatorios;
using namespace vk::relatorios::notas;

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
    const QString mil = QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999) ");
    // Invoice k (1..20,000): sale k, customer k mod 5,000 + 1, day k mod 365 of 2026.
    const QString notas = QStringLiteral("WITH RECURSIVE M (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM M WHERE I < 999), "
                                         "N (I) AS (SELECT A.I * 1000 + B.I + 1 FROM M A CROSS JOIN M B WHERE A.I < 20) ");
    // Product p (1..5,000): department p mod 60 + 1, supplier p mod 300 + 1, one of 40 NCM codes.
    execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, COD_NCM, DEP_MER, COD_FOR, VLR_CUS, VLR_COM, "
                                       "CUSTO_OPE, REF_MER, APE_CUP, APLICACAO) ") + mil +
                            QStringLiteral(", P (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I < 5) "
                                           "SELECT I + 1, '789' || (I + 1), 'PRODUTO ' || (I + 1), 'UN', 10063021 + MOD(I, 40), MOD(I + 1, 60) + 1, "
                                           "MOD(I + 1, 300) + 1, 6, 8, 7, 'REG' || I, 'GENERICO ' || I, 'CAIXA 10 UN' FROM P"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) ") + mil +
                            QStringLiteral("SELECT I + 1, 'DEPARTAMENTO ' || (I + 1), 'SETOR ' || MOD(I, 6) FROM M WHERE I < 60"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) ") + mil +
                            QStringLiteral("SELECT I + 1, 'FORNECEDOR ' || (I + 1) FROM M WHERE I < 300"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (901, 'VENDA BENCH', '5102', '^01 - Trib^')"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, TIPO_NOTA, DATA_EMI, COD_CLI, COD_VEN, COD_NAT, NROTITULO, "
                                       "TIPO_IMP_NOTA, GRAVA_ESTOQUE, COD_EMP, VLR_PRO, VLR_TOTAL, BASE_ICMS, VLR_ICMS, BASE_ICMS_S, VLR_ICMS_S, INTEGRADOR) ") +
                            notas +
                            QStringLiteral("SELECT I, I, 'S', DATEADD(MOD(I, 365) DAY TO DATE '2026-01-01'), MOD(I, 5000) + 1, 1, 901, 'VENDA A PRAZO', "
                                           "'1', 'T', 1, 50, 50, 50, 9, 0, 0, 0 FROM N"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, NOM_CLI) ") + notas +
                            QStringLiteral("SELECT I, I, MOD(I, 5000) + 1, 0, 'CLIENTE ' || (MOD(I, 5000) + 1) FROM N"));
    const QString cinco = QStringLiteral(", K (J) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT J + 1 FROM K WHERE J < 4) ");
    execBench(a.mainDb, QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, CONTROL, NRO_ITEM, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, CFOP_ITEM, "
                                       "CST_ITEM, COD_CFOP_ITEM, BASE_ICMS, VLR_ICMS, LINHA_LIVRE1) ") +
                            notas + cinco +
                            QStringLiteral("SELECT I, 0, J + 1, J + 1, MOD(I * 5 + J, 5000) + 1, 1, 10, 10, IIF(J = 4, '5405', '5102'), '000', 901, 10, 1.8, '' "
                                           "FROM N CROSS JOIN K"));
    execBench(a.mainDb, QStringLiteral("INSERT INTO INFO_ADC_ITEM (NRO_VEN, INTEGRADOR, CONTROL, COD_MER, ADC_ITEM1, ADC_ITEM2) ") + notas +
                            QStringLiteral("SELECT I, 0, 1, MOD(I * 5, 5000) + 1, 'LOTE ' || I, IIF(MOD(I, 2) = 0, '', 'VALIDADE') FROM N"));
    // The first item of each invoice sold from a batch.
    execBench(a.mainDb, QStringLiteral("INSERT INTO LOTES_COMPRA (INTEGRADORC, NRO_NOTA, NRO_ITEM, COD_MER, NRO_LOTE, QTD_LOTE, TIPO_OPE) ") + notas +
                            QStringLiteral("SELECT 0, I, 1, MOD(I * 5, 5000) + 1, 'L' || MOD(I, 97), 1, 'V' FROM N"));
    exigeGravado(a.dtmCommit(), "carga das notas");
    execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CIDADE, UF, ENDERECO) ") + mil +
                            QStringLiteral(", C (I) AS (SELECT A.I * 1000 + B.I FROM M A CROSS JOIN M B WHERE A.I < 5) "
                                           "SELECT I + 1, 'CLIENTE ' || (I + 1), IIF(MOD(I, 2) = 0, 'PELOTAS', 'PORTO ALEGRE'), 'RS', 'RUA ' || I FROM C"));
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASRECEBIDAS (NUMERO_OP, COD_CLI, TIPO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR, VLR_PAG) ") + notas +
                            QStringLiteral("SELECT I, MOD(I, 5000) + 1, 'NF', 0, 1, DATE '2026-02-01', 25, 25 FROM N"));
    execBench(r.mainDb, QStringLiteral("INSERT INTO CONTASARECEBER (NUMERO_OP, COD_CLI, TIPO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR) ") + notas +
                            QStringLiteral("SELECT I, MOD(I, 5000) + 1, 'NF', 0, 2, DATE '2026-03-01', 25 FROM N"));
    exigeGravado(r.dtmReceberCommit(), "carga dos titulos");
    std::printf("20,000 invoices, 100,000 items, 40,000 titles and 5,000 customers loaded in %.1f s\n", carga.elapsed() / 1000.0);
    a.dtmConectBancoMrg(true);
    const Base base{a.dtbAplicativoMrg, &a.ibtAplicativoMrg};
    const Base titulos{r.dtbReceber, &r.ibtReceber};
    OpcoesNotas ano;
    ano.filtro.datas = std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)};
    ano.periodo = QStringLiteral("Periodo de: 01/01/2026 a 31/12/2026");
    ano.parcelas = true;
    ano.sped = true;
    ano.complemento = true;
    ano.cidade = true;
    ano.aliqPis = vk::Decimal::parse(QStringLiteral("0.65"));
    ano.aliqCofins = vk::Decimal::parse(QStringLiteral("3"));
    TfrmRdp rdp;
    OpcoesProdutos produtos;
    produtos.filtro.notas.datas = ano.filtro.datas;
    produtos.periodo = ano.periodo;
    produtos.comparar = true;
    produtos.textoBase = QStringLiteral("Valor Compra + Encargos");
    OpcoesProdutos porDepartamento = produtos, porFornecedor = produtos;
    porDepartamento.grupo = GrupoProdutos::Departamento;
    porFornecedor.grupo = GrupoProdutos::Fornecedor;
    const std::pair<const char*, std::function<void(Molde&)>> relatorios[] = {
        {"conference", [&](Molde& m) { imprimeNotas(m, base, titulos, ModeloNotas::Conferencia, ano); }},
        {"conference with items", [&](Molde& m) { imprimeNotas(m, base, titulos, ModeloNotas::Itens, ano); }},
        {"CFOP conference", [&](Molde& m) { imprimeNotas(m, base, titulos, ModeloNotas::Cfop, ano); }},
        {"movement by product", [&](Molde& m) { imprimePorProduto(m, base, ModeloProdutos::Movimento, produtos); }},
        {"totaliser by dept.", [&](Molde& m) { imprimePorProduto(m, base, ModeloProdutos::Totalizador, porDepartamento); }},
        {"totaliser by supplier", [&](Molde& m) { imprimePorProduto(m, base, ModeloProdutos::Totalizador, porFornecedor); }},
        {"NCM totals", [&](Molde& m) { imprimeNcmProdutos(m, base, produtos); }},
        {"batch movement", [&](Molde& m) { imprimeLotesProduto(m, base, titulos, produtos); }},
    };
    for (const auto& [nome, roda] : relatorios) {
        const auto relatorio = [&] {
            Molde m(rdp, nullptr);
            roda(m);
        };
        // The statements the report reads, recorded once.
        const QList<LidaEm> lidas = leiturasEm(relatorio, [&](const QString& banco) {
            const Base& b = banco.contains(QLatin1String("receber"), Qt::CaseInsensitive) ? titulos : base;
            return std::pair{&b.db, b.tr};
        });
        const double cru = msMediano([&] { leBrutoEm(lidas); });
        const double nosso = msMediano(relatorio);
        std::printf("%-22s %d statement(s); whole report %8.1f ms against raw selects %8.1f ms: %.2fx, %d pages\n", nome, int(lidas.size()), nosso, cru,
                    nosso / cru, rdp.documento().pageCount());
    }
    return 0;
}
