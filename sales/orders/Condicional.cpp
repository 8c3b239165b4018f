/*
 * Saves approval packages and returns, bills them, lets an unbilled one be edited, deletes them,
 * turns them into sale packages and checks the components their products need. A package is a row
 * of PACOTEVENDA with its items in ITENSPACOTE; CONDICIONAL 'T' marks an approval and TIP_VEN 'F'
 * a billed one, and most decisions here rest on these two columns and on the text of FORMA_PAG.
 * Billing runs from pacotesAbertos through seleciona to fatura, which takes row indexes into the
 * same list. The functions that answer a Gravacao do their work inside one Operacao and leave
 * before its commit when they refuse, so a refusal may come after some writes.
 */
#include "Condicional.h"

#include <sales/orders/rules/MateriaPrima.h>

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>

#include <algorithm>

using vk::Decimal;

namespace vk::condicional {

namespace {

// Keys are the parameter names without the colon; a name given twice keeps its last value. One
// entry serves a name that the SQL repeats.
QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> l)
{
    QVariantMap m;
    for (const auto& [k, v] : l) m.insert(QLatin1String(k), v);
    return m;
}

void executa(RecordApi& api, const QString& sql, const QVariantMap& params) { vk::db::Query(api.mainDb, sql, params).ExecSQL(); }

bool marcado(TfrmFuncoesAplicativo& f, const char* chave) { return TextoParaBooleano(f.Busca_Valor_Referencia(QLatin1String(chave))); }

} // namespace

namespace {
// Whether composite products are produced automatically (EstoqueProducao would do nothing
// otherwise): read once for a whole billing rather than for each of its items.
bool produzCompostos(TfrmFuncoesAplicativo& f) { return marcado(f, "chkBotaoFichaProduto") && marcado(f, "chkBaixaautProduto"); }

// Moves one product in or out of stock: type "G" brings goods back, another type takes them out.
// The quantity is passed as a positive amount, since the direction comes from the type alone.
// Production of composites, the product's balance, the stock log and the grade's balance have to
// move together, or they would disagree. Callers with many items read `producao` once and pass it
// in.
void moveEstoque(TfrmFuncoesAplicativo& funcoes, bool producao, int produto, int idGrade, const Decimal& quantidade, const QDate& data,
                 const QString& tipo, const QString& grade, const QString& historico, int pacote)
{
    const bool volta = tipo == QLatin1String("G");
    const QString sinal = volta ? QStringLiteral("+") : QStringLiteral("-");
    if (producao) funcoes.EstoqueProducao(produto, sinal, quantidade);
    // The list goes in threes of field, value and operator: the balance changes by the quantity
    // with the sign, and the date is set with "=".
    funcoes.Ajusta_Mercadoria(produto,
                              {QStringLiteral("qtd_est"), quantidade.toString(), sinal, QStringLiteral("Data_UltVen"),
                               data.toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("=")},
                              funcoes.Load_Cod_Empresa());
    funcoes.GravaLogEstoque(produto, historico, pacote, quantidade, sinal, data);
    // This call has no sign argument, so the direction is put into the number: 3 going out is
    // passed as -3.
    funcoes.Ajusta_Mercadoria_Est_Grade(QString::number(produto), grade, volta ? quantidade : Decimal() - quantidade, idGrade);
}

// The stock log of a package's item put back or taken out again by the settlement (deleting
// a package, grouping packages): the package the item came from.
QString historicoAgrupado(int pacote)
{
    return QStringLiteral("Pac. Agrupado ") + QString::number(pacote);
}

} // namespace

// For a single movement: it reads the production settings itself on each call. The loops below
// call moveEstoque with the flag they have already read.
void LoadMercadoria(TfrmFuncoesAplicativo& funcoes, int produto, int idGrade, const Decimal& quantidade, const QDate& data,
                    const QString& tipo, const QString& grade, const QString& historico, int pacote)
{
    moveEstoque(funcoes, produzCompostos(funcoes), produto, idGrade, quantidade, data, tipo, grade, historico, pacote);
}

// Collects the missing data as messages; an empty list means the document may be saved. A return
// is checked for its customer even when the setting does not require one.
QStringList podeGravar(const Documento& d, const Exigencias& e)
{
    QStringList r;
    const auto& c = d.cabecalho;
    if (e.clienteObrigatorio || d.devolucao) {
        // A return needs a customer code, unless returns without a customer are allowed; a name
        // alone is not enough. An approval passes with either a code or a typed name.
        const bool tem = d.devolucao ? (c.cliente > 0 || e.devolucaoSemCliente) : (c.cliente > 0 || !c.nome.trimmed().isEmpty());
        if (!tem) r << QStringLiteral("Cliente não informado.");
    }
    if (e.transportador && c.transportador <= 0) r << QStringLiteral("Transportador não informado.");
    return r;
}

// The first digit of the price table number picks the price column: 1 or 15 reads VLR_VEN, 2 or 25
// reads VLR_VEN_2, and anything else, 0 included, reads VLR_VEN_3. A product that is not found has
// price 0.
Decimal valorLista(RecordApi& api, int produto, int tabela)
{
    const int digito = QString::number(tabela).left(1).toInt();
    // A column name cannot be a bound parameter, so it is put into the SQL text; it can only be
    // one of these three constants.
    const QString coluna = digito == 1 ? QStringLiteral("VLR_VEN") : digito == 2 ? QStringLiteral("VLR_VEN_2") : QStringLiteral("VLR_VEN_3");
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT %1 FROM MERCADORIAS WHERE COD_RED = :c").arg(coluna), p({{"c", produto}}));
    q.Open();
    return q.Eof() ? Decimal() : q.Fields(0).AsDecimal();
}

