/*
 * Numbers, reads, moves and deletes the stock entries kept in TROCAMERCADORIAS. Stock changes pass
 * through `movimenta`, which adjusts a product and logs the move under the entry's key. A
 * production raises its product and lowers the components of its sheet, and its reversal finds
 * those log rows again by key, history and date, so both sides must build these alike. Moving
 * stock and deleting the entry's row are separate calls, which the caller must make in one
 * transaction.
 */
#include "EntradasEstoque.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <data/VezGerador.h>
#include <platform/db/Query.h>

#include <QHash>

#include <map>

namespace vk::estoque {

namespace {

constexpr int kTentativasNumero = 50; // 50 x 100 ms: a workstation's save takes far less

void movimenta(TfrmFuncoesAplicativo& f, int produto, vk::Decimal quantidade, QString sinal, bool estoque2, const QString& empresa,
               const QString& historico, const QDate& data, int chave)
{
    // A negative amount moves the other way (the stock routine takes amounts without a sign).
    if (quantidade.sign() < 0) {
        // A quantity of -2.5 with "+" goes on as 2.5 with "-", so the stock and the log agree on
        // the direction.
        quantidade = -quantidade;
        sinal = sinalContrario(sinal);
    }
    const QString q = quantidade.toString();
    // The adjustments are triples of column, amount and sign; the second stock, when it applies,
    // gets the same amount and sign in a triple of its own.
    QStringList ops{QStringLiteral("qtd_est"), q, sinal};
    if (estoque2 && !quantidade.isZero())
        ops << QStringLiteral("qtd_est_2") << q << sinal;
    f.Ajusta_Mercadoria(produto, ops, empresa);
    // The move is logged once, with nothing passed about the second stock. A reversal therefore
    // has to take `estoque2` from the entry itself.
    f.GravaLogEstoque(produto, historico, chave, quantidade, sinal == QLatin1String("+") ? QStringLiteral("+") : QStringLiteral("-"),
                      data);
}

} // namespace

// The turn must be obtained before the maximum is read, or two workstations could read the same
// one. An empty table gives a null maximum, read as 0, so numbering starts at 1. Deleting the
// highest entry frees its number: with 41 gone and 40 the highest left, 41 is given out again.
int proximoCodTroca(TdtmAplicativo& api)
{
    aguardaVezGerador(api.mainDb, api.mainTx, kTentativasNumero);
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("SELECT MAX(COD_TROCA) FROM TROCAMERCADORIAS"));
    q.Open();
    const int maior = q.Eof() ? 0 : q.Fields(0).AsInteger();
    return maior + 1;
}

namespace {
// The entry's row of one operation, with what every kind stores alike.
template <class Entrada>
QVariantMap leEntrada(TdtmAplicativo& api, int chave, const QString& operacao, Entrada& e)
{
    const QVariantMap l = api.primeiraLinha(QStringLiteral("TROCAMERCADORIAS"), QStringLiteral("COD_TROCA = :c AND OPERACAO = :o"),
                                            {{QStringLiteral("c"), chave}, {QStringLiteral("o"), operacao}});
    // Leaves the entry at its defaults, so its key stays 0 and the caller can tell it was not
    // found.
    if (l.isEmpty())
        return l;
    e.chave = chave;
    e.data = l.value(QStringLiteral("DATA_TROCA")).toDate();
    e.produto = l.value(QStringLiteral("COD_MER_DEV")).toInt();
    e.nome = l.value(QStringLiteral("NOM_MER_DEV")).toString();
    e.quantidade = vk::decimalOf(l.value(QStringLiteral("QTD_MER_DEV"))).value_or(vk::Decimal());
    return l;
}
} // namespace

Producao leProducao(TdtmAplicativo& api, int chave)
{
    Producao p;
    const QVariantMap l = leEntrada(api, chave, QStringLiteral("PRODUCAO"), p);
    if (l.isEmpty())
        return p;
    p.estoque2 = l.value(QStringLiteral("ALT_EST_2")).toString() == QLatin1String("T");
    // A stored company 1 becomes "01".
    p.empresa = QStringLiteral("0") + QString::number(l.value(QStringLiteral("COD_EMP")).toInt());
    return p;
}

