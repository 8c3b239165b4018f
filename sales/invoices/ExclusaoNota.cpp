/*
 * Deletes a stored invoice and undoes what it posted, inside one Operacao spanning the main and
 * receivables databases. ExcluiNota first copies the header with leNotaParaExcluir, and each later
 * step works from that copy, the item list and two sets of key parameters. Stock, serial numbers
 * and batches go back first, then the desk and cash-book reversals are posted, and only then are
 * the titles, links, items and header erased. That order matters because several steps read rows
 * that a later step deletes. The small functions beside it give a caller the confirmation text,
 * the step for a fiscal state and whether payment slips exist.
 */
#include "ExclusaoNota.h"

#include "GravacaoNota.h"

#include <core/rules/NfePendente.h>
#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/rules/PacoteVenda.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QHash>

namespace vk::notas {

using vk::Decimal;

namespace {

QString n(qint64 v) { return QString::number(v); }
// A null or unreadable column counts as zero, so the sums and comparisons below need no null
// checks of their own.
Decimal decDe(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal()); }
// Goes through Decimal, so a numeric database column converts the same way as an integer one, and
// null gives 0.
int intDe(const QVariant& v) { return int(decDe(v).toInt64()); }
QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }
// Without a configuration store every switch reads as off, so no reversal governed by one is
// posted.
bool ligado(ConfigGeralStore* c, const char* chave) { return c && TextoParaBooleano(c->Busca_Valor_Referencia(QLatin1String(chave))); }
QString cfg(ConfigGeralStore* c, const char* chave) { return c ? c->Busca_Valor_Referencia(QLatin1String(chave)).trimmed() : QString(); }
// The leading "0" makes an empty setting come out as 0. The cut to nine characters includes that
// zero, so at most eight digits of the setting count and the result always fits an int: 123456789
// becomes "012345678", that is 12345678.
int cfgInt(ConfigGeralStore* c, const char* chave) { return (QStringLiteral("0") + SoNumeros(cfg(c, chave))).left(9).toInt(); }

void executa(vk::db::Database& db, const QString& sql, const QVariantMap& p) { vk::db::Query(db, sql, p).ExecSQL(); }

// The invoice's own titles: operation "NF" and its sale number, for its customer. They are the
// instalments under the sale number or, once issued, under the fiscal number, the down payment,
// and the cash sale's paid title stored as "0".
const QString kTitulosDaNota = QStringLiteral("COD_CLI = :c AND TIPO_OP = 'NF' AND NUMERO_OP = :v");

