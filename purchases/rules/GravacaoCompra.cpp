/*
 * Stores a purchase note, new or edited, with everything that follows from it: stock, average
 * cost, lots, serial numbers, payables and the products' tax groups. GravaCompra opens an Operacao
 * and hands it to Gravador, whose grava() runs the steps in a fixed order; the commit comes after
 * the last of them. On an edit the stored version is deleted first, and its quantities wait in a
 * map so that stock moves just by the difference. LoadMercadoria does the product side of each
 * movement, and cost balances pass from item to item through a pointer. A refusal is thrown as
 * Recusa and a database failure as DbError; both end as a failed result with the caller's note put
 * back.
 */
#include "purchases/rules/GravacaoCompra.h"

#include "purchases/rules/FormulaPreco.h"
#include "purchases/rules/TotaisCompra.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/CustoMedio.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/VezGerador.h>
#include <data/dtmAplicativo.h>
#include <data/dtmPagar.h>
#include <platform/db/Query.h>

#include <QHash>
#include <QSet>

#include <optional>

namespace vk::compras {

using vk::Decimal;

namespace {

// Month-first form in which the last-purchase date is handed to Ajusta_Mercadoria, which gets its
// values as text.
const QString kMesDiaAno = QStringLiteral("MM/dd/yyyy");

// A refusal of the note itself (a duplicate), told in its own words.
struct Recusa {
    // GravaCompra returns this text unchanged as the reason of the failure.
    QString texto;
};

// A NULL column, or one absent from the row, reads as 0, so callers can add and compare without
// testing. An empty row from primeiraLinha therefore gives zeros throughout.
Decimal dec(const QVariantMap& l, const char* c)
{
    const QVariant v = l.value(QLatin1String(c));
    return v.isNull() ? Decimal() : v.value<Decimal>();
}

// Runs one statement inside the main transaction; nothing is committed here, so a later failure in
// the same note can still undo it.
void executa(RecordApi& api, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(sql);
    q.setParams(p);
    q.ExecSQL();
}

// The map's keys serve both as column names and as parameter names: {A: 1, B: NULL} becomes INSERT
// INTO T (A) VALUES (:A).
void insere(RecordApi& api, const QString& tabela, const QVariantMap& l)
{
    QStringList colunas, valores;
    QVariantMap params;
    for (auto it = l.cbegin(); it != l.cend(); ++it) {
        // A NULL value is left out of the statement, so the column takes the table's own default.
        if (it.value().isNull()) continue;
        colunas << it.key();
        valores << QLatin1Char(':') + it.key();
        params.insert(it.key(), it.value());
    }
    executa(api, QStringLiteral("INSERT INTO ") + RecordApi::checkName(tabela) + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                     QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'),
            params);
}

// Number, space and series, at most 20 characters. This is the title number the payables are
// stored under and the one an edit looks them up by, so a change of form here would leave the
// titles already stored out of reach.
QString tituloDaNota(const CabecalhoCompra& c)
{
    return (QString::number(c.nroNot) + QLatin1Char(' ') + serieGravada(c.serie)).left(20);
}

// The product's stock as it stands, worth its average cost (custoDoEstoque) a unit; with
// `fora`, units a note for fixed assets averaged its cost over without moving the stock.
vk::precos::SaldoCusto saldoDoProduto(RecordApi& api, int codMer, const Decimal& fora = {})
{
    const QVariantMap p = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codMer}},
                                            QStringLiteral("QTD_EST, VLR_CUS, VLR_COM, CUSTO_OPE"));
    Decimal estoque = dec(p, "QTD_EST");
    // A stock of zero or below counts as 0 before the outside units are added: -3 with 10 outside
    // gives 10, not 7.
    if (fora > Decimal()) estoque = (estoque > Decimal() ? estoque : Decimal()) + fora;
    return vk::precos::saldoDoEstoque(estoque, dec(p, "VLR_CUS"), dec(p, "VLR_COM"), dec(p, "CUSTO_OPE"));
}

// Serves one note and keeps references to the operation, the note and the options, so they must
// outlive it. The private steps share state: removeAnterior fills alteracao and saldos, itens uses
// them up, and retiraAlteracao handles what remains.
class Gravador {
public:
    Gravador(Operacao& op, TfrmFuncoesAplicativo& f, NotaCompra& n, const OpcoesGravacao& o)
        : op(op), api(op.aplicativo()), f(f), n(n), o(o)
    {
    }
    void grava();

private:
    // Tells the caller's hook, when one is set, that a step has been passed; the text names the
    // step, such as "vez" or "item 1".
    void marca(const QString& m)
    {
        if (o.marca) o.marca(m);
    }
    void recusas();
    void removeAnterior();
    void itens();
    void retiraAlteracao();
    void alinhaLotes();
    void parcelas();
    void configuracoes();

    Operacao& op;
    TdtmAplicativo& api;
    TfrmFuncoesAplicativo& f;
    NotaCompra& n;
    const OpcoesGravacao& o;
    // Set at the start of grava, since the product updates and the payables both pass it on.
    QString empresa;
    // Set by itens when at least one lot was stored; without lots the stock is not aligned to
    // them.
    bool gravouLotes = false;
    bool parcelasDaNota = true; // the note's payables may be removed and written
    // tblItensAlteracao: product and grid id -> what the previous version holds still to take out.
    struct Anterior {
        Decimal qtd;
        QString grade;
    };
    // Filled by removeAnterior and reduced by itens as the new version covers the old quantities;
    // whatever is still above 0 leaves the stock in retiraAlteracao.
    QMap<QPair<int, int>, Anterior> alteracao;
    // An edit: each product's stock without the stored version, moved on by the new one's items,
    // and the products the new version enters.
    QMap<int, vk::precos::SaldoCusto> saldos;
    // Lets retiraAlteracao tell a product that has left the note from one that merely shrank; the
    // second keeps the cost its own item has just given it.
    QSet<int> entraram;
};

