// Storing a sales order of 500 items with its payment rows through the package record
// (vk::pacote::gravaPacote in one operation), against the raw statements it issues, prepared
// once, on the same database; prints the time of each and their ratio (at most 1.3).
#include "BancosBench.h"

#include <core/rules/PacoteVenda.h>
#include <data/Operacao.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// The list and the header totals both follow this number, but the payments in main are written out
// as 1000 and 500. They add up to 500 items at 3.00 = 1500, so changing this constant alone leaves
// payments and totals apart.
constexpr int kItens = 500;

QList<vk::pacote::Item> itens()
{
    QList<vk::pacote::Item> r;
    for (int i = 0; i < kItens; ++i) {
        vk::pacote::Item it;
        it.numero = i + 1;
        // Codes run from 1 to 50 and start again: i = 49 gives product 50, i = 50 gives product 1.
        // Each product thus appears on ten of the 500 items, while numero stays unique within the
        // order.
        it.produto = 1 + i % 50;
        it.apelido = QStringLiteral("PRODUTO %1").arg(it.produto);
        it.quantidade = vk::Decimal::parse(QStringLiteral("1.5"));
        it.unitario = vk::Decimal::parse(QStringLiteral("2.00"));
        // Set by hand, not computed: 1.5 x 2.00 = 3.00. The header totals of both variants
        // multiply this 3 by kItens, so a new quantity or price has to be carried into both
        // places.
        it.subtotal = vk::Decimal::parse(QStringLiteral("3.00"));
        it.aliquota = QStringLiteral("FF");
        it.tabela = 1;
        r << it;
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    const QList<vk::pacote::Item> lista = itens();
    const QList<vk::pacote::Pagamento> formas{{1, vk::Decimal(1000)}, {2, vk::Decimal(500)}};

    // Stores order n through the package record and returns the nanoseconds taken. The clock
    // starts before the operation is opened and stops after its commit, so that cost counts too;
    // the item list is built beforehand and stays outside.
    const auto registro = [&](int n) {
        QElapsedTimer t;
        t.start();
        Operacao op(Contexto::doPrograma());
        vk::pacote::Cabecalho c;
        c.numero = n;
        c.data = QDate(2026, 12, 15);
        c.vendedor = 1;
        // One value, 3 x 500 = 1500, goes into the three totals, equal to the sum of the two
        // payments.
        c.produtos = c.subtotal = c.pago = vk::Decimal(3 * kItens);
        c.nome = QStringLiteral("CLIENTE");
        c.operador = QStringLiteral("VENDEDOR");
        vk::pacote::gravaPacote(op.aplicativo(), c, lista, formas, QStringLiteral("pacote"));
        // The commit result is checked inside the timed stretch, just as in the raw variant, so
        // both sides pay for one commit and one check.
        exigeGravado(op.commit(), "bench_pacote_venda");
        return t.nsecsElapsed();
    };
    // The same order as raw statements: the items, the header, the two payment rows; one commit.
    const auto cru = [&](int n) {
        QElapsedTimer t;
        t.start();
        // The queries live for one call. Within it the item text is set once and then executed 500
        // times with new parameters, so the loop itself doesn't set the SQL again.
        vk::db::Query item(aplicativo.mainDb), cab(aplicativo.mainDb), pag(aplicativo.mainDb);
        item.setSql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_CX, NRO_ITEM, COD_MER, APE_MER, GRADE, ID_GRADE, COD_CLI, COD_VEN, "
                                   "INTEGRADOR, VLR_DESC, VLR_UNI, SUB_TOT, DATA_PCTE, QTD_VEN, COPLEMENTO, ALIQUOTA, NRO_TAB) VALUES "
                                   "(:p, 0, :item, :mer, :ape, :grade, :idg, :cli, :ven, 0, :desc, :uni, :sub, :data, :qtd, :comp, :aliq, :tab)"));
        for (const vk::pacote::Item& i : lista) {
            // These values have to stay in step with the Cabecalho and Item filled for registro
            // (customer 0, salesperson 1, the same date), or the two sides would write different
            // rows.
            item.setParams({{QStringLiteral("p"), n}, {QStringLiteral("item"), i.numero}, {QStringLiteral("mer"), i.produto},
                            {QStringLiteral("ape"), i.apelido}, {QStringLiteral("grade"), i.grade}, {QStringLiteral("idg"), i.idGrade},
                            {QStringLiteral("cli"), 0}, {QStringLiteral("ven"), 1}, {QStringLiteral("desc"), i.desconto},
                            {QStringLiteral("uni"), i.unitario}, {QStringLiteral("sub"), i.subtotal}, {QStringLiteral("data"), QDate(2026, 12, 15)},
                            {QStringLiteral("qtd"), i.quantidade}, {QStringLiteral("comp"), i.complemento}, {QStringLiteral("aliq"), i.aliquota},
                            {QStringLiteral("tab"), i.tabela}});
            item.ExecSQL();
        }
        // The parameter :v stands in three columns, VLR_PRO, SUB_TOT and VLR_PAG, so a single
        // bound 1500 fills what registro sets as produtos, subtotal and pago.
        cab.setSql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, DATA_PCTE, COD_PLA, COD_EMP, COD_CLI, COD_VEN, INTEGRADOR, VLR_PRO, "
                                  "VLR_ACR, VLR_DES, SUB_TOT, VLR_PAG, VLR_TRO, VLR_FRETE, COD_OPERACAO, COD_FORMA, FORMA_PAG, NOM_CLI, END_CLI, "
                                  "TRANSP, LINHA_OBS3, CPF_CLI, CONDICIONAL, SELECT_PLA, NOTA_PED_IMP, FLAG_PCTE, OPERADOR, NRO_COMANDA, NRO_TAB, "
                                  "COD_TRA) VALUES (:n, 0, :d, 0, 0, 0, 1, 0, :v, 0, 0, :v, :v, 0, 0, 1, 0, 'Pacote', 'CLIENTE', '', '0', '', '', "
                                  "'F', 'F', 'F', 'Pn$', 'VENDEDOR', 0, 0, 0)"));
        cab.setParams({{QStringLiteral("n"), n}, {QStringLiteral("d"), QDate(2026, 12, 15)}, {QStringLiteral("v"), vk::Decimal(3 * kItens)}});
        cab.ExecSQL();
        pag.setSql(QStringLiteral("INSERT INTO FORMAPAGAMENTO_PDV (NRO_DOC, NRO_SER, MODELO_DOC, FOR_COD, VLR_PAGO, FOR_PARCELADA) "
                                  "VALUES (:n, 0, 'pacote', :f, :v, 'N')"));
        for (const vk::pacote::Pagamento& p : formas) {
            pag.setParams({{QStringLiteral("n"), n}, {QStringLiteral("f"), p.forma}, {QStringLiteral("v"), p.valor}});
            pag.ExecSQL();
        }
        // Items, header and payment rows share this single commit; committing per statement would
        // add a cost that the other side doesn't have.
        exigeGravado(aplicativo.dtmCommit(), "bench_pacote_venda");
        return t.nsecsElapsed();
    };
    // One untimed round of each prepares the statements; then the two alternate, so that both
    // meet tables of the same size and the same load of the machine.
    registro(1);
    cru(2);
    std::vector<qint64> tRegistro, tCru;
    for (int rodada = 0; rodada < 9; ++rodada) {
        // Rounds use numbers 100 to 108 here and 200 to 208 for the raw side, and the warm-up used
        // 1 and 2, so no order number is written twice.
        tRegistro.push_back(registro(100 + rodada));
        tCru.push_back(cru(200 + rodada));
    }
    // The median of nine rounds keeps one slow round from deciding the result.
    const double gravacao = mediana(tRegistro), raw = mediana(tCru);

    std::printf("gravaPacote:          %d items in %.3f s\n", kItens, gravacao / 1e9);
    std::printf("raw statements:       %d items in %.3f s\n", kItens, raw / 1e9);
    std::printf("ratio storing / raw: %.2f\n", gravacao / raw);
    // The exit code carries the verdict: 0.60 s against 0.50 s is 1.2 and gives 0, while 0.70 s
    // against 0.50 s is 1.4 and gives 2.
    return gravacao / raw <= 1.3 ? 0 : 2;
}