// The desk and cash-book reversal of the payment kind, mirroring what the store posted.
void estornoFinanceiro(Operacao& op, TfrmFuncoesAplicativo& funcoes, ConfigGeralStore* c, const NotaParaExcluir& nota, const QString& nome,
                       const Decimal& recebido)
{
    const QString nv = n(nota.id.nroVen);
    const QString forma = nota.nroTitulo.toUpper();
    const bool entrada = nota.tipoNota == QLatin1String("E");
    // A post-dated cheque sale is reversed only for its down payment. With no down payment this is
    // false, and the plain "CHEQUE" test further down does not match the longer text either.
    const bool chequePre = forma == QLatin1String("CHEQUE PRE") && nota.vlrEntrada > Decimal();
    QString outros;
    funcoes.Nome_forma_Cx_outros(outros);
    // Only the first 20 characters of the configured name are compared, so a 25-character name
    // still matches an invoice holding its first 20. The empty test comes first because an empty
    // name would otherwise match an invoice with no payment kind.
    const bool formaOutros = !outros.isEmpty() && forma == outros.toUpper().left(20);
    const bool vistaPaga = ligado(c, "chkGrvRec_V_Vista");
    const Decimal total = nota.vlrTotal;
    // The desk reversals form one chain where the first match wins. An entry invoice is tested
    // first, so its payment kind is not looked at. A kind that matches no branch posts nothing.
    if (ligado(c, "chkLib_Lanc_no_Caixa")) {
        auto desk = [&](int tipo, const Decimal& v, const QString& h, const QString& f = {}) { funcoes.GravaHistorico_(tipo, v, h, f, false, false, 0, 0); };
        const QString sep = nv + QStringLiteral("  ") + nome;
        if (entrada) desk(1, total, QStringLiteral("Est. NFE de compra: ") + sep);
        else if (forma == QString::fromUtf8("DEPÓSITO BANCARIO")) desk(5, total, QString::fromUtf8("Est.desposito bancário ") + sep, QStringLiteral("Deposito Banco"));
        else if (forma == QLatin1String("VENDA A VISTA")) {
            // The switch read into vistaPaga picks the movement type: with it on, a cash sale is
            // reversed as a receipt of instalment 1, otherwise as a cash sale.
            if (vistaPaga) desk(8, total, QStringLiteral("Est.Rec. ") + nv + QStringLiteral(" / 1 - ") + nome);
            else desk(5, total, QStringLiteral("Est.V.Vista ") + sep);
        } else if (forma == QLatin1String("VENDA A PRAZO")) {
            // The credit sale is reversed for its whole total, and what was already received gets
            // a second line. A sale of 100 with 30 received posts 100 as type 6 and 30 as type 8.
            desk(6, total, QStringLiteral("Est.V.Prazo ") + sep);
            if (recebido > Decimal()) desk(8, recebido, QStringLiteral("Est.Rec. ") + nv + QStringLiteral(" / 1 - ") + nome);
        } else if (chequePre) desk(5, nota.vlrEntrada, QStringLiteral("Est.venda  cheque ") + sep, QStringLiteral("Cheque"));
        else if (forma == QLatin1String("CHEQUE")) desk(14, total, QStringLiteral("Est.Venda Cheque ") + sep, QStringLiteral("Cheque"));
        else if (forma == QLatin1String("CREDITO")) desk(19, total, QString::fromUtf8("Est.Venda Cartão Crédito ") + sep);
        else if (forma == QLatin1String("DEBITO")) desk(26, total, QString::fromUtf8("Est.Venda Cartão Débito ") + sep);
        else if (formaOutros) desk(17, total, QStringLiteral("Est.Venda ") + outros + QStringLiteral(" ") + sep, outros);
    }
    // The cash book has its own switch, independent of the desk's, so one invoice may be reversed
    // in both, in one or in neither.
    if (ligado(c, "chkLib_Lanc_Cx_Geral")) {
        // The account comes from the setting named by conta, and the entry is dated with the
        // invoice's issue date, not the day of the deletion.
        auto livro = [&](const char* conta, const QString& h, const Decimal& v, int din) {
            funcoes.LancaCaixaGeral(op, cfg(c, conta), h + nv + QStringLiteral("  ") + nome, v, nota.dataEmi, din);
        };
        const int din = cfgInt(c, "pc_Ven_din");
        if (entrada) livro("pc_Est_Pag_For", QStringLiteral("Est.NFE de compra "), total, din);
        else if (forma == QLatin1String("VENDA A VISTA")) livro("pc_Est_Venda_Vista", QStringLiteral("Est.Venda "), total, din);
        else if (forma == QLatin1String("VENDA A PRAZO")) {
            // Money received on a credit sale is reversed against its own account and uses
            // pc_Rec_Din instead of the din shared by the other kinds.
            if (recebido > Decimal()) livro("pc_Est_Rec_Cli", QStringLiteral("Est.Venda "), recebido, cfgInt(c, "pc_Rec_Din"));
            // The credit sale's total is reversed only when the switch for posting such sales is
            // on. With it off and nothing received, a credit sale leaves no cash-book entry here.
            if (ligado(c, "chkLancaCx_V_Prazo")) livro("Pc_Est_Venda_Prazo", QStringLiteral("Est.Venda "), total, 0);
        } else if (forma == QString::fromUtf8("DEPÓSITO BANCARIO")) livro("pc_Est_Venda_Vista", QString::fromUtf8("Est.dep. bancário "), total, din);
        else if (chequePre) livro("pc_Est_Venda_Vista", QStringLiteral("Est.vda. Cheque "), nota.vlrEntrada, din);
        else if (forma == QLatin1String("CHEQUE")) livro("pc_Est_Venda_Vista", QStringLiteral("Est.cheque "), total, din);
        else if (forma == QLatin1String("DEBITO")) livro("pc_Est_Venda_Vista", QStringLiteral("Est.cartao debito "), total, din);
        else if (forma == QLatin1String("CREDITO")) livro("pc_Est_Venda_Vista", QStringLiteral("Est.cartao credito "), total, din);
        else if (formaOutros) livro("pc_Est_Venda_Vista", QStringLiteral("Est. ") + outros + QStringLiteral(" "), total, din);
    }
}

} // namespace