// Saves an approval or a return as a new package. The document is taken by value because its
// header is completed here before it is written. The number comes first, as the header, the
// credit, the stock history, the items and the payments all carry it. `numero` is filled in only
// after a good commit.
vk::Gravacao grava(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Documento d, int* numero)
{
    if (d.devolucao) d.faturar = true; // a return always brings its goods back
    auto& c = d.cabecalho;
    if (d.devolucao)
        c.tipo = vk::pacote::tipoDevolucao();
    else {
        // An approval starts with the approval type; `comoPacote` takes it out of the approvals by
        // setting "F" as its CONDICIONAL, and `faturar` marks it as billed at once. The payment
        // text is the same 15 characters that fatura writes for a sale.
        c.tipo = vk::pacote::tipoCondicional();
        if (d.comoPacote) c.tipo.condicional = QStringLiteral("F");
        if (d.faturar) {
            c.tipo.tipVen = QStringLiteral("F");
            c.tipo.formaPag = QStringLiteral("Venda / Faturad");
        }
    }
    // For a return, the quote choice is passed as off and the values as present, whatever
    // `orcamento` and `semValor` hold.
    c.flag = vk::pacote::flagPacote(false, !d.devolucao && d.orcamento, d.devolucao || !d.semValor);
    if (c.fone.isEmpty()) c.fone = QStringLiteral("0");
    if (!c.comissao) c.comissao = Decimal();
    // The date has to be settled before the operation starts, because the credit, the items, the
    // stock movements and the flex row all take it.
    if (!c.data.isValid()) c.data = QDate::currentDate();
    try {
        Operacao op(ctx);
        const bool producao = produzCompostos(funcoes);
        TdtmAplicativo& api = op.aplicativo();
        const int n = vk::pacote::novoNumero(api);
        c.numero = n;
        vk::pacote::gravaCabecalho(api, c);
        // The ending "devolucao " plus the number is how creditoDaDevolucao finds this credit
        // again, together with the customer and the date. Changing the text here without changing
        // the search there would leave the credit behind when the return is deleted.
        if (d.devolucao && d.lancaCredito && c.cliente > 0)
            op.receber().INSERT_CREDITOS(c.cliente, QStringLiteral("Credito referente devolucao ") + QString::number(n), c.subtotal, c.data);
        // The name is cut to 40 characters so that a long one does not push the package number far
        // out in the history.
        const QString historico = (d.devolucao ? QStringLiteral("Dev.Merc. ") : QStringLiteral("Fat.Cond.Pac. ")) + c.nome.left(40) +
                                  QStringLiteral(" N.:") + QString::number(n);
        Decimal lista, vendido;
        int proximo = 0;
        for (auto i : d.itens) {
            // An item that cannot be saved is skipped before it takes a number, adds to the list
            // value or moves stock.
            if (!vk::pacote::itemGravavel(i)) continue;
            // An item without a number gets one more than the highest number so far: items
            // numbered 5, 0, 2, 0 are saved as 5, 6, 2, 7.
            if (i.numero <= 0) i.numero = proximo + 1;
            proximo = qMax(proximo, i.numero);
            // The list value is what the goods would cost at the price table's values. Each
            // product is rounded to the cent before it is added, so the sum agrees with rounded
            // lines.
            if (d.gravaFlex) lista = ArredondaCasas(2, lista + ArredondaCasas(2, i.quantidade * valorLista(api, i.produto, i.tabela)));
            vk::pacote::gravaItem(api, n, c.cliente, c.vendedor, c.data, i);
            vendido += i.subtotal;
            // An approval that is not billed moves no stock here; fatura moves it when the package
            // is billed. A return reaches this with `faturar` forced on and brings its goods back.
            if (d.faturar)
                moveEstoque(funcoes, producao, i.produto, i.idGrade, i.quantidade, c.data, d.devolucao ? QStringLiteral("G") : QStringLiteral("D"),
                               i.grade, historico, n);
        }
        vk::pacote::gravaPagamentos(api, n, QLatin1String(vk::pacote::kModeloCondicional), d.pagamentos);
        // The flex balance of an approval or return is list − sold (the invoice's is the other way).
        const Decimal vendidoTotal = c.produtos;
        // A list value of 100.00 sold for 90.00 writes a balance of 10.00; equal amounts write no
        // row. The constant 999 in NRO_CX marks these rows, and eliminaPacote deletes by it, so
        // both places must keep the same number.
        if (d.gravaFlex && ArredondaCasas(2, vendidoTotal - lista) != Decimal()) {
            executa(api,
                    QStringLiteral("INSERT INTO MOV_SALDO_FLEX (NRO_VENDA, NRO_CX, DATA, HISTORICO, COD_VEN, COD_CLI, VLR_VENDA, VLR_VENDA_ORIG, "
                                   "VLR_SALDO_FLEX) VALUES (:n, 999, :d, :h, :v, :c, :vv, :vo, :s)"),
                    p({{"n", n},
                       {"d", c.data},
                       {"h", (d.devolucao ? QStringLiteral("Devolução - Nr.") : QStringLiteral("Pedido - Nr.")) + QString::number(n)},
                       {"v", c.vendedor},
                       {"c", c.cliente},
                       {"vv", vendidoTotal},
                       {"vo", lista},
                       {"s", ArredondaCasas(2, lista - vendidoTotal)}}));
        }
        // Needs the receivables connection, so the step is left out when the context has none; the
        // package itself is still saved.
        if (!d.devolucao && d.registraCliente && ctx.receber)
            funcoes.Fazer_auto_inclusao_cliente(op.receber(), c.cpf, c.nome, c.endereco, c.cidade, c.obs1, c.obs2);
        const vk::Gravacao g = op.commit();
        if (g && numero) *numero = n;
        return g;
    } catch (const vk::db::ValueRefused& e) {
        // A refused value carries its own message to the user, while a database error is replaced
        // by the general text that the transaction was not carried out. Other exceptions pass on
        // to the caller.
        return vk::Gravacao::falha(QString::fromUtf8(e.what()));
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
}

// ---- Billing ----

QList<Linha> pacotesAbertos(RecordApi& api, int cliente)
{
    // COALESCE keeps packages whose TIP_VEN is null: a plain comparison of null with 'F' would not
    // be true and would drop them from the list.
    vk::db::Query q(api.mainDb,
                    QStringLiteral("SELECT NRO_PACOTE, DATA_PCTE, NOM_CLI, SUB_TOT, TIP_VEN, COD_VEN FROM PACOTEVENDA "
                                   "WHERE CONDICIONAL = 'T' AND COALESCE(TIP_VEN, '') <> 'F' AND COD_CLI = :c ORDER BY NRO_PACOTE"),
                    p({{"c", cliente}}));
    QList<Linha> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        Linha l;
        l.pacote = q.Fields(0).AsInteger();
        l.data = q.value(1).toDate();
        l.cliente = q.value(2).toString();
        l.subtotal = q.Fields(3).AsDecimal();
        // Before billing, a return is known by "-" in TIP_VEN. fatura replaces that mark with 'F',
        // after which the payment text tells returns from sales.
        l.devolucao = q.value(4).toString() == QLatin1String("-");
        l.vendedor = q.Fields(5).AsInteger();
        r << l;
    }
    return r;
}

// Adds up the marked rows of the list for billing. `linhas` holds indexes into `lista`, so the
// same unchanged list must be handed to fatura. Values, package numbers and commission are
// gathered in the list's order.
Selecao seleciona(RecordApi& api, const QList<Linha>& lista)
{
    Selecao s;
    for (int i = 0; i < lista.size(); ++i) {
        const Linha& l = lista[i];
        if (!l.marcado) continue;
        s.linhas << i;
        // A return lowers the amount to bill: a sale of 100.00 and a return of 30.00 give 70.00.
        s.valor += l.devolucao ? Decimal() - l.subtotal : l.subtotal;
        s.lista += QString::number(l.pacote) + QLatin1Char('/');
        // The commission's rate: the product's, else its department's, else the salesperson's.
        vk::db::Query q(api.mainDb,
                        QStringLiteral("SELECT I.SUB_TOT, M.COMISSAO, D.COM_DEP, V.COM_VEN FROM ITENSPACOTE I "
                                       "LEFT JOIN MERCADORIAS M ON M.COD_RED = I.COD_MER LEFT JOIN DEPARTAMENTOS D ON D.COD_DEP = M.DEP_MER "
                                       "LEFT JOIN VENDEDORES V ON V.COD_VEN = I.COD_VEN WHERE I.NRO_PACOTE = :n"),
                        p({{"n", l.pacote}}));
        for (q.Open(); !q.Eof(); q.Next()) {
            Decimal perc = q.Fields(1).AsDecimal();
            // A rate of 0 or below counts as not set and falls through to the next source. With no
            // rate on the product or the department and 3 on the salesperson, an item of 200.00
            // adds 6.00.
            if (perc <= Decimal()) perc = q.Fields(2).AsDecimal();
            if (perc <= Decimal()) perc = q.Fields(3).AsDecimal();
            s.comissao += ArredondaCasas(2, DivisaoSegura(q.Fields(0).AsDecimal() * perc, Decimal(100), 6));
        }
        // The date left here is the last taken package's; fatura uses it as the issue date when
        // the closing form gives none.
        s.data = l.data;
        // The titles take the salesperson of the last package taken, not of the row where the walk stops.
        s.vendedor = l.vendedor;
        // The test comes after the row is added, so the package that reaches the limit is still
        // included. `limitado` tells that the limit was reached, even when no marked row follows.
        if (s.linhas.size() == kMaximoPacotes) {
            s.limitado = true;
            break;
        }
    }
    return s;
}

// Nets the surcharge against the discount so that at most one of them is left. On a total of
// 200.00 with 10 percent surcharge and 4 percent discount, 20.00 less 8.00 leaves a surcharge of
// 12.00 and a subtotal of 212.00. Equal amounts cancel out and leave both at 0.
Ajuste ajusta(const Decimal& total, const Decimal& percAcrescimo, const Decimal& percDesconto)
{
    Ajuste a;
    const Decimal acr = ArredondaCasas(2, DivisaoSegura(percAcrescimo * total, Decimal(100), 6));
    const Decimal des = ArredondaCasas(2, DivisaoSegura(percDesconto * total, Decimal(100), 6));
    if (acr > des) a.acrescimo = acr - des;
    else if (des > acr) a.desconto = des - acr;
    a.subtotal = a.acrescimo + total - a.desconto;
    return a;
}

// These names must also stand in historicoDaForma's table: confereFechamento refuses a form that
// the table does not know.
QStringList formasFechamento()
{
    return {QStringLiteral("Dinheiro"),      QStringLiteral("Cheque"),         QStringLiteral("Cheque Pre"),
            QStringLiteral("Venda a Prazo"), QStringLiteral("Ticket"),         QStringLiteral("Cartao Credito"),
            QStringLiteral("Cartao Debito"), QStringLiteral("Outros")};
}