// Makes its checks while the stored version of an edited note is still in the tables, which is why
// the queries must leave that version out. The first check that fails throws, so the user sees one
// reason at a time.
void Gravador::recusas()
{
    const CabecalhoCompra& c = n.cab;
    // A new note has no earlier version: the ids of -1 stand for none, and the same queries serve
    // both cases.
    const IdCompra antes = o.emAlteracao ? o.anterior : IdCompra{-1, -1, -1};
    const QString outra = QStringLiteral(" AND NOT (COD_FOR = :af AND NRO_NOT = :an AND INTEGRADOR = :ai)");
    const QVariantMap pa{{QStringLiteral("af"), antes.codFor}, {QStringLiteral("an"), antes.nroNot}, {QStringLiteral("ai"), antes.integrador}};
    // Notes without an access key skip this check, or a second note without one would clash with
    // the first.
    if (!c.chaveNfe.trimmed().isEmpty()) {
        QVariantMap p = pa;
        p.insert(QStringLiteral("k"), c.chaveNfe.trimmed());
        const QVariantMap l = api.primeiraLinha(QStringLiteral("COMPRAS"), QStringLiteral("CHAVE_NFE = :k") + outra, p, QStringLiteral("NRO_NOT, COD_FOR"));
        if (!l.isEmpty()) throw Recusa{msgChaveGravada(l.value(QStringLiteral("NRO_NOT")).toInt(), l.value(QStringLiteral("COD_FOR")).toInt())};
    }
    // notaJaGravada is given no version to leave out, so an edit, whose own number is still stored
    // at this point, does not go through it.
    if (!o.emAlteracao && notaJaGravada(api, c.codFor, c.nroNot, serieGravada(c.serie)))
        throw Recusa{msgNotaGravada(c.nroNot, serieGravada(c.serie))};
    // Serial numbers: once per product in the note, and never one already stored for it.
    QSet<QPair<int, QString>> vistos;
    for (const SerialCompra& s : n.seriais) {
        const QString serial = s.serial.trimmed();
        // The pair is product and trimmed serial, so the same serial on two different products is
        // accepted.
        if (vistos.contains({s.codMer, serial})) throw Recusa{msgSerialRepetido(serial, s.codMer)};
        vistos.insert({s.codMer, serial});
        QVariantMap p = pa;
        p.insert(QStringLiteral("s"), serial.left(30));
        p.insert(QStringLiteral("m"), s.codMer);
        // The same exclusion as above, with the column name SERIALNUMBER uses: INTEGRADORC in
        // place of INTEGRADOR.
        const QString outraS = QStringLiteral(" AND NOT (COD_FOR = :af AND NRO_NOT = :an AND INTEGRADORC = :ai)");
        if (!api.primeiraLinha(QStringLiteral("SERIALNUMBER"), QStringLiteral("SERIALNUMBER = :s AND COD_MER = :m") + outraS, p,
                               QStringLiteral("CONTROL"))
                 .isEmpty())
            throw Recusa{msgSerialGravado(serial, s.codMer)};
    }
    // An item under lot control needs at least one lot that matches both its item number and its
    // product. Quantities are not compared here; alinhaLotes settles the stock against the lots
    // later.
    if (o.controlaLotes)
        for (const ItemCompra& it : n.itens) {
            if (!it.temLote) continue;
            bool tem = false;
            for (const LoteCompra& l : n.lotes) tem = tem || (l.nroItem == it.nroItem && l.codMer == it.codMer);
            if (!tem) throw Recusa{kMsgItemSemLote + it.nomeMerca};
        }
}