// Must run while the invoice's titles still exist, since the amount received is summed from
// CONTASRECEBIDAS. Called after their deletion it would find zero and leave the receipts
// unreversed.
void estornaLancamentosDaNota(const Contexto& ctx, Operacao& op, TfrmFuncoesAplicativo& funcoes, const NotaParaExcluir& nota)
{
    TdtmReceber& rec = op.receber();
    const QVariantMap pc{{QStringLiteral("c"), nota.codCli}, {QStringLiteral("v"), nota.id.nroVen}};
    const QString nome = rec.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), nota.codCli}},
                                           QStringLiteral("NOME"))
                             .value(QStringLiteral("NOME"))
                             .toString()
                             .trimmed();
    // What was received of the invoice's titles (a credit sale's down payment and paid
    // instalments, whether under the sale number or, once issued, the fiscal number).
    Decimal recebido;
    {
        // SUM without GROUP BY yields one row even when no title matches, with a null that decDe
        // turns into zero.
        vk::db::Query q(rec.mainDb, QStringLiteral("SELECT SUM(VLR_PAG) FROM CONTASRECEBIDAS WHERE ") + kTitulosDaNota, pc);
        q.Open();
        recebido = q.Eof() ? Decimal() : decDe(q.value(0));
    }
    // The configuration may be absent here; ligado and cfg accept a null store.
    estornoFinanceiro(op, funcoes, ctx.atual(&Contexto::config), nota, nome, recebido);
}

// Returns nothing when the header row is not found, which ExcluiNota reports as an invoice already
// deleted. The result holds plain values, so it remains usable after the header row is erased.
std::optional<NotaParaExcluir> leNotaParaExcluir(TdtmAplicativo& api, const IdNota& id)
{
    const QVariantMap c = cabecalhoNota(api, id.nroVen, id.integrador);
    if (c.isEmpty()) return std::nullopt;
    NotaParaExcluir r;
    r.id = id;
    r.codCli = intDe(c.value(QStringLiteral("COD_CLI")));
    r.codEmp = intDe(c.value(QStringLiteral("COD_EMP")));
    r.codVen = intDe(c.value(QStringLiteral("COD_VEN")));
    r.codNat = intDe(c.value(QStringLiteral("COD_NAT")));
    r.nroNota = intDe(c.value(QStringLiteral("NRO_NOTA")));
    r.serie = intDe(c.value(QStringLiteral("SERIE_NFE")));
    r.tipoNota = txt(c, "TIPO_NOTA");
    r.nroTitulo = txt(c, "NROTITULO");
    r.manRet = txt(c, "MAN_RET");
    r.notaImpExp = txt(c, "NOTA_IMP_EXP");
    // The flag columns hold text: only "T" is true, while null, empty or any other letter is
    // false.
    r.servico = txt(c, "E_NFSE") == QLatin1String("T");
    r.gravaEstoque = txt(c, "GRAVA_ESTOQUE") == QLatin1String("T");
    r.gravaEstoque2 = txt(c, "GRAVA_ESTOQUE_2") == QLatin1String("T");
    r.vlrPro = decDe(c.value(QStringLiteral("VLR_PRO")));
    r.vlrTotal = decDe(c.value(QStringLiteral("VLR_TOTAL")));
    r.vlrEntrada = decDe(c.value(QStringLiteral("VLR_ENTRADA")));
    r.dataEmi = c.value(QStringLiteral("DATA_EMI")).toDate();
    return r;
}

QString perguntaEliminar(const NotaParaExcluir& nota)
{
    return QStringLiteral("Eliminar nota fiscal: ") + n(nota.nroNota) + QStringLiteral(" da venda: ") + n(nota.id.nroVen);
}