namespace {
// Whether the form is a term sale. This decides between titles and a cash posting, whether
// installments are required, and the TIPO_PAG written on the package.
bool prazo(const QString& forma) { return forma.toUpper() == QLatin1String("VENDA A PRAZO"); }
// The code and the text prefix of the desk entry for a payment form. The prefix is UTF-8 and must
// be converted as such, because one of them has an accent.
struct Historico {
    int codigo;
    const char* prefixo;
};
Historico historicoDaForma(const QString& forma)
{
    static const QList<QPair<QString, Historico>> t{
        {QStringLiteral("Venda a Prazo"), {4, "CF.Prazo "}},       {QStringLiteral("Dinheiro"), {3, "CF.Vista "}},
        {QStringLiteral("Cheque"), {10, "CF.Cheque "}},            {QStringLiteral("Cheque Pre"), {11, "CF.Cheque_Pré "}},
        {QStringLiteral("Ticket"), {12, "CF.Ticket "}},            {QStringLiteral("Cartao Credito"), {18, "CF.Cartao Credito "}},
        {QStringLiteral("Cartao Debito"), {25, "CF.Cartao Debito "}}, {QStringLiteral("Outros"), {13, "CF.Outros "}}};
    for (const auto& [nome, h] : t)
        if (nome.compare(forma, Qt::CaseInsensitive) == 0) return h;
    // Code 0 stands for an unknown form, and confereFechamento relies on it, so no entry of the
    // table may use 0.
    return {0, ""};
}
} // namespace

// Answers the first fault found, or an empty text when the closing may go on. The number of
// installments and the days between them matter for a term sale only. fatura repeats this check,
// so a caller that skips it is still stopped.
QString confereFechamento(const Fechamento& f)
{
    if (f.subtotal <= Decimal()) return QStringLiteral("Informe o valor pago");
    if (f.forma.trimmed().isEmpty() || historicoDaForma(f.forma).codigo == 0) return QStringLiteral("Informe a forma de pagamento");
    if (prazo(f.forma) && (f.parcelas <= 0 || f.dias <= 0))
        return QStringLiteral("Informe o Número de parcelas e período de vencimento corretamente");
    return {};
}

// Splits an amount into installments that add up to it exactly: the rounded share is repeated and
// the last one takes what remains. 100.00 in 3 gives 33.33, 33.33 and 33.34. One installment is
// the whole amount; a count of 0 or less gives an empty list.
QList<Decimal> parcelas(const Decimal& valor, int quantidade)
{
    QList<Decimal> r;
    if (quantidade <= 0) return r;
    const Decimal parte = ArredondaCasas(2, DivisaoSegura(valor, Decimal(quantidade), 6));
    Decimal resto = valor;
    for (int i = 1; i < quantidade; ++i) {
        r << parte;
        resto = ArredondaCasas(2, resto - parte);
    }
    r << resto;
    return r;
}

// Bills the selected packages as one closing: one desk entry, one cash posting or one set of
// titles, and then the stock and the billed mark of each package. `s` must come from seleciona
// over this same `lista`, as its indexes are used without a range check.
vk::Gravacao fatura(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const QList<Linha>& lista, const Selecao& s,
                    const Fechamento& f, int cliente, const QString& nomeCliente, const QDate& hoje)
{
    // Returns count as negative in the selection, so returns that equal or outweigh the sales
    // leave nothing to bill and are refused here.
    if (s.valor <= Decimal()) return vk::Gravacao::falha(QStringLiteral("Não há valores selecionados para faturar"));
    if (const QString aviso = confereFechamento(f); !aviso.isEmpty()) return vk::Gravacao::falha(aviso);
    const QDate emissao = f.emissao.isValid() ? f.emissao : s.data;
    try {
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        // The desk entry, then the cash-book posting of a cash form or the titles of a term sale.
        const Historico h = historicoDaForma(f.forma);
        funcoes.GravaHistorico_(h.codigo, f.subtotal, QString::fromUtf8(h.prefixo) + nomeCliente, f.forma, false, true, 0, 0);
        if (!prazo(f.forma)) {
            funcoes.LancaCaixaGeral(op, funcoes.Busca_Valor_Referencia(QStringLiteral("pc_Venda_Vista")), QStringLiteral("CF. ") + nomeCliente,
                                    f.subtotal, hoje, funcoes.Busca_Valor_Referencia(QStringLiteral("pc_Ven_Din")).toInt());
        } else {
            TdtmReceber& rec = op.receber();
            // The titles take the commission as a percentage, so the summed amount is turned back
            // into one over the closing's value: 6.00 on 200.00 is 3.00. The test for 0 comes
            // first because the value is the divisor.
            const Decimal comissao = (s.comissao.isZero() || f.subtotal.isZero())
                                         ? Decimal()
                                         : ArredondaCasas(2, DivisaoSegura(s.comissao * Decimal(100), f.subtotal, 6));
            const QList<Decimal> partes = parcelas(f.subtotal, f.parcelas);
            // Due dates are counted from `hoje`, not from the issue date: with 30 days, three
            // titles fall due after 30, 60 and 90 days. The product is made in 64 bits so that it
            // cannot overflow an int. The list of packages is cut to 50 characters.
            for (int i = 0; i < partes.size(); ++i)
                rec.INSERTCONTA(cliente, s.vendedor, i + 1, partes.size(), QStringLiteral("F"), QStringLiteral("CF") + f.titulo, s.lista.left(50),
                                nomeCliente, hoje, hoje.addDays(qint64(f.dias) * (i + 1)), partes[i], f.subtotal, f.jurosDia, comissao,
                                QStringLiteral("CF"), QStringLiteral("0"), QStringLiteral("0"), funcoes.Load_Cod_Empresa(), QString());
        }
        const bool producao = produzCompostos(funcoes);
        for (int idx : s.linhas) {
            const Linha& l = lista[idx];
            vk::db::Query it(api.mainDb, QStringLiteral("SELECT COD_MER, ID_GRADE, GRADE, QTD_VEN FROM ITENSPACOTE WHERE NRO_PACOTE = :n ORDER BY NRO_ITEM"),
                             p({{"n", l.pacote}}));
            struct Mov {
                int produto, idGrade;
                QString grade;
                Decimal qtd;
            };
            // The items are read into memory and the query is closed before the stock calls, so no
            // cursor is open on the items while they run.
            QList<Mov> movs;
            for (it.Open(); !it.Eof(); it.Next())
                movs << Mov{it.Fields(0).AsInteger(), it.Fields(1).AsInteger(), it.value(2).toString(), it.Fields(3).AsDecimal()};
            it.Close();
            // The stock moves with the package's own date, taken from the list, although the
            // update below changes DATA_PCTE to the issue date.
            for (const Mov& m : movs)
                moveEstoque(funcoes, producao, m.produto, m.idGrade, m.qtd, l.data, l.devolucao ? QStringLiteral("G") : QStringLiteral("D"), m.grade,
                               QStringLiteral("Fat.Condicional Pac.") + QString::number(l.pacote), l.pacote);
            // The cut to 15 characters gives "Venda / Faturad" and "Devolução / Fat". The
            // beginning has to survive it, since ehDevolucao, the settlement list and the deletion
            // tell a return by that word.
            const QString forma = ((l.devolucao ? QStringLiteral("Devolução") : QStringLiteral("Venda")) + QStringLiteral(" / Faturado")).left(15);
            // From here on the package is closed: 'F' takes it out of pacotesAbertos and makes
            // editavel refuse changes. It also overwrites the "-" of a return, which is why
            // FORMA_PAG must name the kind.
            executa(api, QStringLiteral("UPDATE PACOTEVENDA SET TIP_VEN = 'F', DATA_PCTE = :d, TIPO_PAG = :t, FORMA_PAG = :f WHERE NRO_PACOTE = :n"),
                    p({{"d", emissao}, {"t", prazo(f.forma) ? QStringLiteral("P") : QStringLiteral("V")}, {"f", forma}, {"n", l.pacote}}));
            executa(api, QStringLiteral("UPDATE ITENSPACOTE SET DATA_PCTE = :d WHERE NRO_PACOTE = :n"), p({{"d", emissao}, {"n", l.pacote}}));
        }
        return op.commit();
    } catch (const vk::db::ValueRefused& e) {
        return vk::Gravacao::falha(QString::fromUtf8(e.what()));
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
}

} // namespace vk::condicional