// Deletes the stored version but leaves the stock alone. The balances and the old quantities have
// to be read before their rows go, since later steps have no other source for them.
void Gravador::removeAnterior()
{
    const IdCompra& a = o.anterior;
    const QVariantMap p{{QStringLiteral("f"), a.codFor}, {QStringLiteral("n"), a.nroNot}, {QStringLiteral("i"), a.integrador}};
    const QString onde = QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND INTEGRADOR = :i");
    // The costs follow the new version alone: the stored one leaves with what it brought.
    saldos = saldosSemNota(api, leNota(api, a));
    api.DeleteRegistro(QStringLiteral("COMPRAS"), onde, p);
    // Quantities are added up per product and grid id: two stored rows of 5 and 3 for the same
    // pair leave one entry of 8. The grid text is that of the first row.
    for (const QVariantMap& l : api.linhas(QStringLiteral("ITENSCOMPRA"), onde, p, QStringLiteral("NRO_ITEM"),
                                           QStringLiteral("COD_MER, ID_GRADE, QTD_TOTAL, GRADE"))) {
        const QPair<int, int> k{l.value(QStringLiteral("COD_MER")).toInt(), l.value(QStringLiteral("ID_GRADE")).toInt()};
        auto it = alteracao.find(k);
        if (it == alteracao.end()) alteracao.insert(k, {dec(l, "QTD_TOTAL"), l.value(QStringLiteral("GRADE")).toString()});
        else it->qtd += dec(l, "QTD_TOTAL");
    }
    api.DeleteRegistro(QStringLiteral("ITENSCOMPRA"), onde, p);
    // TIPO_OPE 'C' limits the deletion to purchase lots, so another kind of operation with the
    // same supplier and number keeps its own.
    api.DeleteRegistro(QStringLiteral("LOTES_COMPRA"), QStringLiteral("COD_FOR = :f AND NRO_NOTA = :n AND TIPO_OPE = 'C' AND INTEGRADORC = :i"), p);
    // A unit sold meanwhile keeps its row: its sale is no part of the note being replaced.
    api.DeleteRegistro(QStringLiteral("SERIALNUMBER"),
                       QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND INTEGRADORC = :i AND (ATIVO = 'T' OR ATIVO IS NULL)"), p);
    marca(QStringLiteral("anterior"));
}

// Takes the items in note order: works out the movement, applies it to the product, then records
// the supplier's taxes. Lots and serial numbers follow once all items are through. It relies on
// grava having set each qtdTotal.
void Gravador::itens()
{
    // One cost per item, in the same order as n.itens; the loop pairs them by index.
    const QList<Decimal> custos = custosDosItens(n);
    const QString fornecedor = o.nomeFornecedor;
    for (int i = 0; i < n.itens.size(); ++i) {
        ItemCompra& it = n.itens[i];
        const Decimal custo = custos[i];
        MovimentoCompra m;
        m.codMer = it.codMer;
        m.idGrade = it.idGrade;
        m.grade = it.grade;
        m.custoItem = custo;
        // The price is per purchase unit and multi says how many stock units that holds: 60 for a
        // box of 12 gives 5 a unit.
        m.unitario = DivisaoSegura(it.vlrUni, it.multi, 6);
        m.baseStRet = DivisaoSegura(it.vbcIcmsStRet, it.qtdTotal, 6);
        m.qtdTotal = it.qtdTotal;
        m.entrada = n.cab.dataEnt;
        QString historico = QStringLiteral("NC. de ") + fornecedor;
        // The units the stock is to move by. They differ from qtdTotal on an edit, while the
        // average cost still works with the whole qtdTotal.
        Decimal mover = it.qtdTotal;
        if (o.emAlteracao) {
            historico = QStringLiteral("NC.Alt.") + fornecedor;
            // A product the stored version did not have starts from its present stock; the others
            // already have the balance removeAnterior made. LoadMercadoria moves the balance on
            // through the pointer, so a second item of the product averages over the first.
            if (!saldos.contains(it.codMer)) saldos.insert(it.codMer, saldoDoProduto(api, it.codMer));
            m.saldo = &saldos[it.codMer];
            entraram.insert(it.codMer);
            auto a = alteracao.find({it.codMer, it.idGrade});
            if (a != alteracao.end()) {
                // Only the difference moves. With 10 stored and 12 now, 2 enter and nothing is
                // left over; with 10 stored and 4 now, none enter and 6 stay for the next item of
                // that product and grid, or for retiraAlteracao.
                if (a->qtd < it.qtdTotal) {
                    mover = ArredondaCasas(3, it.qtdTotal - a->qtd);
                    a->qtd = Decimal();
                } else {
                    a->qtd = ArredondaCasas(3, a->qtd - it.qtdTotal);
                    mover = Decimal();
                }
            }
        }
        // The last purchase value before this note: the review marks a purchase that differs.
        bool compraDif = false;
        // Has to be read before LoadMercadoria, which may overwrite CUSTO_OPE with this note's
        // value. A product with no value there is not marked.
        if (o.revisao && o.chkAtualizaCusto_Venda) {
            const QVariant ultimo = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), it.codMer}},
                                                      QStringLiteral("CUSTO_OPE"))
                                        .value(QStringLiteral("CUSTO_OPE"));
            compraDif = !ultimo.isNull() && ultimo.value<Decimal>() != it.vlrUni;
        }
        // From here to the end of the loop body this name hides the list of item costs; the item's
        // own cost is already in custo.
        CustosProduto custos;
        if (mover > 0) {
            m.quantidade = mover;
            custos = LoadMercadoria(op, f, n, &it, m, o, empresa);
            // Done for a new note alone: an edit does not touch the product's tax groups.
            if (!o.emAlteracao && o.chkAjustaAliqSt) Verifica_Perc_icms_ST(api, it.codMer, it.cstItem, it.pSt, o.regimeNormal);
            // A note for fixed assets moves no stock, so it leaves no line in the stock log
            // either.
            if (!n.cab.imobilizado) f.GravaLogEstoque(it.codMer, historico, n.cab.nroNot, mover, QStringLiteral("+"), n.cab.dataEnt);
        } else {
            // The stored version already covers the units, so no stock moves, but the product
            // still gets its costs, codes and supplier from the new item. An edit from 10 units
            // down to 4 comes through here.
            m.quantidade = Decimal();
            m.idGrade = 0;
            m.grade.clear();
            custos = LoadMercadoria(op, f, n, &it, m, o, empresa);
        }
        if (o.revisao && o.chkAtualizaCusto_Venda)
            completaRevisao(*o.revisao, f, it.codMer, custo, it.qtdTotal, custos.custoMedio, compraDif);
        marca(QStringLiteral("item ") + QString::number(i + 1));
        // The supplier's last-purchase taxes of the product.
        const QVariantMap ult{
            {QStringLiteral("CST_ICMS"), it.cstItem.left(5)}, {QStringLiteral("P_ICM"), it.pIcms},
            {QStringLiteral("P_IPI"), it.pIpi},                {QStringLiteral("CFOP"), it.cfop.left(5)},
            {QStringLiteral("COD_CFOP"), it.cfopCod},          {QStringLiteral("CST_PC"), it.tipoPc.left(2)},
            {QStringLiteral("P_PIS"), it.aliqPis},             {QStringLiteral("P_COFINS"), it.aliqCofins},
            {QStringLiteral("P_ICM_ST"), it.pIcmsSt},          {QStringLiteral("P_MVA"), it.pMva}};
        // The row of the supplier and product is updated, or made when there is none.
        QStringList sets;
        // The keys of ult become both columns and parameters, so the two key parameters need names
        // that no tax column has.
        QVariantMap p{{QStringLiteral("cf"), n.cab.codFor}, {QStringLiteral("cm"), it.codMer}};
        for (auto k = ult.cbegin(); k != ult.cend(); ++k) {
            sets << k.key() + QStringLiteral(" = :") + k.key();
            p.insert(k.key(), k.value());
        }
        vk::db::Query upd(api.mainDb, &api.mainTx);
        upd.setSql(QStringLiteral("UPDATE DE_PARA SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE COD_FOR = :cf AND COD_MER_ST = :cm"));
        upd.setParams(p);
        upd.ExecSQL();
        // No row touched means the supplier and product pair is new. Here insere drops NULL
        // values, whereas the UPDATE above writes them.
        if (upd.RowsAffected() == 0) {
            QVariantMap l = ult;
            l.insert(QStringLiteral("COD_FOR"), n.cab.codFor);
            l.insert(QStringLiteral("COD_MER_ST"), it.codMer);
            insere(api, QStringLiteral("DE_PARA"), l);
        }
    }
    marca(QStringLiteral("itens"));
    if (o.controlaLotes) {
        // A copy of the note holding just the lots that belong to an item under lot control,
        // because linhasLotes builds its rows from a whole note. Lots of other items are not
        // stored.
        NotaCompra soLotes = n;
        soLotes.lotes.clear();
        for (const LoteCompra& l : n.lotes)
            for (const ItemCompra& it : n.itens)
                if (it.temLote && l.nroItem == it.nroItem && l.codMer == it.codMer) soLotes.lotes.append(l);
        for (const QVariantMap& l : linhasLotes(soLotes)) insere(api, QStringLiteral("LOTES_COMPRA"), l);
        gravouLotes = !soLotes.lotes.isEmpty();
    }
    // Serial numbers: Control is the table's largest + 1, taken under the GERADOR turn.
    for (SerialCompra& s : n.seriais) {
        // A serial is stored when an item with serial control has both its item number and its
        // product; otherwise it is passed over without an error.
        bool doItem = false;
        for (const ItemCompra& it : n.itens) doItem = doItem || (it.temSerial && it.nroItem == s.nroItem && it.codMer == s.codMer);
        if (!doItem) continue;
        // The sold unit an edit kept is there already.
        if (o.emAlteracao && !api.primeiraLinha(QStringLiteral("SERIALNUMBER"), QStringLiteral("SERIALNUMBER = :s AND COD_MER = :m"),
                                                {{QStringLiteral("s"), s.serial.trimmed().left(30)}, {QStringLiteral("m"), s.codMer}},
                                                QStringLiteral("CONTROL"))
                                   .isEmpty())
            continue;
        vk::db::Query q(api.mainDb, QStringLiteral("SELECT COALESCE(MAX(CONTROL), 0) FROM SERIALNUMBER"), {});
        q.Open();
        // An empty table gives 0 and so a first Control of 1; a largest of 40 gives 41. The number
        // also lands in the caller's note, since s is a reference.
        s.control = q.Fields(0).AsInteger() + 1;
        // linhasSeriais works on a note, so this one carries a single serial and its first row is
        // the one wanted.
        NotaCompra um;
        um.cab = n.cab;
        um.seriais = {s};
        insere(api, QStringLiteral("SERIALNUMBER"), linhasSeriais(um).first());
    }
    marca(QStringLiteral("lotes"));
}