// Both an empty field and "0" mean no manifest, so a null column is treated like an explicit zero.
bool notaDeManifesto(const NotaParaExcluir& nota) { return !nota.manRet.isEmpty() && nota.manRet != QLatin1String("0"); }

// State 1 leads to a query and 2 to 5 to a cancellation. Any other value, including 0, negatives
// and 6 upwards, falls through to plain deletion.
PassoFiscal passoPorEstado(int estado)
{
    if (estado == 1) return PassoFiscal::Consultar;
    if (estado >= 2 && estado <= 5) return PassoFiscal::Cancelar;
    return PassoFiscal::Excluir;
}

bool temBoletos(TdtmReceber& receber, const NotaParaExcluir& nota)
{
    // Looks only at open titles, joined to the slips by bar code; titles already in
    // CONTASRECEBIDAS are not considered. The test above zero keeps titles with a zero code from
    // matching, and one row is enough for the answer.
    vk::db::Query q(receber.mainDb,
                    QStringLiteral("SELECT FIRST 1 B.CHAVEBOLETO FROM CONTASARECEBER R JOIN BOLETOS B ON R.COD_BARRAS = B.CHAVEBOLETO "
                                   "WHERE R.COD_CLI = :c AND R.TIPO_OP = 'NF' AND R.NUMERO_OP = :v AND B.CHAVEBOLETO > 0"),
                    {{QStringLiteral("c"), nota.codCli}, {QStringLiteral("v"), nota.id.nroVen}});
    q.Open();
    return !q.Eof();
}

