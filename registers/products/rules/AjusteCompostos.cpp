/*
 * Carries new component costs up into composite products, with a MemTable as the working list
 * between the steps. Each step walks the list row by row; those that touch the database run plain
 * statements through api, and none commits. The new cost in vlr_com_at links the steps:
 * atualizaFichas fills it, gravaCustos stores it and corrigeVendas prices on it. The sale prices
 * then wait in the list until gravaVendas. List positions are used as well as names, so the field
 * order is shared by the whole file.
 */
#include "AjusteCompostos.h"

#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

namespace vk::compostos {

namespace {

// The cost column is one of the sheet's three known names (vk::produto::colunaCustoFicha);
// anything else never reaches a statement.
const QString& coluna(const QString& colunaCusto)
{
    // A column name cannot be bound as a parameter and has to be joined into the SQL, so what goes
    // in is the entry of this list and not the caller's text. "vlr_cus" comes back as VLR_CUS, and
    // the upper case also serves as the key when atualizaFichas reads the cost from a result row.
    // The list is static, so the returned reference stays valid.
    static const QStringList conhecidas{QStringLiteral("CUSTO_OPE"), QStringLiteral("VLR_CUS"), QStringLiteral("VLR_COM")};
    const int i = conhecidas.indexOf(colunaCusto.toUpper());
    if (i < 0)
        throw vk::db::DbError(QStringLiteral("Coluna de custo desconhecida: ") + colunaCusto);
    return conhecidas.at(i);
}

vk::Decimal decimal(const vk::db::MemTable& t, int linha, int campo)
{
    return t.valueAt(linha, campo).value<vk::Decimal>();
}

// Positions in the working list, in the order criaLista adds the fields and listaCompostos appends
// the values. A field added or moved has to change in all three places. VlrMin is the position
// that carries VLR_VEN_3.
enum Campo { CodRed, CodBar, NomMer, QtdEst, VlrCom, VlrComAt, VlrVen1, VlrVen2, VlrMin };

// A component row's snapshot and its total for the batch, from the cost just written.
void escreveItem(TdtmAplicativo& api, int composto, int componente, const vk::Decimal& custo, const vk::Decimal& venda)
{
    const QVariantMap chave{{QStringLiteral("k"), composto}, {QStringLiteral("c"), componente}};
    // The second statement has only the two key parameters, so the key stays in a map of its own
    // and the values go into a copy.
    QVariantMap valores = chave;
    valores.insert(QStringLiteral("custo"), custo);
    valores.insert(QStringLiteral("venda"), venda);
    vk::dados::executaSql(api,
                          QStringLiteral("update PRODUTOCOMPOSTO set vlr_custo = :custo, vlr_venda = :venda "
                                         "where cod_comp = :k and cod_red = :c"),
                          valores);
    // A separate statement because in standard SQL the right side of a SET sees the row as it was
    // before the update: in one statement the total would use the old cost. With a new cost of
    // 2.50 and a quantity of 4 the total becomes 10.00.
    vk::dados::executaSql(api, QStringLiteral("update PRODUTOCOMPOSTO set vlr_total = vlr_custo * qtd_comp where cod_comp = :k and cod_red = :c"),
                          chave);
}

} // namespace

void criaLista(vk::db::MemTable& lista)
{
    using vk::db::FieldType;
    lista.addField(QStringLiteral("cod_red"), FieldType::Integer);
    lista.addField(QStringLiteral("cod_bar"), FieldType::String, 15);
    lista.addField(QStringLiteral("nom_mer"), FieldType::String, 60);
    lista.addField(QStringLiteral("qtd_est"), FieldType::Numeric, 18, 3);
    lista.addField(QStringLiteral("vlr_com"), FieldType::Numeric, 18, 3);
    lista.addField(QStringLiteral("vlr_com_at"), FieldType::Numeric, 18, 3);
    lista.addField(QStringLiteral("vlr_ven1"), FieldType::Numeric, 18, 3);
    lista.addField(QStringLiteral("vlr_ven2"), FieldType::Numeric, 18, 3);
    lista.addField(QStringLiteral("vlr_min"), FieldType::Numeric, 18, 3);
    lista.CreateDataSet();
}

void listaCompostos(TdtmAplicativo& api, vk::db::MemTable& lista, const QString& colunaCusto)
{
    // Checked before anything else, so an unknown column throws while the list still has its rows.
    const QString custo = coluna(colunaCusto);
    vk::db::Query q(api.mainDb, &api.mainTx);
    // The chosen column is renamed to custo, so the loop reads one field name whichever cost is in
    // use. The subquery keeps only products with at least one component row.
    q.setSql(QStringLiteral("Select m.cod_red, m.cod_bar, m.nom_mer, m.qtd_est, m.vlr_ven, m.vlr_ven_2, m.vlr_ven_3, m.") + custo +
             QStringLiteral(" custo from mercadorias m where m.pro_ativo = 'T' and "
                            "(select count(cod_comp) from produtoComposto c where c.cod_comp = m.cod_red) > 0 order by m.nom_mer"));
    // Emptied first, so listing again replaces the rows and does not add to them.
    lista.EmptyDataSet();
    for (q.Open(); !q.Eof(); q.Next()) {
        const vk::Decimal c = q.FieldByName(QStringLiteral("custo")).AsDecimal();
        // The same cost goes into vlr_com and vlr_com_at, so until step 2 runs the new cost equals
        // the listed one.
        lista.AppendRecord({q.FieldByName(QStringLiteral("COD_RED")).AsInteger(), q.FieldByName(QStringLiteral("COD_BAR")).AsString().trimmed(),
                            q.FieldByName(QStringLiteral("NOM_MER")).AsString().trimmed(), q.FieldByName(QStringLiteral("QTD_EST")).AsDecimal(),
                            c, c, q.FieldByName(QStringLiteral("VLR_VEN")).AsDecimal(), q.FieldByName(QStringLiteral("VLR_VEN_2")).AsDecimal(),
                            q.FieldByName(QStringLiteral("VLR_VEN_3")).AsDecimal()});
    }
    lista.First();
}

QList<Desfazer> atualizaFichas(TdtmAplicativo& api, vk::db::MemTable& lista, const QString& colunaCusto, int casasVenda)
{
    const QString custo = coluna(colunaCusto);
    QList<Desfazer> desfazer;
    for (int r = 0; r < lista.RecordCount(); ++r) {
        const int composto = lista.valueAt(r, CodRed).toInt();
        // The rows are read with their present snapshot, before the loop below overwrites it.
        const QList<QVariantMap> itens = api.linhas(QStringLiteral("PRODUTOCOMPOSTO"), QStringLiteral("cod_comp = :k"),
                                                    {{QStringLiteral("k"), composto}}, QStringLiteral("cod_red"),
                                                    QStringLiteral("cod_red, vlr_custo, vlr_venda"));
        for (const QVariantMap& item : itens) {
            const int componente = item.value(QStringLiteral("COD_RED")).toInt();
            // Saved before the write and also for a component whose product is not found, so the
            // undo list covers every row read. Putting back a row that was not changed gives it
            // the same cost and price.
            desfazer.append({composto, componente, item.value(QStringLiteral("VLR_CUSTO")).value<vk::Decimal>(),
                             item.value(QStringLiteral("VLR_VENDA")).value<vk::Decimal>()});
            // Cost and price come from the product as stored. The new cost of a composite in this
            // list is not there until gravaCustos writes it, so a composite used as a component
            // counts with its stored cost.
            const QVariantMap m = api.primeiraLinha(QStringLiteral("Mercadorias"), QStringLiteral("cod_red = :c"),
                                                    {{QStringLiteral("c"), componente}}, QStringLiteral("vlr_ven, ") + custo);
            if (m.isEmpty())
                continue; // a component deleted since keeps its last snapshot
            escreveItem(api, composto, componente, m.value(custo).value<vk::Decimal>(), m.value(QStringLiteral("VLR_VEN")).value<vk::Decimal>());
        }
        // valueAt counts rows from 0 and setRecNo from 1, hence r + 1; row 0 is record 1.
        lista.setRecNo(r + 1);
        lista.Edit();
        // Asked for only after all component rows of this sheet are written, since the new cost
        // has to come from the refreshed sheet.
        lista.FieldByName(QStringLiteral("vlr_com_at")).setValue(vk::produto::somaCustoComposto(api, composto, casasVenda));
        lista.Post();
    }
    lista.First();
    return desfazer;
}

// The totals are not in the undo rows: escreveItem works them out again from the restored cost.
// The working list is not touched, so its vlr_com_at keeps the value from step 2.
void desfaz(TdtmAplicativo& api, const QList<Desfazer>& linhas)
{
    for (const Desfazer& d : linhas)
        escreveItem(api, d.composto, d.componente, d.custo, d.venda);
}

void gravaCustos(TdtmAplicativo& api, const vk::db::MemTable& lista, const QString& colunaCusto)
{
    const QString custo = coluna(colunaCusto);
    // Takes vlr_com_at as it stands, so a cost edited in the grid after step 2 is the one stored.
    // Reading by position leaves the grid's current row where it is.
    for (int r = 0; r < lista.RecordCount(); ++r)
        vk::dados::executaSql(api, QStringLiteral("update mercadorias set ") + custo + QStringLiteral(" = :v where cod_red = :c"),
                              {{QStringLiteral("v"), decimal(lista, r, VlrComAt)}, {QStringLiteral("c"), lista.valueAt(r, CodRed)}});
}

void corrigeVendas(TdtmAplicativo& api, vk::db::MemTable& lista, const vk::produto::Regra& regra)
{
    static const char* const campos[] = {"vlr_ven1", "vlr_ven2", "vlr_min"};
    for (int r = 0; r < lista.RecordCount(); ++r) {
        // The margins come from the stored product, as the working list does not hold them.
        const QVariantMap margens = api.primeiraLinha(QStringLiteral("Mercadorias"), QStringLiteral("cod_red = :c"),
                                                      {{QStringLiteral("c"), lista.valueAt(r, CodRed)}},
                                                      QStringLiteral("lucro, lucro2, lucro3"));
        const vk::Decimal custo = decimal(lista, r, VlrComAt);
        // Whichever cost the shop's rule prices on, it is the composite's new cost.
        const vk::produto::LeCampo le = [&](const QString& c) {
            const QString nome = c.toUpper();
            if (nome.startsWith(QLatin1String("LUCRO")))
                return margens.value(nome).value<vk::Decimal>();
            return custo;
        };
        lista.setRecNo(r + 1);
        lista.Edit();
        // The rule may answer with several writes; only the one for the price column of this type
        // is taken. Type 1 fills vlr_ven1, type 2 vlr_ven2 and type 3 vlr_min. When no write names
        // that column, the price in the list stays.
        for (int tipo = 1; tipo <= 3; ++tipo)
            for (const vk::produto::Escrita& e : vk::produto::precoDaMargem(tipo, le, regra))
                if (e.coluna == vk::produto::colunaPreco(tipo))
                    lista.FieldByName(QLatin1String(campos[tipo - 1])).setValue(e.valor);
        lista.Post();
    }
    lista.First();
}

// The three prices are written for every listed composite, changed or not, so a price
// corrigeVendas left alone goes back as the list holds it. vlr_min is stored in VLR_VEN_3.
void gravaVendas(TdtmAplicativo& api, const vk::db::MemTable& lista)
{
    for (int r = 0; r < lista.RecordCount(); ++r)
        vk::dados::executaSql(api,
                              QStringLiteral("update mercadorias set vlr_ven = :v1, vlr_ven_2 = :v2, vlr_ven_3 = :v3 where cod_red = :c"),
                              {{QStringLiteral("v1"), decimal(lista, r, VlrVen1)},
                               {QStringLiteral("v2"), decimal(lista, r, VlrVen2)},
                               {QStringLiteral("v3"), decimal(lista, r, VlrMin)},
                               {QStringLiteral("c"), lista.valueAt(r, CodRed)}});
}

} // namespace vk::compostos