// Takes out of stock what the stored version brought and the new one does not: the 6 units of an
// edit from 10 to 4, or the whole quantity of a product that was dropped. It must follow itens,
// which decides what remains.
void Gravador::retiraAlteracao()
{
    for (auto a = alteracao.cbegin(); a != alteracao.cend(); ++a) {
        if (!(a->qtd > 0)) continue;
        MovimentoCompra m;
        m.codMer = a.key().first;
        m.idGrade = a.key().second;
        m.grade = a->grade;
        m.quantidade = a->qtd;
        m.qtdTotal = a->qtd;
        m.entrada = n.cab.dataEnt;
        // LoadMercadoria treats any sign other than "+" as a removal; the quantity itself stays
        // positive.
        m.operacao = QStringLiteral("-");
        // A product the new version no longer holds is left at the cost of the stock without it.
        if (!entraram.contains(m.codMer) && saldos.contains(m.codMer)) m.saldo = &saldos[m.codMer];
        LoadMercadoria(op, f, n, nullptr, m, o, empresa);
        if (!n.cab.imobilizado)
            f.GravaLogEstoque(m.codMer, QStringLiteral("NC.Alt.") + o.nomeFornecedor, n.cab.nroNot, a->qtd, QStringLiteral("-"), n.cab.dataEnt);
    }
    marca(QStringLiteral("retirada"));
}

// Makes the stock of each lot-controlled product equal to the sum available in its purchase lots.
// It comes after both itens and retiraAlteracao, because each of them still moves the stock being
// compared.
void Gravador::alinhaLotes()
{
    // The comparison is per product, so a product on several items is handled once.
    QSet<int> feitos;
    for (const ItemCompra& it : n.itens) {
        if (!it.temLote || feitos.contains(it.codMer)) continue;
        feitos.insert(it.codMer);
        vk::db::Query q(api.mainDb,
                        QStringLiteral("SELECT (SELECT SUM(L.QTD_DISP) FROM LOTES_COMPRA L WHERE L.TIPO_OPE = 'C' AND L.COD_MER = M.COD_RED), "
                                       "M.QTD_EST FROM MERCADORIAS M WHERE M.COD_RED = :m"),
                        {{QStringLiteral("m"), it.codMer}});
        q.Open();
        if (q.Eof()) continue;
        // SUM over no lots is NULL and counts as 0.
        const Decimal soma = q.Fields(0).IsNull() ? Decimal() : q.Fields(0).AsDecimal();
        const Decimal estoque = q.Fields(1).IsNull() ? Decimal() : q.Fields(1).AsDecimal();
        q.Close();
        if (soma == estoque) continue;
        const bool mais = soma > estoque;
        // The difference is kept positive and the direction goes in the sign: lots 12 against
        // stock 10 gives "+" 2, lots 8 against stock 10 gives "-" 2.
        const Decimal dif = ArredondaCasas(3, mais ? soma - estoque : estoque - soma);
        const QString sinal = mais ? QStringLiteral("+") : QStringLiteral("-");
        f.GravaLogEstoque(it.codMer, QStringLiteral("Ajuste de Lotes"), n.cab.nroNot, dif, sinal, QDate::currentDate());
        // The fiscal stock is shifted by the same difference, not set to the lots' sum, so any gap
        // between the two stocks stays as it was.
        f.Ajusta_Mercadoria(it.codMer, {QStringLiteral("qtd_est"), dif.toString(), sinal, QStringLiteral("qtd_est_2"), dif.toString(), sinal},
                            empresa);
    }
    marca(QStringLiteral("alinhamento"));
}

void Gravador::parcelas()
{
    // An edit whose titles had to stay clears parcelasDaNota; writing here would then put a second
    // set beside them.
    if (!o.chkParcelas || !parcelasDaNota) return;
    // The context's own payables module comes first; the global one stands in when the context has
    // none. grava chooses the same way, so removal and writing go through the same module.
    TdtmPagar* pagar = op.contexto().pagar ? op.contexto().pagar : dtmPagar;
    const QString nome = api.primeiraLinha(QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), n.cab.codFor}},
                                           QStringLiteral("NOME"))
                             .value(QStringLiteral("NOME"))
                             .toString();
    // The code returned here is what CONTASAPAGAR keeps in COD_FOR; an edit obtains it by the same
    // call to find the titles.
    const int favorecido = pagar->CriarCadastro_Contas_Pagar(n.cab.codFor, 0, 0, 0, false);
    // Without a valid date of their own the payables take the note's issue date, which also
    // supplies the month and year passed at the end of the call.
    const QDate emissao = o.emissaoParcelas.isValid() ? o.emissaoParcelas : n.cab.dataEmi;
    for (const ParcelaCompra& p : n.parcelas) {
        // The number of instalments is the one given in the options, or the length of the list
        // when that is 0.
        pagar->INSERTCONTA(op, favorecido, o.codIndice, p.nroPar, o.nParcelas > 0 ? o.nParcelas : int(n.parcelas.size()), n.cab.nroNot,
                           tituloDaNota(n.cab), QStringLiteral("Par Ref a Nota Fiscal:") + QString::number(n.cab.nroNot), nome.left(50),
                           o.planoContas, QStringLiteral("FO"), o.chkBoletos ? QStringLiteral("T") : QStringLiteral("F"),
                           o.codIndice > 0 ? QStringLiteral("T") : QStringLiteral("F"), emissao, p.datVen, p.vlrPar, n.cab.vlrFatura,
                           Decimal(), empresa, QString(), 0, emissao.month(), emissao.year());
        marca(QStringLiteral("parcela ") + QString::number(p.nroPar));
    }
}

// Keeps four of the options as SIM or NAO under their reference names; a context without a
// settings store skips the step.
void Gravador::configuracoes()
{
    ConfigGeralStore* cfg = op.contexto().config;
    if (!cfg) return;
    const auto sn = [](bool b) { return b ? QStringLiteral("SIM") : QStringLiteral("NAO"); };
    cfg->Grava_Valor_Referencia(QStringLiteral("Chkpedido_FRMCOMPRA"), sn(o.chkPedido));
    cfg->Grava_Valor_Referencia(QStringLiteral("COMPRA_CHK_AT_FORN"), sn(o.chkFornec));
    cfg->Grava_Valor_Referencia(QStringLiteral("COMPRA_CHK_AT_CUSTO"), sn(o.chkAtualizaCusto_Venda));
    cfg->Grava_Valor_Referencia(QStringLiteral("COMPRA_CHK_AT_NCM"), sn(o.chkAjustaNCM));
}

