/*
 * Lists payable parcels under each product of the purchase notes they pay for, with the share of
 * the parcel that falls on that product. One query joins parcels, notes, items and products,
 * already sorted by product, and a single pass over it prints a product heading, its parcel rows
 * and its total. valorRateio works out the share, and Molde receives both the text lines and the
 * sheet cells. The product breaks depend on the sort order, and the end of a product is found by
 * looking at the row that follows.
 */
#include "RelatorioProdutosPagar.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <registers/common/frmCadastroPadrao.h>

namespace vk::pagar::relatorio {

namespace {

// A quantity as a plain number: its digits without the zeros after the point, the user's
// decimal separator.
QString numeroSimples(const vk::Decimal& v)
{
    return v.toShortString().replace(QLatin1Char('.'), TfrmCadastroPadrao::formatoNumeros().decimal);
}

} // namespace

// Splits a parcel over the note's products in proportion to the item's subtotal. A parcel of
// 300.00 on a note with 1000.00 of products, 200.00 of them in this item, gives 300 * 200 / 1000 =
// 60.00.
vk::Decimal valorRateio(const vk::Decimal& parcela, const vk::Decimal& subtotal, const vk::Decimal& totalProdutos)
{
    // A zero product total would mean dividing by zero, so the share is zero instead.
    if (subtotal == vk::Decimal() || totalProdutos == vk::Decimal())
        return {};
    // Multiplying before dividing keeps the reduction to two places as the last step; a ratio cut
    // to two places first would distort the share.
    return (parcela * subtotal).divide(totalProdutos, 2);
}

// A parcel comes back once for each matching item of its note, so the same parcel value can appear
// under several products. For that reason only the shares are summed, not the parcel values.
void imprimeProdutosPagar(TfrmRdp& r, TdtmAplicativo& a, const OpcoesProdutosPagar& o, FileExcel* excel, QProgressBar* progresso,
                          const QDate& hoje)
{
    novoRetrato(a);
    // A parcel joined with each item of its purchase note (by the note's number or by the title
    // written as that number), the item's supplier being the parcel payee's supplier.
    QString sql = QStringLiteral(
        "SELECT CP.DATA_VEN, CP.VLR_PAR, CP.DATA_EMI, I.QTD_MER, I.NRO_NOT, I.VLR_UNI, I.SUB_TOT, M.COD_RED, M.NOM_MER, M.QTD_EST, "
        "M.VLR_VEN, M.VLR_VEN_2, M.VLR_VEN_3, F.NOME, C.VLR_PRO "
        "FROM CONTASAPAGAR CP, COMPRAS C, ITENSCOMPRA I, MERCADORIAS M, FORNECEDORES F, CAD_CONTAS_PAGAR CD "
        "WHERE ((I.NRO_NOT = CP.NRO_NOTA) OR (CAST(I.NRO_NOT AS VARCHAR(20)) = CP.NRO_TIT)) AND M.COD_RED = I.COD_MER "
        "AND I.COD_FOR = F.CODIGO AND F.CODIGO = CD.COD_CAD_FOR AND CP.COD_FOR = CD.COD_CAD AND C.NRO_NOT = I.NRO_NOT "
        "AND C.COD_FOR = I.COD_FOR AND C.SERIE = I.SERIE");
    // Holds the values for the placeholders added below. With no option set, only the joins limit
    // the rows.
    QVariantMap p;
    // This is the supplier code of the purchase item, not the payee code in CP.COD_FOR; the join
    // through CAD_CONTAS_PAGAR ties the two together.
    if (o.fornecedor) {
        sql += QStringLiteral(" AND I.COD_FOR = :forn");
        p[QStringLiteral("forn")] = *o.fornecedor;
    }
    // Matches the start of the name in capitals: "par" becomes "PAR%".
    if (o.produto) {
        sql += QStringLiteral(" AND (M.NOM_MER LIKE :prod)");
        p[QStringLiteral("prod")] = o.produto->toUpper() + QLatin1Char('%');
    }
    if (o.emissao) {
        sql += QStringLiteral(" AND CP.DATA_EMI >= :emi1 AND CP.DATA_EMI <= :emi2");
        p[QStringLiteral("emi1")] = o.emissao->first;
        p[QStringLiteral("emi2")] = o.emissao->second;
    }
    // Both dates are included; a parcel without a due date is left out once this filter is set.
    if (o.vencimento) {
        sql += QStringLiteral(" AND CP.DATA_VEN >= :ven1 AND CP.DATA_VEN <= :ven2");
        p[QStringLiteral("ven1")] = o.vencimento->first;
        p[QStringLiteral("ven2")] = o.vencimento->second;
    }
    if (o.competencia) {
        sql += QStringLiteral(" AND (CP.COMP_MES = :mes AND CP.COMP_ANO = :ano)");
        p[QStringLiteral("mes")] = o.competencia->mes;
        p[QStringLiteral("ano")] = o.competencia->ano;
    }
    // By name; the code keeps two products of one name apart, the note and due date order the rows.
    sql += QStringLiteral(" ORDER BY M.NOM_MER, M.COD_RED, I.NRO_NOT, CP.DATA_VEN, CP.NRO_PAR");

    Molde m(r, excel, progresso);
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    m.largura = 135;
    // Two heading lines, because the report has two kinds of line: the first names the columns of
    // the product line, the second those of the parcel rows. The positions are repeated in the
    // loop below and must be changed together.
    const QStringList titulos{m.linhaTitulo({{3, QStringLiteral("Produto"), E},
                                             {105, QStringLiteral("Estoque atual"), D},
                                             {115, QStringLiteral("Valor 1"), D},
                                             {125, QStringLiteral("Valor 2"), D},
                                             {135, QStringLiteral("Valor 3"), D}}),
                              m.linhaTitulo({{5, QString::fromUtf8("Emissão"), E},
                                             {20, QStringLiteral("Fornecedor"), E},
                                             {65, QStringLiteral("Valor parcela"), D},
                                             {80, QStringLiteral("Valor Rateio"), D},
                                             {92, QStringLiteral("Custo"), D},
                                             {108, QStringLiteral("Quantidade"), D},
                                             {116, QStringLiteral("Nota"), D},
                                             {120, QStringLiteral("Vencimento"), E}}),
                              QString(135, QLatin1Char('-'))};
    vk::db::Query q(a.dtbAplicativoMrg, sql, p, &a.ibtAplicativoMrg);
    q.Open(); // a failing read stops the run before the report opens
    m.abre(135, QString::fromUtf8("Relatório por produtos"), titulos, hoje);
    // The sheet has one heading row for both kinds: five product columns, then eight parcel
    // columns.
    for (const char* t : {"Produto", "Estoque atual", "Valor 1", "Valor 2", "Valor 3", "Emissão", "Fornecedor", "Valor parcela", "Rateio",
                          "Custo", "Quantidade", "Nota", "Vencimento"})
        m.texto(QString::fromUtf8(t));
    m.gravaLinha();

    // Reads from the row the query stands on, so each value of a parcel must be taken before
    // q.Next().
    const auto dec = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsDecimal(); };
    int produto = 0;
    // A separate flag marks the first row, so no product code has to be reserved to mean "none
    // yet".
    bool primeiro = true;
    QString notaAnterior, vencimentoAnterior;
    vk::Decimal quantidadeProduto, rateioProduto, totalGeral;
    while (!q.Eof()) {
        m.passo();
        const int codRed = q.FieldByName(QStringLiteral("COD_RED")).AsInteger();
        // A new code starts a new product. Comparing codes rather than names keeps two products
        // with the same name apart.
        if (primeiro || codRed != produto) {
            if (!primeiro)
                m.regua();
            primeiro = false;
            m.TestaEnd(1);
            const QString nome = QString::number(codRed) + QStringLiteral(" - ") + q.FieldByName(QStringLiteral("NOM_MER")).AsString().trimmed();
            m.em(3, QStringLiteral("Produto: ") + nome);
            m.ate(105, numeroSimples(dec("QTD_EST")));
            m.ate(115, valor(dec("VLR_VEN")));
            m.ate(125, valor(dec("VLR_VEN_2")));
            m.ate(135, valor(dec("VLR_VEN_3")));
            m.imprime();
            m.texto(nome);
            for (const char* c : {"QTD_EST", "VLR_VEN", "VLR_VEN_2", "VLR_VEN_3"})
                m.celula(dec(c).toString(), QStringLiteral("N"));
            for (int i = 0; i < 7; ++i)
                m.texto(QString());
            m.gravaLinha();
            produto = codRed;
            // Only the product's sums restart here; totalGeral carries on to the end.
            quantidadeProduto = rateioProduto = vk::Decimal();
        }
        // The row.
        m.TestaEnd(1);
        const vk::Decimal parcela = dec("VLR_PAR");
        const vk::Decimal rateio = valorRateio(parcela, dec("SUB_TOT"), dec("VLR_PRO"));
        const QString nota = q.FieldByName(QStringLiteral("NRO_NOT")).AsString();
        const QString vencimento = data(q.FieldByName(QStringLiteral("DATA_VEN")).AsDate());
        const QString emissao = data(q.FieldByName(QStringLiteral("DATA_EMI")).AsDate());
        const QString fornecedor = q.FieldByName(QStringLiteral("NOME")).AsString().trimmed();
        // The quantity once per note and due date, as the rows come.
        const bool mostraQuantidade = nota != notaAnterior && vencimento != vencimentoAnterior;
        const vk::Decimal quantidade = mostraQuantidade ? dec("QTD_MER") : vk::Decimal();
        m.em(5, emissao);
        m.em(20, AjustaLargura(fornecedor, 50, true));
        m.ate(65, valor(parcela));
        m.ate(80, valor(rateio));
        m.ate(92, valor(dec("VLR_UNI")));
        // When the quantity is not shown, the text column stays blank and the sheet gets a zero,
        // so neither adds it again.
        if (mostraQuantidade) {
            m.ate(108, numeroSimples(quantidade));
            quantidadeProduto += quantidade;
        }
        m.ate(116, nota);
        m.em(120, vencimento);
        m.imprime();
        rateioProduto += rateio;
        // Five empty cells pass over the product columns, which puts the eight values that follow
        // under Emissão to Vencimento.
        for (int i = 0; i < 5; ++i)
            m.texto(QString());
        m.texto(emissao);
        m.texto(fornecedor);
        m.numero(parcela);
        m.numero(rateio);
        m.celula(dec("VLR_UNI").toString(), QStringLiteral("N"));
        m.celula(quantidade.toString(), QStringLiteral("N"));
        m.celula(nota, QStringLiteral("N"));
        m.texto(vencimento);
        m.gravaLinha();
        notaAnterior = nota;
        vencimentoAnterior = vencimento;
        q.Next();
        // The query has already moved on, so this compares the coming row with the product just
        // printed. Eof is tested first because after the last row there is no code to read.
        const bool fimProduto = q.Eof() || q.FieldByName(QStringLiteral("COD_RED")).AsInteger() != produto;
        // Shares of 60.00 and 40.00 give a product total of 100.00. totalGeral grows under the
        // same condition, so it equals the sum of the product totals printed. These totals go to
        // the text report only, with no row in the sheet.
        if (fimProduto && quantidadeProduto > vk::Decimal()) {
            m.TestaEnd(1);
            m.ate(60, QStringLiteral("Total de rateio do produto: "));
            m.ate(80, valor(rateioProduto));
            m.ate(108, numeroSimples(quantidadeProduto));
            m.imprime();
            totalGeral += rateioProduto;
        }
    }
    // With no rows, or no product total printed, the closing line is left out and the report ends
    // after its headings or last row.
    if (totalGeral > vk::Decimal()) {
        m.TestaEnd(2);
        m.branco();
        m.ate(60, QStringLiteral("Total : "));
        m.ate(80, valor(totalGeral));
        m.imprime();
    }
    m.fecha();
}

} // namespace vk::pagar::relatorio