// ---- Settlement ----
namespace vk::condicional {

namespace {

// Kept as one constant because devolveItem compares editavel's answer with it to tell a billed
// package from a missing one.
const QString kFaturado = QStringLiteral("Este cupom condicional já foi faturado.");

// The first row as a map with upper-case column names, whatever case the query gave them. An empty
// map means that there was no row; a row of nulls still has its keys, so callers may use isEmpty
// as the test for existence.
QVariantMap umaLinha(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(api.mainDb, sql, params);
    q.Open();
    QVariantMap r;
    if (!q.Eof())
        for (int i = 0; i < q.FieldCount(); ++i) r.insert(q.fieldDef(i).name.toUpper(), q.value(i));
    return r;
}

// TIP_VEN comes back as an empty text when null, so the callers can compare it directly.
QVariantMap cabecalhoDe(RecordApi& api, int pacote)
{
    return umaLinha(api, QStringLiteral("SELECT NRO_PACOTE, COALESCE(TIP_VEN, '') AS TIP_VEN, FORMA_PAG, COD_CLI, DATA_PCTE, SUB_TOT FROM PACOTEVENDA "
                                        "WHERE NRO_PACOTE = :n"),
                    p({{"n", pacote}}));
}

// Records goods that left a package, under today's date: DEVOLVIDO for a returned item or a
// lowered quantity, ELIMINADO for the items of a deleted package. It does not touch the stock.
void logDevolvido(RecordApi& api, int pacote, int produto, const QString& operacao, const Decimal& qtd)
{
    executa(api, QStringLiteral("INSERT INTO ITENS_DEVOLVIDO_COND (COD_PEDIDO, COD_PRO, OPERACAO, DATA_DEV, QTD_DEV) VALUES (:n, :p, :o, :d, :q)"),
            p({{"n", pacote}, {"p", produto}, {"o", operacao}, {"d", QDate::currentDate()}, {"q", ArredondaCasas(2, qtd)}}));
}

// Runs `f` inside one operation and turns its answer into the result: a non-empty text is a
// refusal and returns before the commit, an empty one commits. A function passed here must
// therefore return a text to stop; an empty text saves whatever it has written so far.
template <typename F>
vk::Gravacao emOperacao(const Contexto& ctx, F f)
{
    try {
        Operacao op(ctx);
        if (QString recusa = f(op); !recusa.isEmpty()) return vk::Gravacao::falha(recusa);
        return op.commit();
    } catch (const vk::db::ValueRefused& e) {
        return vk::Gravacao::falha(QString::fromUtf8(e.what()));
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
}

// The package to change: refused when missing or billed.
QString editavel(RecordApi& api, int pacote)
{
    const QVariantMap c = cabecalhoDe(api, pacote);
    if (c.isEmpty()) return QStringLiteral("Pacote não encontrado.");
    if (c.value(QStringLiteral("TIP_VEN")).toString() == QLatin1String("F")) return kFaturado;
    return {};
}

} // namespace

// Lists the approvals for the settlement, billed ones included, ordered by date and number.
// FORMA_PAG2 is the text that forma2 builds in code for the deletion, so the two rules should stay
// alike.
QList<QVariantMap> pacotesAcerto(RecordApi& api, bool ocultaDevolucoes)
{
    QString sql = QStringLiteral("SELECT p.*, IIF(p.TIP_VEN = 'F', p.FORMA_PAG || ' / Faturado', p.FORMA_PAG) AS FORMA_PAG2, v.NOM_VEN "
                                 "FROM PACOTEVENDA p LEFT JOIN VENDEDORES v ON p.COD_VEN = v.COD_VEN WHERE (p.CONDICIONAL = 'T') ");
    if (ocultaDevolucoes) sql += QStringLiteral("AND (NOT p.FORMA_PAG LIKE 'Devolução%') ");
    sql += QStringLiteral("ORDER BY p.DATA_PCTE, p.NRO_PACOTE");
    vk::db::Query q(api.mainDb, sql, {});
    QList<QVariantMap> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap l;
        for (int i = 0; i < q.FieldCount(); ++i) l.insert(q.fieldDef(i).name.toUpper(), q.value(i));
        r << l;
    }
    return r;
}

// Sets the header's three amounts to the sum of the items, 0 when there are none. Whoever changes
// an unbilled package's items has to call it in the same operation, or the header would no longer
// match them.
void somaCondicional(RecordApi& api, int pacote)
{
    executa(api, QStringLiteral("UPDATE PACOTEVENDA SET VLR_PAG = (SELECT COALESCE(SUM(SUB_TOT), 0) FROM ITENSPACOTE WHERE NRO_PACOTE = :n), "
                                "SUB_TOT = (SELECT COALESCE(SUM(SUB_TOT), 0) FROM ITENSPACOTE WHERE NRO_PACOTE = :n), "
                                "VLR_PRO = (SELECT COALESCE(SUM(SUB_TOT), 0) FROM ITENSPACOTE WHERE NRO_PACOTE = :n) WHERE NRO_PACOTE = :n"),
            p({{"n", pacote}}));
}

// Takes one whole item out of an unbilled package. No stock is moved, because an approval's goods
// leave the stock when it is billed, and editavel has refused billed packages.
vk::Gravacao devolveItem(const Contexto& ctx, int pacote, int item)
{
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& api = op.aplicativo();
        if (QString r = editavel(api, pacote); !r.isEmpty()) return r == kFaturado ? QStringLiteral("Este cupom condicional já foi faturado") : r;
        // The last item cannot be taken out this way, so a package is not left without items;
        // eliminaPacote removes a whole package.
        if (umaLinha(api, QStringLiteral("SELECT COUNT(*) AS N FROM ITENSPACOTE WHERE NRO_PACOTE = :n"), p({{"n", pacote}})).value(QStringLiteral("N")).toInt() < 2)
            return QStringLiteral("Este cupom condicional só tem um produto");
        // Read before the delete, because the log needs the product and quantity of a row that is
        // about to disappear.
        const QVariantMap i = umaLinha(api, QStringLiteral("SELECT COD_MER, QTD_VEN FROM ITENSPACOTE WHERE NRO_PACOTE = :n AND NRO_ITEM = :i"),
                                       p({{"n", pacote}, {"i", item}}));
        if (i.isEmpty()) return QStringLiteral("Produto não encontrado neste condicional");
        executa(api, QStringLiteral("DELETE FROM ITENSPACOTE WHERE NRO_PACOTE = :n AND NRO_ITEM = :i"), p({{"n", pacote}, {"i", item}}));
        logDevolvido(api, pacote, i.value(QStringLiteral("COD_MER")).toInt(), QStringLiteral("DEVOLVIDO"),
                     vk::decimalOf(i.value(QStringLiteral("QTD_VEN"))).value_or(Decimal()));
        somaCondicional(api, pacote);
        return {};
    });
}

// Adds an item to an unbilled package. The subtotal is computed here, so whatever the caller put
// in it is replaced, and it must be set before itemGravavel judges the item. The number, price
// table, customer, salesperson and date come from the package, which keeps the new row in line
// with the others.
vk::Gravacao incluiItem(const Contexto& ctx, int pacote, vk::pacote::Item i, int* numero)
{
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& api = op.aplicativo();
        if (QString r = editavel(api, pacote); !r.isEmpty()) return r;
        i.subtotal = ArredondaCasas(2, i.quantidade * i.unitario);
        if (!vk::pacote::itemGravavel(i)) return QStringLiteral("Informe a quantidade e o valor do produto.");
        const QVariantMap c = umaLinha(api, QStringLiteral("SELECT COD_CLI, COD_VEN, DATA_PCTE, NRO_TAB FROM PACOTEVENDA WHERE NRO_PACOTE = :n"), p({{"n", pacote}}));
        i.numero = vk::pacote::proximoItem(api, pacote);
        i.tabela = c.value(QStringLiteral("NRO_TAB")).toInt();
        i.grade = i.grade.left(30);
        vk::pacote::gravaItem(api, pacote, c.value(QStringLiteral("COD_CLI")).toInt(), c.value(QStringLiteral("COD_VEN")).toInt(),
                              c.value(QStringLiteral("DATA_PCTE")).toDate(), i);
        somaCondicional(api, pacote);
        // This is set before the commit, so the caller may use the number only when the returned
        // result is good.
        if (numero) *numero = i.numero;
        return {};
    });
}

// Changes the quantity and unit price of an item in an unbilled package. Both must be above 0, so
// an item cannot be removed by setting it to 0; devolveItem does that.
vk::Gravacao alteraItem(const Contexto& ctx, int pacote, int item, const Decimal& quantidade, const Decimal& unitario)
{
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& api = op.aplicativo();
        if (QString r = editavel(api, pacote); !r.isEmpty()) return r;
        if (quantidade <= Decimal() || unitario <= Decimal()) return QStringLiteral("Informe a quantidade e o valor do produto.");
        const QVariantMap i = umaLinha(api, QStringLiteral("SELECT COD_MER, QTD_VEN FROM ITENSPACOTE WHERE NRO_PACOTE = :n AND NRO_ITEM = :i"),
                                       p({{"n", pacote}, {"i", item}}));
        if (i.isEmpty()) return QStringLiteral("Produto não encontrado neste condicional");
        const Decimal antes = vk::decimalOf(i.value(QStringLiteral("QTD_VEN"))).value_or(Decimal());
        executa(api, QStringLiteral("UPDATE ITENSPACOTE SET VLR_UNI = :u, QTD_VEN = :q, SUB_TOT = :s WHERE NRO_PACOTE = :n AND NRO_ITEM = :i"),
                p({{"u", unitario}, {"q", quantidade}, {"s", ArredondaCasas(2, quantidade * unitario)}, {"n", pacote}, {"i", item}}));
        // Only a lowered quantity counts as goods given back: from 5 to 3 logs 2, while from 3 to
        // 5 logs nothing. The old quantity had to be read before the update above.
        if (quantidade < antes) logDevolvido(api, pacote, i.value(QStringLiteral("COD_MER")).toInt(), QStringLiteral("DEVOLVIDO"), antes - quantidade);
        somaCondicional(api, pacote);
        return {};
    });
}