// The order carries the meaning: refusals come before any deletion, the review is started before
// the register changes, the old version goes before the new rows are inserted, and withdrawals,
// lots and payables build on what the items left behind.
void Gravador::grava()
{
    // Done first because the duplicate check, the header row and the title number all use the
    // series.
    if (n.cab.serie.trimmed().isEmpty()) n.cab.serie = QStringLiteral("UN");
    empresa = !o.codEmpresa.isEmpty() ? o.codEmpresa : f.Load_Cod_Empresa();
    // Set ahead of linhaCompras, which builds the header row from the note.
    n.cab.lancaParcelas = o.chkParcelas;
    // Workstations store one note at a time: the turn is held until the commit, so the
    // duplicate checks and the serial numbers' Control see every note stored before.
    aguardaVezGerador(api.mainDb, api.mainTx);
    marca(QStringLiteral("vez"));
    recusas();
    // Built while the register still holds the values from before this note; itens completes it
    // product by product.
    if (o.revisao && o.chkAtualizaCusto_Venda) *o.revisao = montaRevisao(api, n);
    if (o.emAlteracao) {
        // Only the note's own titles, and only while none of them is paid.
        if (o.chkParcelas || o.lancaParcelas) {
            TdtmPagar* pagar = op.contexto().pagar ? op.contexto().pagar : dtmPagar;
            const int favorecido = pagar->CriarCadastro_Contas_Pagar(o.anterior.codFor, 0, 0, 0, false);
            // The title number is made of number and series, and the edit may have changed either.
            // This copy gets the stored ones back so that the old titles are found.
            CabecalhoCompra antes = n.cab;
            antes.nroNot = o.anterior.nroNot;
            // The stored series has to be read now, since removeAnterior deletes this COMPRAS row.
            const QVariantMap anterior = api.primeiraLinha(QStringLiteral("COMPRAS"), QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND INTEGRADOR = :i"),
                                                           {{QStringLiteral("f"), o.anterior.codFor}, {QStringLiteral("n"), o.anterior.nroNot},
                                                            {QStringLiteral("i"), o.anterior.integrador}},
                                                           QStringLiteral("SERIE"));
            antes.serie = anterior.value(QStringLiteral("SERIE")).toString();
            const QVariantMap p{{QStringLiteral("f"), favorecido}, {QStringLiteral("t"), tituloDaNota(antes)}};
            // With lancaParcelas off this counts as paid without a query. Either way the effect is
            // the same: no title is removed and parcelas writes none. One paid instalment is
            // enough to keep the whole set.
            const bool pago = !o.lancaParcelas || !api.primeiraLinha(QStringLiteral("CONTASPAGAS"), QStringLiteral("COD_FOR = :f AND NRO_TIT = :t"), p,
                                                                     QStringLiteral("COD_FOR"))
                                                          .isEmpty();
            parcelasDaNota = !pago;
            // The unpaid titles go as a set and parcelas writes them afresh. If the edit has
            // chkParcelas off, they are removed and not replaced.
            if (!pago) api.DeleteRegistro(QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_FOR = :f AND NRO_TIT = :t"), p);
        }
        removeAnterior();
    }
    // Recomputed whatever the caller had put there, and before anything reads it: the item rows,
    // the stock movements and the unit costs depend on it.
    for (ItemCompra& it : n.itens) it.qtdTotal = qtdTotal(it.qtdMer, it.multi);
    escreveCompra(op, linhaCompras(n), linhasItens(n, o.quatroCasas));
    marca(QStringLiteral("cab"));
    itens();
    if (o.emAlteracao) retiraAlteracao();
    if (gravouLotes) alinhaLotes();
    parcelas();
    configuracoes();
    marca(QStringLiteral("fim"));
}

} // namespace

// The key is looked up across suppliers, so the message names the note and supplier that hold it;
// they may differ from those of the note being stored.
QString msgChaveGravada(int nroNot, int codFor)
{
    return QString::fromUtf8("A chave de acesso desta nota já está gravada na nota %1 do fornecedor %2; a nota não foi gravada.")
        .arg(nroNot)
        .arg(codFor);
}
QString msgNotaGravada(int nroNot, const QString& serie)
{
    return QString::fromUtf8("A nota %1 série %2 deste fornecedor já está gravada; a nota não foi gravada.").arg(nroNot).arg(serie);
}
QString msgSerialGravado(const QString& serial, int codMer)
{
    return QString::fromUtf8("O número de série %1 já está gravado para o produto %2.").arg(serial).arg(codMer);
}
// For a serial entered twice within the note itself; one already in the table for that product
// gets the message above.
QString msgSerialRepetido(const QString& serial, int codMer)
{
    return QString::fromUtf8("O número de série %1 está duas vezes para o produto %2.").arg(serial).arg(codMer);
}

namespace {

// The largest code plus 1, or 1 for an empty table. Two workstations asking at once would get the
// same number, so it depends on the GERADOR turn that grava holds until the commit.
int proximoCodigo(RecordApi& api, const QString& tabela)
{
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT COALESCE(MAX(COD_TRIB), 0) FROM ") + RecordApi::checkName(tabela), {});
    q.Open();
    return q.Fields(0).AsInteger() + 1;
}

// The NFC-e ICMS group of that CST and rate, made when missing.
int grupoIcmsSt(RecordApi& api, const QString& cst, const Decimal& taxa)
{
    // The rate is part of the search, so one CST may have several groups, one for each ST rate.
    const QVariantMap l = api.primeiraLinha(QStringLiteral("TRIBUTOS_ICM"), QStringLiteral("CST = :c AND TIPO_IMP = 'NFCE' AND ICMS_ST = :t"),
                                            {{QStringLiteral("c"), cst}, {QStringLiteral("t"), taxa}}, QStringLiteral("COD_TRIB"));
    if (!l.isEmpty()) return l.value(QStringLiteral("COD_TRIB")).toInt();
    // A new group differs from the others made here in its code, description, CST and ST rate; the
    // remaining columns get the same fixed values each time.
    const int cod = proximoCodigo(api, QStringLiteral("TRIBUTOS_ICM"));
    insere(api, QStringLiteral("TRIBUTOS_ICM"),
           {{QStringLiteral("COD_TRIB"), cod}, {QStringLiteral("DESC_TRIB"), QStringLiteral("CST = ") + cst + QStringLiteral(" / Icms = ") + taxa.toShortString()},
            {QStringLiteral("CST"), cst}, {QStringLiteral("BASE_ICMS"), Decimal(100)}, {QStringLiteral("ICMS_V"), Decimal()},
            {QStringLiteral("MVA"), Decimal()}, {QStringLiteral("ICMS_ST"), taxa}, {QStringLiteral("IPI"), Decimal()},
            {QStringLiteral("CST_IPI"), QStringLiteral("50")}, {QStringLiteral("ENQ_IPI"), QStringLiteral("999")},
            {QStringLiteral("ICMS_V_FE"), Decimal()}, {QStringLiteral("CST_IPI_C"), QStringLiteral("00")},
            {QStringLiteral("CST_IPI_NT_C"), QStringLiteral("51")}, {QStringLiteral("CST_IPI_NT_V"), QStringLiteral("51")},
            {QStringLiteral("ST_PAUTA"), QStringLiteral("F")}, {QStringLiteral("ISSQN"), QStringLiteral("F")},
            {QStringLiteral("TIPO_IMP"), QStringLiteral("NFCE")}});
    return cod;
}

} // namespace