// All changes depend on the single commit near the end; every earlier return leaves without
// committing. A missing invoice, a failed commit and a database error come back in the result,
// while any other exception passes to the caller.
ExclusaoNota ExcluiNota(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const IdNota& id, const OpcoesExclusao& o)
{
    ExclusaoNota r;
    ConfigGeralStore* c = ctx.atual(&Contexto::config);
    try {
        // Declared inside the try block, so on an exception the operation is destroyed before the
        // handler builds the error text.
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        vk::db::Database& db = api.mainDb;
        const std::optional<NotaParaExcluir> lida = leNotaParaExcluir(api, id);
        if (!lida) {
            // Only the Gravacao part of the result is replaced; the fields that ExclusaoNota adds
            // keep their initial values.
            static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(kMsgNotaExcluidaJa);
            return r;
        }
        const NotaParaExcluir& nota = *lida;
        TdtmReceber& rec = op.receber();
        // Titles, cheques and observations are found by customer and sale number, whereas the
        // invoice's own tables use sale number and integrator, as in pvi below. The two maps are
        // not interchangeable.
        const QVariantMap pc{{QStringLiteral("c"), nota.codCli}, {QStringLiteral("v"), nota.id.nroVen}};
        const QVariantMap pvi{{QStringLiteral("v"), id.nroVen}, {QStringLiteral("i"), id.integrador}};
        const QString nome = rec.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), nota.codCli}},
                                               QStringLiteral("NOME"))
                                 .value(QStringLiteral("NOME"))
                                 .toString()
                                 .trimmed();
        // Read now because this row is deleted further down, and its NOM_VEN is still needed for
        // the trace of the deleted number.
        const QVariantMap obs = api.primeiraLinha(QStringLiteral("OBSCORPONOTA"), QStringLiteral("NRO_NOTA = :v AND NRO_VEN = :v AND COD_CLI = :c"), pc,
                                                  QStringLiteral("NOM_VEN"));

        // Items with their product names and complements, read once.
        struct Item {
            int produto = 0, idGrade = 0, numero = 0, tabela = 0, cliente = 0;
            Decimal quantidade, unitario, subtotal;
            QString grade, cfop, complemento, nome;
        };
        QList<Item> itens;
        {
            // The product's name only for the pre-sale.
            vk::db::Query q(db,
                            QStringLiteral("SELECT I.COD_MER, I.ID_GRADE, I.QTD_TOTAL, I.GRADE, I.CFOP_ITEM, I.NRO_ITEM, I.VLR_UNI, I.SUB_TOT, "
                                           "I.LINHA_LIVRE1, I.NRO_TAB, I.COD_CLI") +
                                (o.preVenda ? QStringLiteral(", M.NOM_MER FROM ITENS_NOTA I LEFT JOIN MERCADORIAS M ON M.COD_RED = I.COD_MER ")
                                            : QStringLiteral(" FROM ITENS_NOTA I ")) +
                                QStringLiteral("WHERE I.NRO_VEN = :v AND I.INTEGRADOR = :i ORDER BY I.NRO_ITEM"),
                            pvi);
            // Columns are read by position, so the indexes must follow the SELECT list. Index 11,
            // the product name, exists only when a pre-sale was asked for.
            for (q.Open(); !q.Eof(); q.Next()) {
                Item it;
                it.produto = intDe(q.value(0));
                it.idGrade = intDe(q.value(1));
                it.quantidade = decDe(q.value(2));
                it.grade = q.value(3).toString().trimmed();
                it.cfop = q.value(4).toString().trimmed();
                it.numero = intDe(q.value(5));
                it.unitario = decDe(q.value(6));
                it.subtotal = decDe(q.value(7));
                it.complemento = q.value(8).toString();
                it.tabela = intDe(q.value(9));
                it.cliente = intDe(q.value(10));
                if (o.preVenda) it.nome = q.value(11).toString();
                itens << it;
            }
        }
        QHash<QString, QString> series; // "control|product" -> serial number sold
        for (const QVariantMap& a : api.linhas(QStringLiteral("INFO_ADC_ITEM"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"), pvi, {},
                                               QStringLiteral("CONTROL, COD_MER, ADC_ITEM10"))) {
            const QString s = numeroSerieDoComplemento(a.value(QStringLiteral("ADC_ITEM10")).toString()).trimmed();
            // The key joins the complement's CONTROL and the product: control 2 of product 150 is
            // stored as "2|150" and found again by item number 2 of that product. The separator
            // keeps pairs such as 1 and 25 apart from 12 and 5. A repeated key keeps the last
            // serial read.
            if (!s.isEmpty()) series.insert(n(intDe(a.value(QStringLiteral("CONTROL")))) + QLatin1Char('|') + n(intDe(a.value(QStringLiteral("COD_MER")))), s);
        }

        // Stock, serial numbers and the pre-sale's items, in item order.
        EstoqueNota e;
        e.gravaEstoque = nota.gravaEstoque;
        // The second stock flag is also on whenever the first is, so an invoice that moved the
        // main stock always returns both.
        e.gravaEstoque2 = nota.gravaEstoque || nota.gravaEstoque2;
        e.entrada = nota.tipoNota == QLatin1String("E");
        e.empresa = QStringLiteral("0") + n(nota.codEmp);
        e.cliente = nome;
        // The goods its service orders took out stay out with the orders.
        if (e.gravaEstoque) e.dasOrdens = vk::vendas::estoqueDasOrdens(api, vk::vendas::ordensDaNota(api, id.nroVen, nota.codCli));
        // The number is taken before the loop because each pre-sale item is stored under it. Zero
        // means that no pre-sale was made.
        const int pacote = o.preVenda ? vk::pacote::novoNumero(api) : 0;
        Decimal totalPacote;
        int tabela = 0;
        TfrmFuncoesAplicativo::LoteEstoque lote(funcoes); // the items' stock moves as one batch
        if (e.gravaEstoque || e.gravaEstoque2) {
            QList<int> produtos;
            for (const Item& it : itens) produtos << it.produto;
            lote.conhece(produtos);
        }
        for (const Item& it : itens) {
            // Called for every item even when both stock flags are off; the flags travel inside e.
            LoadMercadoria(funcoes, e, it.produto, it.idGrade, it.quantidade, nota.dataEmi, it.grade, it.cfop, id.nroVen, true);
            const QString serial = series.value(n(it.numero) + QLatin1Char('|') + n(it.produto));
            // Frees the serial number by clearing its sale data and making it active again. The
            // inner SELECT limits the change to one row if the serial is repeated for the product;
            // when none is found it yields null, which equals no CONTROL, so nothing is updated.
            if (!serial.isEmpty())
                executa(db,
                        QStringLiteral("UPDATE SERIALNUMBER SET NUMERO_CEL = '          ', ATIVO = 'T', COD_CLI = 0, COD_VEN = 0, NRO_CUPOM = 0, "
                                       "NRO_CX = 0, NRO_ITEM = 0, VLR_VEN = 0 WHERE CONTROL = (SELECT FIRST 1 CONTROL FROM SERIALNUMBER "
                                       "WHERE SERIALNUMBER = :s AND COD_MER = :p)"),
                        {{QStringLiteral("s"), serial}, {QStringLiteral("p"), it.produto}});
            if (o.preVenda) {
                vk::pacote::Item pi;
                pi.numero = it.numero;
                pi.produto = it.produto;
                pi.idGrade = it.idGrade;
                pi.tabela = it.tabela;
                pi.apelido = RemoveAcentos(it.nome).left(30);
                pi.grade = it.grade.left(30);
                // The complement is cut to 50 characters first; replacing commas with dots keeps
                // the length.
                pi.complemento = it.complemento.left(50).replace(QLatin1Char(','), QLatin1Char('.'));
                pi.quantidade = it.quantidade;
                pi.unitario = it.unitario;
                pi.subtotal = it.subtotal;
                totalPacote = totalPacote + pi.subtotal;
                // The header has a single price table, so the last item's table wins when items
                // differ.
                tabela = pi.tabela;
                // The pre-sale is dated today rather than with the invoice's date, and the
                // customer comes from the item row, not from the header.
                vk::pacote::gravaItem(api, pacote, it.cliente, 0, QDate::currentDate(), pi);
            }
        }
        // The header comes after the items because it needs their sum: items of 10 and 5.50 give
        // 15.50 for both products and subtotal. An invoice without items still gets a header, with
        // zero totals and table 0.
        if (o.preVenda) {
            vk::pacote::Cabecalho h;
            h.numero = pacote;
            h.data = QDate::currentDate();
            h.empresa = nota.codEmp;
            h.cliente = nota.codCli;
            h.vendedor = nota.codVen;
            h.tabela = tabela;
            h.produtos = totalPacote;
            h.subtotal = totalPacote;
            h.nome = nome;
            h.operador = api.primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"), {{QStringLiteral("v"), nota.codVen}},
                                           QStringLiteral("NOM_VEN"))
                             .value(QStringLiteral("NOM_VEN"))
                             .toString()
                             .trimmed()
                             .left(30);
            vk::pacote::gravaCabecalho(api, h);
        }

        // Sold batches back to their purchase batches (made again when gone), then removed.
        const QVariantMap pl{{QStringLiteral("v"), id.nroVen}, {QStringLiteral("i"), id.integrador}, {QStringLiteral("c"), nota.codCli}};
        // Sold and purchased batches share one table. The 'V' condition keeps the final delete
        // away from the 'C' rows that the loop updates or creates.
        const QString lotesDaNota = QStringLiteral("NRO_NOTA = :v AND INTEGRADORC = :i AND COD_FOR = :c AND TIPO_OPE = 'V'");
        for (const QVariantMap& l : api.linhas(QStringLiteral("LOTES_COMPRA"), lotesDaNota, pl)) {
            const QVariant fab = l.value(QStringLiteral("DATA_FAB"));
            const QVariantMap pk{{QStringLiteral("id"), intDe(l.value(QStringLiteral("ID_COD_O")))},
                                 {QStringLiteral("p"), intDe(l.value(QStringLiteral("COD_MER")))},
                                 {QStringLiteral("f"), fab},
                                 {QStringLiteral("l"), l.value(QStringLiteral("NRO_LOTE")).toString()},
                                 {QStringLiteral("q"), QVariant::fromValue(decDe(l.value(QStringLiteral("QTD_LOTE"))))}};
            // The sold row's ID_COD_O points at the purchase row's ID_COD. IS NOT DISTINCT FROM
            // lets two null manufacturing dates match, where a plain equals sign would miss the
            // batch and create a second one.
            const QString compra = QStringLiteral("ID_COD = :id AND COD_MER = :p AND DATA_FAB IS NOT DISTINCT FROM :f AND TIPO_OPE = 'C' AND NRO_LOTE = :l");
            vk::db::Query existe(db, QStringLiteral("SELECT FIRST 1 1 FROM LOTES_COMPRA WHERE ") + compra, pk);
            existe.Open();
            if (!existe.Eof()) {
                existe.Close();
                // Only the available quantity grows: a purchase batch with 40 available and 10
                // sold on this invoice returns to 50.
                executa(db, QStringLiteral("UPDATE LOTES_COMPRA SET QTD_DISP = QTD_DISP + :q WHERE ") + compra, pk);
            } else {
                existe.Close();
                // The batch made again starts with the returned quantity as both its size and its
                // available amount. It takes the sold row's dates, invoice number and item, with
                // supplier 0. A later sold row of the same batch then finds it and takes the
                // update branch.
                executa(db,
                        QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, DATA_COMPRA, DATA_FAB, DATA_VAL, QTD_DISP, QTD_LOTE, NRO_LOTE, TIPO_OPE, "
                                       "TP_PROD, ID_COD, NRO_NOTA, NRO_ITEM, COD_FOR, INTEGRADORC) VALUES (:p, :dc, :f, :dv, :q, :q, :l, 'C', '0', "
                                       ":id, :nn, :ni, 0, :ic)"),
                        {{QStringLiteral("p"), pk.value(QStringLiteral("p"))},
                         {QStringLiteral("dc"), l.value(QStringLiteral("DATA_COMPRA"))},
                         {QStringLiteral("f"), fab},
                         {QStringLiteral("dv"), l.value(QStringLiteral("DATA_VAL"))},
                         {QStringLiteral("q"), pk.value(QStringLiteral("q"))},
                         {QStringLiteral("l"), pk.value(QStringLiteral("l"))},
                         {QStringLiteral("id"), pk.value(QStringLiteral("id"))},
                         {QStringLiteral("nn"), intDe(l.value(QStringLiteral("NRO_NOTA")))},
                         {QStringLiteral("ni"), intDe(l.value(QStringLiteral("NRO_ITEM")))},
                         {QStringLiteral("ic"), intDe(l.value(QStringLiteral("INTEGRADORC")))}});
            }
        }
        // Removed only after the loop, which needs these rows to know where each quantity goes
        // back.
        api.DeleteRegistro(QStringLiteral("LOTES_COMPRA"), lotesDaNota, pl);

        // Post-dated cheques and their mirror titles.
        if (nota.nroTitulo.toUpper() == QLatin1String("CHEQUE PRE")) {
            // The mirror titles carry operation 'CHEQUE' and the cheque's code, so the 'NF' filter
            // used for the invoice's titles would miss them. They go before the cheques, because
            // the codes are read from CHEQUES.
            const QString cheques = QStringLiteral("TIPO_OPE = 'NF' AND COD_CLI = :c AND NRO_OPE = :v");
            for (const QVariantMap& ch : rec.linhas(QStringLiteral("CHEQUES"), cheques, pc, {}, QStringLiteral("COD_CHEQUE")))
                rec.DeleteRegistro(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c AND TIPO_OP = 'CHEQUE' AND NUMERO_OP = :ch"),
                                   {{QStringLiteral("c"), nota.codCli}, {QStringLiteral("ch"), n(intDe(ch.value(QStringLiteral("COD_CHEQUE"))))}});
            rec.DeleteRegistro(QStringLiteral("CHEQUES"), cheques, pc);
        }

        // Placed before the titles are erased, since the reversal adds up what was received from
        // them.
        estornaLancamentosDaNota(ctx, op, funcoes, nota);

        // For an invoice marked "IE", the serial rows of the import plan stored under its number
        // are deleted outright, unlike the sold serials above, which are only freed.
        if (nota.notaImpExp == QLatin1String("IE"))
            api.DeleteRegistro(QStringLiteral("SERIALNUMBER"), QStringLiteral("PLANO_CEL = 'IMPORTACAO' AND INTEGRADORC = :i AND NRO_NOT = :v"), pvi);
        if (o.apagaBoletos)
            executa(rec.mainDb,
                    QStringLiteral("DELETE FROM BOLETOS B WHERE B.COD_CLI = :c AND B.CHAVEBOLETO > 0 AND B.CHAVEBOLETO IN (SELECT R.COD_BARRAS FROM "
                                   "CONTASARECEBER R WHERE R.") +
                        QString(kTitulosDaNota).replace(QLatin1String("COD_CLI"), QLatin1String("R.COD_CLI")) + QLatin1Char(')'),
                    pc);
        // Open and received titles share the same filter, so partly paid invoices lose both kinds
        // here.
        for (const char* t : {"CONTASARECEBER", "CONTASRECEBIDAS"}) rec.DeleteRegistro(QLatin1String(t), kTitulosDaNota, pc);

        api.DeleteRegistro(QStringLiteral("OBSCORPONOTA"), QStringLiteral("NRO_NOTA = :v AND COD_CLI = :c"), pc);
        // In this table the integrator is matched against NRO_CX, so the same parameters serve
        // under another column name.
        api.DeleteRegistro(QStringLiteral("MOV_SALDO_FLEX"), QStringLiteral("NRO_VENDA = :v AND NRO_CX = :i"), pvi);
        for (const char* t : {"INFO_ADC_ITEM", "ITENS_NOTA", "NOTAFISCAL_REF"}) api.DeleteRegistro(QLatin1String(t), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"), pvi);
        QList<int> ordens;
        // The service orders must be collected before the links are erased, as the list is needed
        // for reopening them after the invoice is gone.
        for (const LinkOperacao& l : linksDaNota(api, id.nroVen, nota.codCli))
            if (l.recebOper == kOperOrdem) ordens << l.recebNro;
        apagaLinksDaNota(api, id.nroVen, nota.codCli);
        // The fiscal number is given back only on request, using the company and series from the
        // copy read at the start.
        if (o.devolveNumero) funcoes.Repor_Numero_NF(o.tipoNumero, nota.nroNota, nota.codEmp, nota.serie);

        // The trace of the deleted number.
        const QVariantMap nat = api.primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :n"), {{QStringLiteral("n"), nota.codNat}},
                                                  QStringLiteral("NOM_NAT, CFOP"));
        // Written after the invoice's own observation was deleted: both live in this table, and if
        // the fiscal number equals the sale number, that delete would also take the trace. In this
        // row NRO_VEN holds the series, not a sale number.
        executa(db,
                QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, COD_CLI, NRO_VEN, COD_TRA, NOM_CLI, NOM_VEN, HIST1, HIST2, HIST3) "
                               "VALUES (:n, :c, :s, 55, :nc, :nv, :h1, :h2, :h3)"),
                {{QStringLiteral("n"), nota.nroNota},
                 {QStringLiteral("c"), nota.codCli},
                 {QStringLiteral("s"), nota.serie},
                 {QStringLiteral("nc"), nome.left(50)},
                 {QStringLiteral("nv"), obs.value(QStringLiteral("NOM_VEN")).toString().left(50)},
                 {QStringLiteral("h1"), nome.left(50)},
                 {QStringLiteral("h2"), (txt(nat, "NOM_NAT").left(30) + QLatin1Char('^') + txt(nat, "CFOP")).left(50)},
                 {QStringLiteral("h3"), (nota.vlrPro.toString() + QLatin1Char('^') + nota.vlrTotal.toString()).left(50)}});
        api.DeleteRegistro(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"), pvi);
        // Runs after both the links and the header are deleted, with the orders gathered earlier.
        // The list is empty when no service order was linked.
        reabreOrdensSemNota(api, ordens, nota.nroTitulo);

        // Up to here nothing has been confirmed; a failed commit is returned to the caller as it
        // stands.
        const vk::Gravacao g = op.commit();
        if (!g) {
            static_cast<vk::Gravacao&>(r) = g;
            return r;
        }
        // Set only after a successful commit, so the caller does not receive the number of a
        // pre-sale that was not stored.
        r.pacote = pacote;
    } catch (const vk::db::DbError& err) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(textoParaUsuario(err));
        return r;
    }
    return r;
}

} // namespace vk::notas