// Gives an unbilled package another customer and salesperson. The customer is read through the
// receivables connection and copied into the package, so later changes to the customer's record do
// not reach it.
vk::Gravacao alteraCliente(const Contexto& ctx, int pacote, const DadosCliente& d)
{
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& api = op.aplicativo();
        if (QString r = editavel(api, pacote); !r.isEmpty()) return r;
        const QVariantMap c = umaLinha(op.receber(), QStringLiteral("SELECT CODIGO, NOME, FONE1, ENDERECO, CIDADE, UF, CPF, CNPJ, TIPOCLI FROM CLIENTES "
                                                                    "WHERE CODIGO = :c AND ATIVO = 'A'"),
                                       p({{"c", d.cliente}}));
        // An inactive customer would leave the package without name and address.
        if (c.isEmpty()) return QStringLiteral("Cliente inativo ou não cadastrado.");
        auto t = [&](const char* k) { return c.value(QLatin1String(k)).toString().trimmed(); };
        // The items carry the customer and salesperson too, so they change along with the header.
        executa(api, QStringLiteral("UPDATE ITENSPACOTE SET COD_CLI = :c, COD_VEN = :v WHERE NRO_PACOTE = :n"), p({{"c", d.cliente}, {"v", d.vendedor}, {"n", pacote}}));
        // Some columns hold other data than their names say: TRANSP takes the customer's phone and
        // LINHA_OBS3 the city with its state.
        QString sql = QStringLiteral("UPDATE PACOTEVENDA SET COD_CLI = :c, NOM_CLI = :nome, TRANSP = :fone, END_CLI = :ende, LINHA_OBS3 = :cid, CPF_CLI = :cpf, "
                                     "COD_VEN = :v, OPERADOR = :op, OBS1 = :o1, OBS2 = :o2, COM_VEN = :com");
        QVariantMap prm = p({{"c", d.cliente},
                             {"nome", RemoveAcentos(t("NOME")).left(50)},
                             {"fone", t("FONE1")},
                             {"ende", t("ENDERECO").left(50)},
                             {"cid", (t("CIDADE") + QStringLiteral(" - ") + t("UF")).left(50)},
                             {"cpf", (t("TIPOCLI") == QLatin1String("J") ? t("CNPJ") : t("CPF")).left(18)},
                             {"v", d.vendedor},
                             {"op", d.nomeVendedor.left(30)},
                             {"o1", d.obs1.left(80)},
                             {"o2", d.obs2.left(80)},
                             {"com", d.comissao},
                             {"n", pacote}});
        // The column and its parameter are added together, before the WHERE is appended. Without
        // this choice the package keeps the carrier it had.
        if (d.trocaTransportador) {
            sql += QStringLiteral(", COD_TRA = :t");
            prm.insert(QStringLiteral("t"), d.transportador);
        }
        executa(api, sql + QStringLiteral(" WHERE NRO_PACOTE = :n"), prm);
        return {};
    });
}

namespace {
// Finds the credit that grava gave for a return by customer, date and the end of its text, which
// holds the package number. The pattern has no wildcard after the number and has a blank before
// it, so package 12 matches neither 123 nor 312. An empty map means that there is no such credit.
QVariantMap creditoDaDevolucao(RecordApi& receber, const QVariantMap& c)
{
    return umaLinha(receber, QStringLiteral("SELECT COD_CRE, VALOR_CRE FROM CREDITOS WHERE COD_CLI = :c AND DATA_EMI = :d AND OBS_CRE LIKE :o"),
                    p({{"c", c.value(QStringLiteral("COD_CLI")).toInt()},
                       {"d", c.value(QStringLiteral("DATA_PCTE")).toDate()},
                       {"o", QStringLiteral("%devolucao ") + QString::number(c.value(QStringLiteral("NRO_PACOTE")).toInt())}}));
}
QString forma2(const QVariantMap& c)
{
    const QString f = c.value(QStringLiteral("FORMA_PAG")).toString();
    return c.value(QStringLiteral("TIP_VEN")).toString() == QLatin1String("F") ? f + QStringLiteral(" / Faturado") : f;
}
// An amount as the user reads it ("#0.00" with the decimal comma): 100,00.
QString dinheiro(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal()).round(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')); }
} // namespace

// The questions to put to the user before a deletion, in order; an empty list means that the
// package does not exist. It only reads, and eliminaPacote does not check that they were asked.
QStringList perguntasExclusao(RecordApi& api, RecordApi& receber, int pacote)
{
    const QVariantMap c = cabecalhoDe(api, pacote);
    if (c.isEmpty()) return {};
    QStringList r{QStringLiteral("Deseja eliminar cupom condicional?")};
    const QString f2 = forma2(c);
    if (f2.contains(QLatin1String("Faturado"), Qt::CaseInsensitive)) r << QStringLiteral("Este condicional já foi faturado.\r\nDejesa Eliminar?");
    if (f2.contains(QStringLiteral("Devolução"))) {
        // A credit smaller than the return means that part of it has been spent: a return of
        // 100,00 with 40,00 left adds the question. A return without a credit row adds none.
        const QVariantMap cr = creditoDaDevolucao(receber, c);
        if (!cr.isEmpty() && vk::decimalOf(c.value(QStringLiteral("SUB_TOT"))).value_or(Decimal()) >
                                 vk::decimalOf(cr.value(QStringLiteral("VALOR_CRE"))).value_or(Decimal()))
            r << QStringLiteral("Esta devolução já teve seu credito utilizado:\r\n\r\nValor Devolução: %1\r\nCrédito Disponível: %2\r\n\r\nDejesa Eliminar a Devolução?")
                     .arg(dinheiro(c.value(QStringLiteral("SUB_TOT"))), dinheiro(cr.value(QStringLiteral("VALOR_CRE"))));
    }
    return r;
}

// Deletes a package in whatever state it is, billed or not, and undoes what it did to the stock
// and to the customer's credit. `senha` is asked before the operation opens, so no transaction
// waits for the user.
vk::Gravacao eliminaPacote(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int pacote, const std::function<bool()>& senha)
{
    // Fails closed: no answer, a wrong one or an error asking deletes nothing.
    bool liberado = false;
    try {
        liberado = senha && senha();
    } catch (...) {
        liberado = false;
    }
    // The message is empty, so the caller gets a failure without a text to show.
    if (!liberado) return vk::Gravacao::falha(QString());
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        const bool producao = produzCompostos(funcoes);
        TdtmAplicativo& api = op.aplicativo();
        const QVariantMap c = cabecalhoDe(api, pacote);
        if (c.isEmpty()) return QStringLiteral("Pacote não encontrado.");
        const QString f2 = forma2(c);
        // The direction of the stock reversal depends on what the package did: a return brought
        // goods in, so they go out again, and a billed sale took them out, so they come back. An
        // approval that is neither moved nothing and is just logged.
        const bool devolucao = f2.contains(QStringLiteral("Devolução"));
        const bool vendaFaturada = f2.contains(QLatin1String("Faturado")) && f2.contains(QLatin1String("Venda"));
        vk::db::Query it(api.mainDb, QStringLiteral("SELECT COD_MER, ID_GRADE, GRADE, QTD_VEN FROM ITENSPACOTE WHERE NRO_PACOTE = :n ORDER BY NRO_ITEM"), p({{"n", pacote}}));
        struct Mov {
            int produto, idGrade;
            QString grade;
            Decimal qtd;
        };
        // The items are loaded before anything is deleted, as the stock reversal and the log both
        // need them.
        QList<Mov> movs;
        for (it.Open(); !it.Eof(); it.Next())
            movs << Mov{it.Fields(0).AsInteger(), it.Fields(1).AsInteger(), it.value(2).toString(), it.Fields(3).AsDecimal()};
        it.Close();
        const QString historico = historicoAgrupado(pacote);
        for (const Mov& m : movs) {
            if (devolucao)
                moveEstoque(funcoes, producao, m.produto, m.idGrade, m.qtd, QDate::currentDate(), QStringLiteral("D"), m.grade, historico, pacote);
            else if (vendaFaturada)
                moveEstoque(funcoes, producao, m.produto, m.idGrade, m.qtd, QDate::currentDate(), QStringLiteral("G"), m.grade, historico, pacote);
            logDevolvido(api, pacote, m.produto, QStringLiteral("ELIMINADO"), m.qtd);
        }
        // Without the receivables connection the package is still deleted and the credit is left
        // alone. The search uses the header read above, so the package's own row is not needed
        // again.
        if (devolucao && ctx.receber) {
            TdtmReceber& rec = op.receber();
            const QVariantMap cr = creditoDaDevolucao(rec, c);
            if (!cr.isEmpty())
                vk::db::Query(rec.mainDb, QStringLiteral("DELETE FROM CREDITOS WHERE COD_CRE = :c"), p({{"c", cr.value(QStringLiteral("COD_CRE"))}})).ExecSQL();
        }
        // Removes the rows tied to the package by its number: header, items, the flex balance that
        // grava writes under 999, and the provisional installments. The 'PACOTE' and 999
        // conditions leave rows of other documents with the same number in place.
        for (const char* sql : {"DELETE FROM PACOTEVENDA WHERE NRO_PACOTE = :n", "DELETE FROM ITENSPACOTE WHERE NRO_PACOTE = :n",
                                "DELETE FROM MOV_SALDO_FLEX WHERE NRO_CX = 999 AND NRO_VENDA = :n",
                                "DELETE FROM PARCELAS_TMP WHERE NRO_DOC = :n AND TIPO_DOC = 'PACOTE'"})
            executa(api, QLatin1String(sql), p({{"n", pacote}}));
        return {};
    });
}

} // namespace vk::condicional