// Gives, for each product of the note, the balance the stock would have without it. It has to run
// while the stock still counts the note's units, because it takes quantity and value out of the
// present balance.
QMap<int, vk::precos::SaldoCusto> saldosSemNota(RecordApi& api, const NotaCompra& nota)
{
    struct Trazido {
        Decimal qtd, valor;
    };
    QMap<int, Trazido> trazido;
    const QList<Decimal> custos = custosDosItens(nota);
    for (int i = 0; i < nota.itens.size(); ++i) {
        // A product seen for the first time starts at zero, and its items add up: 3 units costing
        // 30 and 2 costing 24 leave 5 units and 54 to take out.
        Trazido& t = trazido[nota.itens[i].codMer];
        t.qtd += nota.itens[i].qtdTotal;
        t.valor += custos[i];
    }
    QMap<int, vk::precos::SaldoCusto> r;
    for (auto t = trazido.cbegin(); t != trazido.cend(); ++t) {
        // A note for fixed assets averaged its units over the stock without adding them to it.
        vk::precos::SaldoCusto s = saldoDoProduto(api, t.key(), nota.cab.imobilizado ? t->qtd : Decimal());
        s.sai(t->qtd, t->valor);
        r.insert(t.key(), s);
    }
    return r;
}

// Returns the purchase costs of the latest other note that holds the product, as column, value and
// operator triples ready for Ajusta_Mercadoria. Notes of the same entry date are ranked by
// INTEGRADOR, highest first. With no such note the list is empty and the product keeps the costs
// it has.
QStringList custosDaUltimaCompra(RecordApi& api, int codMer, const IdCompra& semNota)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("SELECT FIRST 1 c.COD_FOR, c.NRO_NOT, c.INTEGRADOR FROM COMPRAS c WHERE EXISTS (SELECT 1 FROM ITENSCOMPRA i "
                            "WHERE i.COD_FOR = c.COD_FOR AND i.NRO_NOT = c.NRO_NOT AND i.INTEGRADOR = c.INTEGRADOR AND i.COD_MER = :m) "
                            "AND NOT (c.COD_FOR = :f AND c.NRO_NOT = :n AND c.INTEGRADOR = :i) ORDER BY c.DATA_ENT DESC, c.INTEGRADOR DESC"));
    q.setParams({{QStringLiteral("m"), codMer}, {QStringLiteral("f"), semNota.codFor}, {QStringLiteral("n"), semNota.nroNot},
                 {QStringLiteral("i"), semNota.integrador}});
    q.Open();
    if (q.Eof()) return {};
    const IdCompra id{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger()};
    q.Close();
    const NotaCompra ultima = leNota(api, id);
    const QList<Decimal> custos = custosDosItens(ultima);
    // Its last item of the product is the one whose costs stayed when it was stored.
    for (int i = int(ultima.itens.size()) - 1; i >= 0; --i) {
        const ItemCompra& it = ultima.itens[i];
        if (it.codMer != codMer) continue;
        // The same division as in itens, so the restored costs match what storing that note gave.
        // A price of 10 for 3 units is 3.333333 here, then 3.333 in Custo_Ope and 3.3333 in
        // vlr_com_4.
        const Decimal unitario = DivisaoSegura(it.vlrUni, it.multi, 6);
        return {QStringLiteral("vlr_com"), DivisaoSegura(custos[i], it.qtdTotal, 3).toString(), QStringLiteral("="),
                QStringLiteral("Custo_Ope"), ArredondaCasas(3, unitario).toString(), QStringLiteral("="),
                QStringLiteral("vlr_com_4"), ArredondaCasas(4, unitario).toString(), QStringLiteral("=")};
    }
    return {};
}