// In PRODUTOCOMPOSTO, COD_COMP is the product made and COD_RED a component, so a single row
// already makes a sheet.
bool temFicha(TdtmAplicativo& api, int produto)
{
    return !api.primeiraLinha(QStringLiteral("PRODUTOCOMPOSTO"), QStringLiteral("COD_COMP = :c"), {{QStringLiteral("c"), produto}},
                              QStringLiteral("COD_RED"))
                .isEmpty();
}

// The yield is taken from the first row and applied to the whole sheet. With a yield of 3 the
// factor is 0.33333333; producing 10 with a sheet quantity of 2 gives 6.6666666, rounded to 6.667.
// A yield of 0 still lists the components, each with quantity 0.
QList<Consumo> consumoDaFicha(TdtmAplicativo& api, int produto, const vk::Decimal& quantidade)
{
    QList<Consumo> r;
    const auto q = api.abreSelecao(QStringLiteral("PRODUTOCOMPOSTO"), QStringLiteral("COD_COMP = :c"), {{QStringLiteral("c"), produto}});
    bool primeira = true;
    vk::Decimal fator;
    for (; !q->Eof(); q->Next()) {
        if (primeira) {
            // 1 over the yield, 8 decimals; a yield of 0 moves no component.
            const vk::Decimal rend = q->FieldByName(QStringLiteral("QTD_FORMULA")).AsDecimal();
            fator = rend.isZero() ? vk::Decimal() : vk::Decimal(1).divide(rend, 8);
            primeira = false;
        }
        const vk::Decimal qtd = ArredondaCasas(3, quantidade * q->FieldByName(QStringLiteral("QTD_COMP")).AsDecimal() * fator);
        r.append({q->FieldByName(QStringLiteral("COD_RED")).AsInteger(), qtd});
    }
    return r;
}

// This text is also a search key: estornaProducao looks for log rows by it, so changing the
// wording would cut stored entries off from their own moves.
QString historicoProducao(const QString& nome)
{
    return QStringLiteral("Producao de Estoque ") + nome;
}

// Components are logged under the produced product's name, which lets one history text find all
// moves of the entry. A negative production works in reverse: the consumption comes out negative
// too, and `movimenta` turns both directions round.
void movimentaProducao(TfrmFuncoesAplicativo& f, const Producao& p)
{
    TdtmAplicativo& api = *f.contexto().aplicativo;
    const QString h = historicoProducao(p.nome);
    movimenta(f, p.produto, p.quantidade, QStringLiteral("+"), p.estoque2, p.empresa, h, p.data, p.chave);
    for (const Consumo& c : consumoDaFicha(api, p.produto, p.quantidade))
        movimenta(f, c.produto, c.quantidade, QStringLiteral("-"), p.estoque2, p.empresa, h, p.data, p.chave);
}