// ---- Sale packages from approvals ----
namespace vk::condicional {

namespace {

// Like umaLinha, but for the whole result: one map per row with upper-case column names, read into
// memory so that callers can write to the same tables while they walk it.
QList<QVariantMap> linhasDe(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(api.mainDb, sql, params);
    QList<QVariantMap> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap l;
        for (int i = 0; i < q.FieldCount(); ++i) l.insert(q.fieldDef(i).name.toUpper(), q.value(i));
        r << l;
    }
    return r;
}
// A value that gives no decimal counts as 0, so sums over empty columns need no test of their own.
Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal()); }

QVariantMap pacoteInteiro(RecordApi& api, int pacote)
{
    return umaLinha(api, QStringLiteral("SELECT * FROM PACOTEVENDA WHERE NRO_PACOTE = :n"), p({{"n", pacote}}));
}

// The header of a sale package made from an approval.
void novoPacoteVenda(RecordApi& api, int numero, const QVariantMap& de, const QDate& data, const Decimal& produtos, const Decimal& subtotal,
                     const Decimal& desconto, const QString& tipVen, bool notas, bool transportador, int empresa)
{
    // CONDICIONAL 'F' keeps the new package out of the approval lists. The subtotal is written as
    // the amount paid too. An empty `tipVen` is stored as null, the notes are copied only with
    // `notas`, and without `transportador` the carrier code is 0.
    executa(api,
            QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, COD_EMP, DATA_PCTE, COD_PLA, COD_CLI, COD_VEN, INTEGRADOR, VLR_PRO, VLR_ACR, "
                           "VLR_DES, SUB_TOT, VLR_PAG, VLR_TRO, COD_OPERACAO, COD_FORMA, FORMA_PAG, TIP_VEN, NOM_CLI, OBS1, OBS2, CONDICIONAL, "
                           "SELECT_PLA, NOTA_PED_IMP, NRO_TAB, COD_TRA) VALUES (:n, 0, :emp, :d, 0, :cli, :ven, 0, :pro, 0, :des, :sub, :sub, 0, 1, 0, "
                           "'Pacote', :tip, :nome, :o1, :o2, 'F', 'F', 'F', :tab, :tra)"),
            p({{"n", numero},
               {"emp", empresa},
               {"d", data},
               {"cli", de.value(QStringLiteral("COD_CLI"))},
               {"ven", de.value(QStringLiteral("COD_VEN"))},
               {"pro", produtos},
               {"des", desconto},
               {"sub", subtotal},
               {"tip", tipVen.isEmpty() ? QVariant() : QVariant(tipVen)},
               {"nome", de.value(QStringLiteral("NOM_CLI"))},
               {"o1", notas ? de.value(QStringLiteral("OBS1")) : QVariant()},
               {"o2", notas ? de.value(QStringLiteral("OBS2")) : QVariant()},
               {"tab", de.value(QStringLiteral("NRO_TAB"))},
               {"tra", transportador ? de.value(QStringLiteral("COD_TRA")) : QVariant(0)}}));
}

// Copies an item into another package: the product, grade, texts, unit price and rate come from
// `i`, the rest from the caller. The unit price is not recomputed, so a caller that changes
// quantity or subtotal must see to it that they still agree, as agrupa does at its end.
void copiaItem(RecordApi& api, int pacote, const QVariantMap& i, int numero, const Decimal& qtd, const Decimal& subtotal, int cliente, int vendedor,
               const QDate& data, const QVariant& tabela)
{
    executa(api,
            QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_CX, NRO_ITEM, COD_MER, GRADE, ID_GRADE, COPLEMENTO, APE_MER, COD_CLI, COD_VEN, "
                           "INTEGRADOR, VLR_UNI, SUB_TOT, DATA_PCTE, QTD_VEN, ALIQUOTA, NRO_TAB) VALUES (:n, 0, :it, :m, :g, :ig, :c, :a, :cli, :ven, 0, "
                           ":u, :s, :d, :q, :al, :tab)"),
            p({{"n", pacote},
               {"it", numero},
               {"m", i.value(QStringLiteral("COD_MER"))},
               {"g", i.value(QStringLiteral("GRADE"))},
               {"ig", i.value(QStringLiteral("ID_GRADE"))},
               {"c", i.value(QStringLiteral("COPLEMENTO"))},
               {"a", i.value(QStringLiteral("APE_MER"))},
               {"cli", cliente},
               {"ven", vendedor},
               {"u", i.value(QStringLiteral("VLR_UNI"))},
               {"s", subtotal},
               {"d", data},
               {"q", qtd},
               {"al", i.value(QStringLiteral("ALIQUOTA"))},
               {"tab", tabela}}));
}

QList<QVariantMap> itensDe(RecordApi& api, int pacote)
{
    return linhasDe(api, QStringLiteral("SELECT * FROM ITENSPACOTE WHERE NRO_PACOTE = :n ORDER BY NRO_ITEM"), p({{"n", pacote}}));
}

// The company code goes into the new header; it is 0 when the context has no functions object in
// use.
int empresaAtual(const Contexto& ctx)
{
    return ctx.funcoesEmUso() ? ctx.funcoesEmUso()->Load_Cod_Empresa().toInt() : 0;
}

} // namespace

// Spreads a new amount over a package's provisional installments, giving each the same rounded
// share: 300.00 over 3 rows sets 100.00 on each. A package without such rows is left as it is,
// which also avoids a division by 0.
void testaParcelas(RecordApi& api, int pacote, const Decimal& valor)
{
    const int n = umaLinha(api, QStringLiteral("SELECT COUNT(NRO_PAR) AS N FROM PARCELAS_TMP WHERE NRO_DOC = :n AND TIPO_DOC = 'PACOTE'"), p({{"n", pacote}}))
                      .value(QStringLiteral("N"))
                      .toInt();
    if (n == 0) return;
    executa(api, QStringLiteral("UPDATE PARCELAS_TMP SET VLR_PAR = :v WHERE NRO_DOC = :n AND TIPO_DOC = 'PACOTE'"),
            p({{"v", ArredondaCasas(2, DivisaoSegura(valor, Decimal(n), 6))}, {"n", pacote}}));
}