// Moves a product bought under ICMS substitution to sale tax groups that fit: first its NFC-e ICMS
// group, then its PIS/COFINS group. A rate of 0 or less means no substitution, and the product is
// left alone.
void Verifica_Perc_icms_ST(RecordApi& api, int codMer, const QString& cstItem, const Decimal& taxa, bool regimeNormal)
{
    if (!(taxa > 0)) return;
    const QVariantMap p{{QStringLiteral("m"), codMer}};
    vk::db::Query qi(api.mainDb, QStringLiteral("SELECT T.COD_TRIB, T.CST, T.ICMS_ST FROM MERCADORIAS M, TRIBUTOS_ICM T "
                                                "WHERE M.COD_TRI_NFCE = T.COD_TRIB AND M.COD_RED = :m"), p);
    qi.Open();
    // A product without an ICMS group skips this part but still goes through the PIS/COFINS part
    // below.
    if (!qi.Eof()) {
        const QString cst = qi.Fields(1).AsString().trimmed();
        const Decimal st = qi.Fields(2).IsNull() ? Decimal() : qi.Fields(2).AsDecimal();
        const int grupo = qi.Fields(0).AsInteger();
        qi.Close();
        // The first character is the origin and the code follows it: "060" gives "60" and "0500"
        // gives "500", the two codes for ICMS already collected by substitution.
        const bool substituicao = cst.mid(1, 2) == QLatin1String("60") || cst.mid(1, 3) == QLatin1String("500");
        int novo = 0;
        // A product not yet under substitution gets a group with the item's origin: "010" leads to
        // "060" in the normal regime and to "0500" otherwise. One under it at another rate moves
        // to the group of that rate. A group whose rate is still 0 takes the rate itself, which
        // then holds for every product in it.
        if (!substituicao) novo = grupoIcmsSt(api, cstItem.left(1) + (regimeNormal ? QStringLiteral("60") : QStringLiteral("500")), taxa);
        else if (!st.isZero() && st != taxa) novo = grupoIcmsSt(api, cst, taxa);
        else if (st.isZero())
            executa(api, QStringLiteral("UPDATE TRIBUTOS_ICM SET ICMS_ST = :t WHERE COD_TRIB = :g"), {{QStringLiteral("t"), taxa}, {QStringLiteral("g"), grupo}});
        // novo stays 0 when the product keeps its group, and then there is nothing to update.
        if (novo > 0)
            executa(api, QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_NFCE = :g WHERE COD_RED = :m"), {{QStringLiteral("g"), novo}, {QStringLiteral("m"), codMer}});
    }
    vk::db::Query qp(api.mainDb, QStringLiteral("SELECT T.CFOP_ECF, T.PC_ECF, T.ALIQ_PIS_V, T.ALIQ_COFINS_V FROM MERCADORIAS M, TRIBUTOS_PC T "
                                                "WHERE M.COD_TRI_PC = T.COD_TRIB AND M.COD_RED = :m"), p);
    qp.Open();
    if (qp.Eof()) return;
    const QString cfop = TfrmFuncoesAplicativo::soNumero(qp.Fields(0).AsString());
    // Compared by digits alone, so "5.405" in the table counts as 5405. Products already on one of
    // these four CFOPs keep their PIS/COFINS group.
    if (cfop == QLatin1String("5403") || cfop == QLatin1String("5405") || cfop == QLatin1String("5656") || cfop == QLatin1String("5667")) return;
    const QString pc = qp.Fields(1).AsString().left(2);
    // A NULL rate becomes a Decimal 0, not a null variant, because insere would leave a null
    // column out of the new group.
    const QVariant pis = qp.Fields(2).IsNull() ? QVariant::fromValue(Decimal()) : QVariant::fromValue(qp.Fields(2).AsDecimal());
    const QVariant cofins = qp.Fields(3).IsNull() ? QVariant::fromValue(Decimal()) : QVariant::fromValue(qp.Fields(3).AsDecimal());
    qp.Close();
    // The CFOP is matched in its dotted form, the same form the insert below writes, so a group
    // made once is found the next time. The new group keeps the first two characters of the
    // product's PIS/COFINS code.
    const QVariantMap l = api.primeiraLinha(QStringLiteral("TRIBUTOS_PC"), QStringLiteral("CFOP_ECF = '5.405' AND PC_ECF LIKE :pc"),
                                            {{QStringLiteral("pc"), pc + QLatin1Char('%')}}, QStringLiteral("COD_TRIB"));
    int grupo = l.value(QStringLiteral("COD_TRIB")).toInt();
    if (l.isEmpty()) {
        grupo = proximoCodigo(api, QStringLiteral("TRIBUTOS_PC"));
        insere(api, QStringLiteral("TRIBUTOS_PC"),
               {{QStringLiteral("COD_TRIB"), grupo}, {QStringLiteral("DESC_TRIB"), QStringLiteral("ECF = ") + pc + QStringLiteral(" / CFOP = 5.405")},
                {QStringLiteral("PC_ECF"), pc}, {QStringLiteral("CFOP_ECF"), QStringLiteral("5.405")}, {QStringLiteral("ALIQ_PIS_V"), pis},
                {QStringLiteral("ALIQ_COFINS_V"), cofins}, {QStringLiteral("ALIQ_PIS_C"), Decimal()}, {QStringLiteral("ALIQ_COFINS_C"), Decimal()},
                {QStringLiteral("PC_COMPRA"), QStringLiteral("50")}});
    }
    executa(api, QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = :g WHERE COD_RED = :m"), {{QStringLiteral("g"), grupo}, {QStringLiteral("m"), codMer}});
}

// Applies one movement to one product and returns the resulting costs. Changes are gathered as
// triples and written by a single Ajusta_Mercadoria call near the end. item is null for a removal,
// and m.saldo is null when the balance is to come from the register, as for a new note.
CustosProduto LoadMercadoria(Operacao& op, TfrmFuncoesAplicativo& f, const NotaCompra& nota, const ItemCompra* item,
                             const MovimentoCompra& m, const OpcoesGravacao& o, const QString& empresa)
{
    TdtmAplicativo& api = op.aplicativo();
    const QVariantMap p = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), m.codMer}},
                                            QStringLiteral("DATA_ULTCOM, QTD_EST, VLR_CUS, VLR_COM, CUSTO_OPE, COD_NCM, COD_CEST, COD_ANP, VLR_VEN, LUCRO, "
                                                           "VLR_VEN_2, LUCRO2, VLR_VEN_3, LUCRO3"));
    const Decimal qtdEst = dec(p, "QTD_EST"), vlrCus = dec(p, "VLR_CUS");
    const bool remocao = m.operacao != QLatin1String("+");
    CustosProduto c;
    // The registered average stands unless a branch below replaces it; with naoAlterarCusto none
    // does.
    c.custoMedio = vlrCus;
    // A removal keeps the purchase costs; with the stock it leaves, its average cost.
    const std::optional<Decimal> custoRestante = remocao && m.saldo ? m.saldo->custo() : std::nullopt;
    if (custoRestante && !o.naoAlterarCusto) c.custoMedio = *custoRestante;
    if (!remocao) {
        // The item's whole quantity and value: an edit averages them over the stock without the
        // stored version, as storing the new version alone would. Stock typed in the register
        // before any purchase is worth its purchase value, not 0.
        const Decimal entra = m.qtdTotal.isZero() ? m.quantidade : m.qtdTotal;
        // Stock of 10 worth 6 each, entered by 5 units costing 45, becomes 15 units worth 105, so
        // 7 a unit. The work is done on a copy, and the shared balance is updated further down.
        vk::precos::SaldoCusto s = m.saldo ? *m.saldo : vk::precos::saldoDoEstoque(qtdEst, vlrCus, dec(p, "VLR_COM"), dec(p, "CUSTO_OPE"));
        s.entra(entra, m.custoItem);
        // When the balance yields no cost, the one the register's own values give is used.
        if (!o.naoAlterarCusto) c.custoMedio = s.custo().value_or(vk::precos::custoDoEstoque(vlrCus, dec(p, "VLR_COM"), dec(p, "CUSTO_OPE")));
        // A note for fixed assets leaves the stock's units as they were, at the new cost.
        if (m.saldo) *m.saldo = nota.cab.imobilizado ? vk::precos::SaldoCusto{m.saldo->quantidade, m.saldo->quantidade * c.custoMedio} : s;
        // Divided by the item's whole quantity, not by the units moved, so an edit that adds 2
        // units to 10 still gets the true cost of one unit. A removal leaves this field unset.
        c.custoUnitario = DivisaoSegura(m.custoItem, entra, 3);
    }
    QStringList t;
    // Each change is a column, a value and an operator: "=" sets, "+" and "-" move. Entries must
    // be appended three at a time, or those after them would be read out of step.
    const auto poe = [&t](const QString& col, const QString& v, const char* op) { t << col << v << QLatin1String(op); };
    const QString qtd = m.quantidade.toString();
    // Fixed assets and movements of 0 units change costs and register data but not the stock.
    if (!nota.cab.imobilizado && !m.quantidade.isZero()) {
        poe(QStringLiteral("qtd_est"), qtd, remocao ? "-" : "+");
        // A regular entry (ENTRADA_PEDIDO "F") moves the fiscal stock too; one by purchase order does not.
        if (!nota.cab.pedido) poe(QStringLiteral("qtd_est_2"), qtd, remocao ? "-" : "+");
    }
    if (remocao) {
        // The version stored no longer holds the product: the costs of the stock without it.
        if (m.saldo && o.chkAtualizaCusto_Venda) {
            if (custoRestante && !o.naoAlterarCusto) {
                poe(QStringLiteral("Vlr_Cus"), c.custoMedio.toString(), "=");
                poe(QStringLiteral("ValorLetras"), f.ConverteRL(ArredondaCasas(3, c.custoMedio).toString()), "=");
            }
            // These triples come ready made; an empty list leaves the purchase costs untouched.
            t << custosDaUltimaCompra(api, m.codMer, nota.id());
        }
    } else if (item) {
        const QString ncmProduto = TfrmFuncoesAplicativo::soNumero(p.value(QStringLiteral("COD_NCM")).toString());
        const QString ncmItem = TfrmFuncoesAplicativo::soNumero(item->ncm);
        // The product's code is filled in when it has none, or replaced when chkAjustaNCM asks for
        // it and the item brings one. A code of zeros alone converts to 0 and so counts as
        // missing.
        if ((ncmProduto.toLongLong() == 0 && ncmItem.toLongLong() > 0) || (o.chkAjustaNCM && !ncmItem.isEmpty()))
            poe(QStringLiteral("Cod_Ncm"), item->ncm.left(8), "=");
        // Like the CEST below, filled in only where the product has no code yet; one already
        // registered is kept.
        if (p.value(QStringLiteral("COD_ANP")).toLongLong() == 0 && TfrmFuncoesAplicativo::soNumero(item->cProdAnp).toLongLong() > 0)
            poe(QStringLiteral("Cod_Anp"), QStringLiteral("0") + TfrmFuncoesAplicativo::soNumero(item->cProdAnp), "=");
        if (TfrmFuncoesAplicativo::soNumero(p.value(QStringLiteral("COD_CEST")).toString()).toLongLong() == 0 &&
            TfrmFuncoesAplicativo::soNumero(item->codCest).toLongLong() > 0)
            poe(QStringLiteral("Cod_cest"), item->codCest, "=");
        if (o.chkFornec) poe(QStringLiteral("cod_For"), QString::number(nota.cab.codFor), "=");
        if (o.chkAtualizaCusto_Venda) {
            if (!o.naoAlterarCusto) poe(QStringLiteral("Vlr_Cus"), c.custoMedio.toString(), "=");
            // Without the formula the operational cost is the plain unit price. With it the cost
            // comes from the product's composition, and a product that has none keeps its present
            // Custo_Ope.
            if (!o.usaFormula) {
                poe(QStringLiteral("Custo_Ope"), ArredondaCasas(3, m.unitario).toString(), "=");
                poe(QStringLiteral("vlr_com_4"), ArredondaCasas(4, m.unitario).toString(), "=");
            } else if (const auto custoOpe = aplicaFormula(api, m.codMer, c.custoUnitario)) {
                poe(QStringLiteral("Custo_Ope"), custoOpe->toString(), "=");
            }
            // An item without a retained base leaves the one already registered, rather than
            // clearing it.
            if (m.baseStRet > 0) poe(QStringLiteral("base_icm_st_Ret"), ArredondaCasas(2, m.baseStRet).toString(), "=");
            poe(QStringLiteral("vlr_com"), c.custoUnitario.toString(), "=");
            poe(QStringLiteral("ValorLetras"), f.ConverteRL(ArredondaCasas(3, c.custoMedio).toString()), "=");
            // Price and margin columns in pairs. A margin is worked out where there is a price but
            // no margin yet; one already filled in is not overwritten.
            const char* precos[][2] = {{"VLR_VEN", "LUCRO"}, {"VLR_VEN_2", "LUCRO2"}, {"VLR_VEN_3", "LUCRO3"}};
            for (const auto& pr : precos) {
                const Decimal preco = dec(p, pr[0]);
                if (preco > 0 && dec(p, pr[1]).isZero())
                    poe(QLatin1String(pr[1]), ArredondaCasas(3, f.CalculaLucroInverso(m.unitario, c.custoMedio, c.custoUnitario, preco)).toString(), "=");
            }
        }
    }
    // Set on removals as well as entries.
    poe(QStringLiteral("PRO_ATIVO"), QStringLiteral("T"), "=");
    const QDate ultima = p.value(QStringLiteral("DATA_ULTCOM")).toDate();
    // A note entered late does not pull the date back: with a last purchase on 10 March, an entry
    // dated 5 March leaves it.
    if (!remocao && (!ultima.isValid() || ultima <= m.entrada)) poe(QStringLiteral("data_ultCom"), m.entrada.toString(kMesDiaAno), "=");
    // op.nfe() is asked for only when the context has that database.
    if (item && op.contexto().nfe && !item->cBenef.isEmpty())
        f.Ajusta_Mercadoria_cBenef(op.nfe(), QString::number(m.codMer), item->cstItem, item->cBenef);
    // Everything gathered above goes out together, so a step that adds a column must come before
    // this line.
    f.Ajusta_Mercadoria(m.codMer, t, empresa);
    f.GravaLog_Geral(QStringLiteral("CMP") + QString::number(m.codMer),
                     QStringLiteral("Entro e executou o update de dados: ") + QString::number(m.codMer), true);
    // The grid stock takes a signed quantity in place of an operator, so a removal of 6 is passed
    // as -6.
    if (!nota.cab.imobilizado && !m.quantidade.isZero())
        f.Ajusta_Mercadoria_Est_Grade(QString::number(m.codMer), m.grade, remocao ? Decimal() - m.quantidade : m.quantidade, m.idGrade);
    return c;
}