// Sums the logged moves per product and makes the opposite of each net amount. The reversal is
// logged with the same key, history and date, so running it again finds a net of 0 and moves
// nothing.
void estornaProducao(TfrmFuncoesAplicativo& f, const Producao& p)
{
    TdtmAplicativo& api = *f.contexto().aplicativo;
    const QString h = historicoProducao(p.nome);
    // The log keeps the history as GravaLogEstoque stored it (commas as points, 60 characters).
    const QString hLog = TrocaCaracter(h, QLatin1Char(','), QStringLiteral(".")).left(60);
    // Net move of each product under this entry's number: a number used again after a delete
    // nets its earlier rows (move and reversal) to 0.
    std::map<int, vk::Decimal> liquido;
    QList<int> ordem;
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("SELECT COD_MER, OPER, QTD_EST_LOG FROM LOGESTOQUE WHERE NRO_DOC = :d AND HIS_LOG = :h AND DATA_ALT = :dt "
                            "ORDER BY OPER DESC"));
    q.setParams({{QStringLiteral("d"), p.chave}, {QStringLiteral("h"), hLog}, {QStringLiteral("dt"), p.data}});
    for (q.Open(); !q.Eof(); q.Next()) {
        const int cod = q.Fields(0).AsInteger();
        const vk::Decimal qtd = q.Fields(2).AsDecimal();
        // Must be tested before the sum below, because indexing the map creates the entry. `ordem`
        // keeps each product once, in the order first read.
        if (!liquido.count(cod))
            ordem.append(cod);
        // Rows of +10, -10 and +4 for one product, left by a reused number, net to 4, so only the
        // last production is taken back.
        liquido[cod] += q.Fields(1).AsString() == QLatin1String("+") ? qtd : -qtd;
    }
    q.Close();
    // Tests for the absence of rows, not for a net of 0: an entry already reversed has rows and
    // must not reach this fallback.
    if (ordem.isEmpty()) {
        // An entry from before its moves were logged with its number: the current sheet.
        movimenta(f, p.produto, p.quantidade, QStringLiteral("-"), p.estoque2, p.empresa, h, p.data, p.chave);
        for (const Consumo& c : consumoDaFicha(api, p.produto, p.quantidade))
            movimenta(f, c.produto, c.quantidade, QStringLiteral("+"), p.estoque2, p.empresa, h, p.data, p.chave);
        return;
    }
    for (int cod : ordem) {
        const vk::Decimal l = liquido[cod];
        if (l.isZero())
            continue;
        movimenta(f, cod, l.abs(), l.sign() > 0 ? QStringLiteral("-") : QStringLiteral("+"), p.estoque2, p.empresa, h, p.data, p.chave);
    }
}

// The company is not filled in here; movimentaPerda then uses the current one. Any stored
// operation other than "+" is read as "-".
Perda lePerda(TdtmAplicativo& api, int chave)
{
    Perda p;
    const QVariantMap l = leEntrada(api, chave, QStringLiteral("PERDAS"), p);
    if (l.isEmpty())
        return p;
    p.operacao = l.value(QStringLiteral("OPER_MS_MN")).toString() == QLatin1String("+") ? QStringLiteral("+") : QStringLiteral("-");
    return p;
}

// The sign given decides both the direction and the history text, whatever `p.operacao` holds, so
// taking a loss back means passing the contrary sign. The second stock is left alone.
void movimentaPerda(TfrmFuncoesAplicativo& f, const Perda& p, const QString& sinal)
{
    const QString h = (sinal == QLatin1String("-") ? QStringLiteral("Perdas de Estoque ") : QStringLiteral("Elimina Perdas de Estoque ")) + p.nome;
    movimenta(f, p.produto, p.quantidade, sinal, false, p.empresa.isEmpty() ? f.Load_Cod_Empresa() : p.empresa, h, p.data, p.chave);
}

int produtoDoTexto(TfrmFuncoesAplicativo& f, const QString& coluna, const QString& texto, const QString& campoBusca,
                   const QStringList& opcoes, const QString& colunas)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    QVariant achados;
    f.PesquisaMercadoria(coluna, t, achados, opcoes, colunas);
    // No match and several matches are handled alike: the user chooses in the search window.
    if (achados.toInt() != 1)
        return buscaProdutos(f.contexto(), {QStringLiteral("PRODUTO"), campoBusca, t});
    QVariant c;
    // Passes no text because it reads the code of the product the look-up above has just found, so
    // no other look-up may come between the two.
    f.PesquisaMercadoria(QStringLiteral("Cod_Red"), QString(), c, {}, QStringLiteral("Valores"));
    return c.toInt();
}

// Moves no stock. The entry has to be read before this call, since its reversal needs the product,
// quantity, name and date stored in the row.
void eliminaEntrada(TdtmAplicativo& api, int chave, const QString& operacao)
{
    api.DeleteRegistro(QStringLiteral("TROCAMERCADORIAS"), QStringLiteral("COD_TROCA = :c AND OPERACAO = :o"),
                       {{QStringLiteral("c"), chave}, {QStringLiteral("o"), operacao}});
}

} // namespace vk::estoque