// Makes a sale package from an approval in one of two ways. An unbilled approval is converted in
// place and keeps its number; a billed one stays as it is and is copied to a new package. Neither
// way moves stock. `novo` gets the number of the package to go on with, which may be the one
// passed in.
vk::Gravacao geraPacoteVenda(const Contexto& ctx, int pacote, int* novo)
{
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& api = op.aplicativo();
        const QVariantMap c = pacoteInteiro(api, pacote);
        if (c.isEmpty()) return QStringLiteral("Pacote não encontrado.");
        if (c.value(QStringLiteral("TIP_VEN")).toString() != QLatin1String("F")) {
            testaParcelas(api, pacote, dec(c.value(QStringLiteral("SUB_TOT"))));
            executa(api, QStringLiteral("UPDATE PACOTEVENDA SET CONDICIONAL = 'F', FORMA_PAG = 'Pacote', COD_OPERACAO = 1 WHERE NRO_PACOTE = :n"), p({{"n", pacote}}));
            if (novo) *novo = pacote;
            return {};
        }
        const int n = vk::pacote::novoNumero(api);
        const Decimal sub = dec(c.value(QStringLiteral("SUB_TOT")));
        // The copy of a billed approval takes its date, amounts, notes and carrier, and gets "OS"
        // as its type, so that it is not taken for a billed package.
        novoPacoteVenda(api, n, c, c.value(QStringLiteral("DATA_PCTE")).toDate(), dec(c.value(QStringLiteral("VLR_PRO"))), sub,
                        dec(c.value(QStringLiteral("VLR_DES"))), QStringLiteral("OS"), true, true, empresaAtual(ctx));
        const int cli = c.value(QStringLiteral("COD_CLI")).toInt(), ven = c.value(QStringLiteral("COD_VEN")).toInt();
        // The new package is empty, so the items can keep their original numbers and dates.
        for (const QVariantMap& i : itensDe(api, pacote))
            copiaItem(api, n, i, i.value(QStringLiteral("NRO_ITEM")).toInt(), dec(i.value(QStringLiteral("QTD_VEN"))), dec(i.value(QStringLiteral("SUB_TOT"))),
                      cli, ven, i.value(QStringLiteral("DATA_PCTE")).toDate(), c.value(QStringLiteral("NRO_TAB")));
        if (novo) *novo = n;
        return {};
    });
}

// Moves chosen items, whole or in part, from an approval to a new sale package. The choices are
// checked against the items first, and writing starts only after that. Numbers in `partes` that
// are not in the package are ignored, because the walk follows the package's items.
vk::Gravacao vendaParcial(const Contexto& ctx, int pacote, const QList<Parte>& partes, int* novo)
{
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& api = op.aplicativo();
        const QVariantMap c = pacoteInteiro(api, pacote);
        if (c.isEmpty()) return QStringLiteral("Pacote não encontrado.");
        const QList<QVariantMap> itens = itensDe(api, pacote);
        // The first entry for the item counts; an item that is not listed gets a default Parte.
        auto parteDe = [&](int item) -> Parte {
            for (const Parte& pt : partes)
                if (pt.item == item) return pt;
            return {};
        };
        int totais = 0;
        for (const QVariantMap& i : itens) {
            const Parte pt = parteDe(i.value(QStringLiteral("NRO_ITEM")).toInt());
            // A partial quantity must be above 0 and below the item's own: of 5, 2 is accepted,
            // while 5 and -1 are refused. Taking the full quantity is what `total` is for, and a
            // partial quantity is not looked at when `total` is set.
            if (!pt.total && !pt.parcial.isZero() && (pt.parcial <= Decimal() || pt.parcial >= dec(i.value(QStringLiteral("QTD_VEN")))))
                return QStringLiteral("Quantidade parcial não permitida.");
            if (pt.total) ++totais;
        }
        // Taking all the items whole would leave the approval empty; geraPacoteVenda converts a
        // complete package.
        if (!itens.isEmpty() && totais == itens.size()) return QStringLiteral("Não é possivel marcar todos os itens");
        const bool faturado = c.value(QStringLiteral("TIP_VEN")).toString() == QLatin1String("F");
        const int n = vk::pacote::novoNumero(api);
        const QDate hoje = QDate::currentDate();
        Decimal total;
        int numero = 0; // the new package's items are numbered 1, 2, 3...
        for (const QVariantMap& i : itens) {
            const int item = i.value(QStringLiteral("NRO_ITEM")).toInt();
            const Parte pt = parteDe(item);
            if (!pt.total && pt.parcial <= Decimal()) continue;
            const Decimal qtd = dec(i.value(QStringLiteral("QTD_VEN"))), uni = dec(i.value(QStringLiteral("VLR_UNI")));
            const Decimal vai = pt.total ? qtd : pt.parcial;
            // A whole item keeps its stored subtotal, so no new rounding can change it. A part is
            // priced anew: 2 at 3.50 gives 7.00.
            const Decimal sub = pt.total ? dec(i.value(QStringLiteral("SUB_TOT"))) : ArredondaCasas(2, pt.parcial * uni);
            copiaItem(api, n, i, ++numero, vai, sub, i.value(QStringLiteral("COD_CLI")).toInt(), i.value(QStringLiteral("COD_VEN")).toInt(), hoje,
                      c.value(QStringLiteral("NRO_TAB")));
            total += sub;
            // A billed approval keeps its items: they are copied to the new package and not taken
            // away from the old one.
            if (faturado) continue;
            if (pt.total)
                executa(api, QStringLiteral("DELETE FROM ITENSPACOTE WHERE NRO_PACOTE = :n AND NRO_ITEM = :i"), p({{"n", pacote}, {"i", item}}));
            else
                executa(api, QStringLiteral("UPDATE ITENSPACOTE SET QTD_VEN = :q, SUB_TOT = :s WHERE NRO_PACOTE = :n AND NRO_ITEM = :i"),
                        p({{"q", ArredondaCasas(2, qtd - pt.parcial)}, {"s", ArredondaCasas(2, (qtd - pt.parcial) * uni)}, {"n", pacote}, {"i", item}}));
        }
        // Known only after the walk; the refusal returns before the commit. An item worth 0 does
        // not count as a selection by itself.
        if (total.isZero()) return QStringLiteral("Nenhum item foi selecionado.");
        testaParcelas(api, pacote, dec(c.value(QStringLiteral("SUB_TOT"))) - total);
        // The header is written after its items because their sum is its total. It takes no
        // discount, notes or carrier from the approval and is dated today.
        novoPacoteVenda(api, n, c, hoje, total, total, Decimal(), faturado ? QStringLiteral("OS") : QString(), false, false, empresaAtual(ctx));
        if (!faturado) somaCondicional(api, pacote);
        if (novo) *novo = n;
        return {};
    });
}

namespace {
// Looks at the beginning of the text only, so that it also recognises the "Devolução / Fat" that
// fatura leaves on a billed return.
bool ehDevolucao(const QVariantMap& c) { return c.value(QStringLiteral("FORMA_PAG")).toString().startsWith(QStringLiteral("Devolução")); }
} // namespace

// Adds up the sales among the packages. Returns are left out rather than subtracted, so the sum
// can be higher than the total that agrupa reaches. Packages that do not exist are skipped.
Decimal somaAgrupados(RecordApi& api, const QList<int>& pacotes)
{
    Decimal s;
    for (int n : pacotes) {
        const QVariantMap c = pacoteInteiro(api, n);
        if (!c.isEmpty() && !ehDevolucao(c)) s += dec(c.value(QStringLiteral("SUB_TOT")));
    }
    return s;
}