// Writes the header row before its items, as plain inserts: for an edit the old rows must be gone
// already.
void escreveCompra(Operacao& op, const QVariantMap& cabecalho, const QList<QVariantMap>& itens)
{
    TdtmAplicativo& api = op.aplicativo();
    insere(api, QStringLiteral("COMPRAS"), cabecalho);
    for (const QVariantMap& l : itens) insere(api, QStringLiteral("ITENSCOMPRA"), l);
}

// Entry point for storing a note. It turns refusals and database errors into a failed result, so
// callers test the return value and need not catch either.
vk::Gravacao GravaCompra(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, NotaCompra& nota, const OpcoesGravacao& o)
{
    // Gravador changes the caller's note as it goes: the series, the total quantities, the
    // serials' Control. The copy puts it back on failure, so a second attempt starts from what the
    // user entered.
    const NotaCompra original = nota;
    try {
        // Declared inside the try block, so the operation has already been destroyed when a
        // handler below runs.
        Operacao op(ctx);
        Gravador(op, funcoes, nota, o).grava();
        const vk::Gravacao g = op.commit();
        // A commit can also fail by its result without throwing, and the note must go back then
        // too.
        if (!g) nota = original;
        return g;
    } catch (const Recusa& r) {
        // The refusal's own words reach the user, while a database error gets one general message.
        nota = original;
        return vk::Gravacao::falha(r.texto);
    } catch (const vk::db::DbError&) {
        nota = original;
        return vk::Gravacao::falha(QString::fromUtf8("A nota de compra não foi gravada; nada foi alterado. Tente gravar novamente."));
    }
}

} // namespace vk::compras