// Replaces several approvals of one customer with a single sale package. The packages are checked
// before the first write; then their items are moved with returns as negative quantities, the
// originals are deleted, and the result is tested once more before the new header is written. With
// `junta`, equal products become one item.
vk::Gravacao agrupa(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const QList<int>& pacotes, bool junta, int* novo)
{
    if (pacotes.isEmpty()) return vk::Gravacao::falha(QString());
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        const bool producao = produzCompostos(funcoes);
        TdtmAplicativo& api = op.aplicativo();
        QList<QVariantMap> cabs;
        for (int n : pacotes) {
            const QVariantMap c = pacoteInteiro(api, n);
            if (c.isEmpty() || c.value(QStringLiteral("CONDICIONAL")).toString() != QLatin1String("T")) return QString::fromUtf8(kNaoAgrupados);
            // One sale package is one customer's: the Part's grouping would take the last one's.
            if (!cabs.isEmpty() && c.value(QStringLiteral("COD_CLI")).toInt() != cabs.first().value(QStringLiteral("COD_CLI")).toInt())
                return QStringLiteral("Pacotes de clientes diferentes não podem ser agrupados.");
            cabs << c;
        }
        const int n = vk::pacote::novoNumero(api);
        int contador = 0;
        for (const QVariantMap& c : cabs) {
            const int origem = c.value(QStringLiteral("NRO_PACOTE")).toInt();
            const bool devolucao = ehDevolucao(c);
            const bool faturado = c.value(QStringLiteral("TIP_VEN")).toString() == QLatin1String("F");
            const QDate data = c.value(QStringLiteral("DATA_PCTE")).toDate();
            for (const QVariantMap& i : itensDe(api, origem)) {
                // Counts the source items, merged ones included. Numbers may therefore have gaps
                // in the new package, but no two of its items share one.
                ++contador;
                const Decimal qtd = dec(i.value(QStringLiteral("QTD_VEN"))), sub = dec(i.value(QStringLiteral("SUB_TOT")));
                // A billed package has already moved its stock, so that movement is undone with
                // the opposite type: goods of a return go out again and goods of a sale come back.
                // The new package starts as not billed.
                if (faturado)
                    moveEstoque(funcoes, producao, i.value(QStringLiteral("COD_MER")).toInt(), i.value(QStringLiteral("ID_GRADE")).toInt(), qtd, data,
                                   devolucao ? QStringLiteral("D") : QStringLiteral("G"), i.value(QStringLiteral("GRADE")).toString(),
                                   historicoAgrupado(origem), origem);
                const Decimal sq = devolucao ? Decimal() - qtd : qtd, ss = devolucao ? Decimal() - sub : sub;
                QVariantMap ja;
                // The same product with the same grade is one item. COALESCE makes a null grade
                // match the 0 or empty text that the parameters hold. The search covers the new
                // package only, so items of one source package are merged among themselves too.
                if (junta)
                    ja = umaLinha(api, QStringLiteral("SELECT NRO_ITEM FROM ITENSPACOTE WHERE NRO_PACOTE = :n AND COD_MER = :m AND COALESCE(ID_GRADE, 0) = :ig "
                                                      "AND COALESCE(GRADE, '') = :g"),
                                  p({{"n", n}, {"m", i.value(QStringLiteral("COD_MER"))}, {"ig", i.value(QStringLiteral("ID_GRADE")).toInt()},
                                     {"g", i.value(QStringLiteral("GRADE")).toString()}}));
                // A sale of 5 followed by a return of 2 leaves 3. Without `junta` the return stays
                // as a separate item of -2, and the check for negative quantities below refuses
                // the grouping.
                if (!ja.isEmpty())
                    executa(api, QStringLiteral("UPDATE ITENSPACOTE SET QTD_VEN = QTD_VEN + :q, SUB_TOT = SUB_TOT + :s WHERE NRO_PACOTE = :n AND NRO_ITEM = :i"),
                            p({{"q", sq}, {"s", ss}, {"n", n}, {"i", ja.value(QStringLiteral("NRO_ITEM"))}}));
                else
                    copiaItem(api, n, i, contador, sq, ss, c.value(QStringLiteral("COD_CLI")).toInt(), c.value(QStringLiteral("COD_VEN")).toInt(), data,
                              c.value(QStringLiteral("NRO_TAB")));
            }
            // The originals go once their items have been copied; the header data needed later is
            // still in `cabs`.
            executa(api, QStringLiteral("DELETE FROM PACOTEVENDA WHERE NRO_PACOTE = :n"), p({{"n", origem}}));
            executa(api, QStringLiteral("DELETE FROM ITENSPACOTE WHERE NRO_PACOTE = :n"), p({{"n", origem}}));
        }
        // Must come before the unit prices are computed, as they are divided by the quantity. A
        // sale that was given back completely disappears here.
        executa(api, QStringLiteral("DELETE FROM ITENSPACOTE WHERE NRO_PACOTE = :n AND QTD_VEN = 0"), p({{"n", n}}));
        // Tested after the walk, because a return may come before its sale: the quantity can be
        // negative for a while and be evened out by a later package.
        if (!umaLinha(api, QStringLiteral("SELECT FIRST 1 NRO_ITEM FROM ITENSPACOTE WHERE NRO_PACOTE = :n AND QTD_VEN < 0"), p({{"n", n}})).isEmpty())
            return QStringLiteral("Ha itens de venda que ficaram com quantidades negativas.");
        const Decimal total = dec(umaLinha(api, QStringLiteral("SELECT SUM(SUB_TOT) AS T FROM ITENSPACOTE WHERE NRO_PACOTE = :n"), p({{"n", n}})).value(QStringLiteral("T")));
        // Items adding up to nothing make no sale package: everything stays as it was.
        if (total <= Decimal()) return QString::fromUtf8(kNaoAgrupados);
        // Merged items may have had different prices, so the unit price becomes the average: 2 at
        // 10.00 and 2 at 8.00 make 36.00 over 4, which is 9.00.
        executa(api, QStringLiteral("UPDATE ITENSPACOTE SET VLR_UNI = SUB_TOT / QTD_VEN WHERE NRO_PACOTE = :n"), p({{"n", n}}));
        QVariantMap ultimo = cabs.last();
        ultimo.insert(QStringLiteral("COD_TRA"), cabs.last().value(QStringLiteral("COD_TRA")));
        // The date, salesperson, price table and carrier are those of the last package in the
        // caller's list, so the order of `pacotes` matters.
        novoPacoteVenda(api, n, ultimo, ultimo.value(QStringLiteral("DATA_PCTE")).toDate(), total, total, Decimal(), QString(), false, true, empresaAtual(ctx));
        if (novo) *novo = n;
        return {};
    });
}

} // namespace vk::condicional

// ---- Composite-product check ----
namespace vk::condicional {

// Lists the components that a package's products need, with their balances, and gathers those that
// fall short. It only reads. A package that does not exist gives an empty result.
Composto composto(RecordApi& api, int pacote)
{
    Composto r;
    const QVariantMap c = pacoteInteiro(api, pacote);
    if (c.isEmpty()) return r;
    const bool contado = c.value(QStringLiteral("TIP_VEN")).toString() == QLatin1String("+") && c.value(QStringLiteral("CONDICIONAL")).toString() == QLatin1String("T");
    // One object serves the whole check and is asked for the approved quantity of each component.
    AprovacoesMateriaPrima aprovacoes(api.mainDb);
    const QList<QVariantMap> its = linhasDe(api, QStringLiteral("SELECT COD_MER, QTD_VEN FROM ITENSPACOTE WHERE NRO_PACOTE = :n ORDER BY APE_MER, NRO_ITEM"), p({{"n", pacote}}));
    for (const QVariantMap& i : its) {
        ItemComposto item;
        item.produto = i.value(QStringLiteral("COD_MER")).toInt();
        item.quantidade = dec(i.value(QStringLiteral("QTD_VEN")));
        // A product without a formula has no rows here; it still appears in `itens`, with an empty
        // component list.
        const QList<QVariantMap> comps = linhasDe(
            api, QStringLiteral("SELECT P.QTD_FORMULA, P.QTD_COMP, P.COD_RED, M.NOM_MER, M.UNI_MER, M.QTD_EST, M.EST_PED_COM FROM PRODUTOCOMPOSTO P "
                                "LEFT JOIN MERCADORIAS M ON M.COD_RED = P.COD_RED WHERE P.COD_COMP = :c"),
            p({{"c", item.produto}}));
        for (const QVariantMap& k : comps) {
            LinhaComponente l;
            l.componente = k.value(QStringLiteral("COD_RED")).toInt();
            l.nome = k.value(QStringLiteral("NOM_MER")).toString().trimmed();
            l.unidade = k.value(QStringLiteral("UNI_MER")).toString().trimmed();
            const SaldoMateriaPrima s = saldoMateriaPrima(
                dec(k.value(QStringLiteral("QTD_EST"))), dec(k.value(QStringLiteral("EST_PED_COM"))), aprovacoes.quantidade(l.componente),
                consumoFormula(dec(k.value(QStringLiteral("QTD_COMP"))), item.quantidade, dec(k.value(QStringLiteral("QTD_FORMULA")))), contado);
            l.estoque = s.estoque;
            l.pedido = s.pedido;
            l.estaVenda = s.consumo;
            l.outras = s.outras;
            l.saldo = s.saldo;
            item.componentes << l;
            // A component used by several products is put in `faltas` once, with the figures of
            // the first item where it fell short. Each item's own list still shows it. A balance
            // of exactly 0 already counts as short.
            bool ja = false;
            for (const LinhaComponente& f : r.faltas) ja = ja || f.componente == l.componente;
            if (l.saldo <= Decimal() && !ja) r.faltas << l;
        }
        r.itens << item;
    }
    // Sorted by name for reading; the comparison goes by character code, so accented capitals come
    // after Z.
    std::sort(r.faltas.begin(), r.faltas.end(), [](const LinhaComponente& a, const LinhaComponente& b) { return a.nome < b.nome; });
    return r;
}

} // namespace vk::condicional
