#include "Condicional.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>

using vk::Decimal;

namespace vk::condicional {

namespace {

QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> l)
{
    QVariantMap m;
    for (const auto& [k, v] : l) m.insert(QLatin1String(k), v);
    return m;
}

void executa(RecordApi& api, const QString& sql, const QVariantMap& params) { vk::db::Query(api.mainDb, sql, params).ExecSQL(); }

bool marcado(TfrmFuncoesAplicativo& f, const char* chave) { return TextoParaBooleano(f.Busca_Valor_Referencia(QLatin1String(chave))); }

} // namespace

void LoadMercadoria(TfrmFuncoesAplicativo& funcoes, int produto, int idGrade, const Decimal& quantidade, const QDate& data,
                    const QString& tipo, const QString& grade, const QString& historico, int pacote)
{
    const bool volta = tipo == QLatin1String("G");
    const QString sinal = volta ? QStringLiteral("+") : QStringLiteral("-");
    funcoes.EstoqueProducao(produto, sinal, quantidade);
    funcoes.Ajusta_Mercadoria(produto,
                              {QStringLiteral("qtd_est"), quantidade.toString(), sinal, QStringLiteral("Data_UltVen"),
                               data.toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("=")},
                              funcoes.Load_Cod_Empresa());
    funcoes.GravaLogEstoque(produto, historico, pacote, quantidade, sinal, data);
    funcoes.Ajusta_Mercadoria_Est_Grade(QString::number(produto), grade, volta ? quantidade : Decimal() - quantidade, idGrade);
}

QStringList podeGravar(const Documento& d, const Exigencias& e)
{
    QStringList r;
    const auto& c = d.cabecalho;
    if (e.clienteObrigatorio || d.devolucao) {
        const bool tem = d.devolucao ? (c.cliente > 0 || e.devolucaoSemCliente) : (c.cliente > 0 || !c.nome.trimmed().isEmpty());
        if (!tem) r << QStringLiteral("Cliente não informado.");
    }
    if (e.transportador && c.transportador <= 0) r << QStringLiteral("Transportador não informado.");
    return r;
}

Decimal valorLista(RecordApi& api, int produto, int tabela)
{
    const int digito = QString::number(tabela).left(1).toInt();
    const QString coluna = digito == 1 ? QStringLiteral("VLR_VEN") : digito == 2 ? QStringLiteral("VLR_VEN_2") : QStringLiteral("VLR_VEN_3");
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT %1 FROM MERCADORIAS WHERE COD_RED = :c").arg(coluna), p({{"c", produto}}));
    q.Open();
    return q.Eof() ? Decimal() : q.Fields(0).AsDecimal();
}

vk::Gravacao grava(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Documento d, int* numero)
{
    if (d.devolucao) d.faturar = true; // a return always brings its goods back
    auto& c = d.cabecalho;
    if (d.devolucao)
        c.tipo = vk::pacote::tipoDevolucao();
    else {
        c.tipo = vk::pacote::tipoCondicional();
        if (d.comoPacote) c.tipo.condicional = QStringLiteral("F");
        if (d.faturar) {
            c.tipo.tipVen = QStringLiteral("F");
            c.tipo.formaPag = QStringLiteral("Venda / Faturad");
        }
    }
    c.flag = vk::pacote::flagPacote(false, !d.devolucao && d.orcamento, d.devolucao || !d.semValor);
    if (c.fone.isEmpty()) c.fone = QStringLiteral("0");
    if (!c.comissao) c.comissao = Decimal();
    if (!c.data.isValid()) c.data = QDate::currentDate();
    try {
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        const int n = vk::pacote::novoNumero(api);
        c.numero = n;
        vk::pacote::gravaCabecalho(api, c);
        if (d.devolucao && d.lancaCredito && c.cliente > 0)
            op.receber().INSERT_CREDITOS(c.cliente, QStringLiteral("Credito referente devolucao ") + QString::number(n), c.subtotal, c.data);
        const QString historico = (d.devolucao ? QStringLiteral("Dev.Merc. ") : QStringLiteral("Fat.Cond.Pac. ")) + c.nome.left(40) +
                                  QStringLiteral(" N.:") + QString::number(n);
        Decimal lista, vendido;
        int proximo = 0;
        for (auto i : d.itens) {
            if (!vk::pacote::itemGravavel(i)) continue;
            if (i.numero <= 0) i.numero = proximo + 1;
            proximo = qMax(proximo, i.numero);
            if (d.gravaFlex) lista = ArredondaCasas(2, lista + ArredondaCasas(2, i.quantidade * valorLista(api, i.produto, i.tabela)));
            vk::pacote::gravaItem(api, n, c.cliente, c.vendedor, c.data, i);
            vendido += i.subtotal;
            if (d.faturar)
                LoadMercadoria(funcoes, i.produto, i.idGrade, i.quantidade, c.data, d.devolucao ? QStringLiteral("G") : QStringLiteral("D"),
                               i.grade, historico, n);
        }
        vk::pacote::gravaPagamentos(api, n, QLatin1String(vk::pacote::kModeloCondicional), d.pagamentos);
        // The flex balance of an approval or return is list − sold (the invoice's is the other way).
        const Decimal vendidoTotal = c.produtos;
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
        if (!d.devolucao && d.registraCliente && ctx.receber)
            funcoes.Fazer_auto_inclusao_cliente(op.receber(), c.cpf, c.nome, c.endereco, c.cidade, c.obs1, c.obs2);
        const vk::Gravacao g = op.commit();
        if (g && numero) *numero = n;
        return g;
    } catch (const vk::db::ValueRefused& e) {
        return vk::Gravacao::falha(QString::fromUtf8(e.what()));
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
}

// ---- Billing ----

QList<Linha> pacotesAbertos(RecordApi& api, int cliente)
{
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
        l.devolucao = q.value(4).toString() == QLatin1String("-");
        l.vendedor = q.Fields(5).AsInteger();
        r << l;
    }
    return r;
}

Selecao seleciona(RecordApi& api, const QList<Linha>& lista)
{
    Selecao s;
    for (int i = 0; i < lista.size(); ++i) {
        const Linha& l = lista[i];
        if (!l.marcado) continue;
        s.linhas << i;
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
            if (perc <= Decimal()) perc = q.Fields(2).AsDecimal();
            if (perc <= Decimal()) perc = q.Fields(3).AsDecimal();
            s.comissao += ArredondaCasas(2, DivisaoSegura(q.Fields(0).AsDecimal() * perc, Decimal(100), 6));
        }
        s.data = l.data;
        // The titles take the salesperson of the last package taken, not of the row where the walk stops.
        s.vendedor = l.vendedor;
        if (s.linhas.size() == kMaximoPacotes) {
            s.limitado = true;
            break;
        }
    }
    return s;
}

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

QStringList formasFechamento()
{
    return {QStringLiteral("Dinheiro"),      QStringLiteral("Cheque"),         QStringLiteral("Cheque Pre"),
            QStringLiteral("Venda a Prazo"), QStringLiteral("Ticket"),         QStringLiteral("Cartao Credito"),
            QStringLiteral("Cartao Debito"), QStringLiteral("Outros")};
}

namespace {
bool prazo(const QString& forma) { return forma.toUpper() == QLatin1String("VENDA A PRAZO"); }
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
    return {0, ""};
}
} // namespace

QString confereFechamento(const Fechamento& f)
{
    if (f.subtotal <= Decimal()) return QStringLiteral("Informe o valor pago");
    if (f.forma.trimmed().isEmpty() || historicoDaForma(f.forma).codigo == 0) return QStringLiteral("Informe a forma de pagamento");
    if (prazo(f.forma) && (f.parcelas <= 0 || f.dias <= 0))
        return QStringLiteral("Informe o Número de parcelas e período de vencimento corretamente");
    return {};
}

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

vk::Gravacao fatura(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const QList<Linha>& lista, const Selecao& s,
                    const Fechamento& f, int cliente, const QString& nomeCliente, const QDate& hoje)
{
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
            const Decimal comissao = (s.comissao.isZero() || f.subtotal.isZero())
                                         ? Decimal()
                                         : ArredondaCasas(2, DivisaoSegura(s.comissao * Decimal(100), f.subtotal, 6));
            const QList<Decimal> partes = parcelas(f.subtotal, f.parcelas);
            for (int i = 0; i < partes.size(); ++i)
                rec.INSERTCONTA(cliente, s.vendedor, i + 1, partes.size(), QStringLiteral("F"), QStringLiteral("CF") + f.titulo, s.lista,
                                nomeCliente, hoje, hoje.addDays(qint64(f.dias) * (i + 1)), partes[i], f.subtotal, f.jurosDia, comissao,
                                QStringLiteral("CF"), QStringLiteral("0"), QStringLiteral("0"), funcoes.Load_Cod_Empresa(), QString());
        }
        for (int idx : s.linhas) {
            const Linha& l = lista[idx];
            vk::db::Query it(api.mainDb, QStringLiteral("SELECT COD_MER, ID_GRADE, GRADE, QTD_VEN FROM ITENSPACOTE WHERE NRO_PACOTE = :n ORDER BY NRO_ITEM"),
                             p({{"n", l.pacote}}));
            struct Mov {
                int produto, idGrade;
                QString grade;
                Decimal qtd;
            };
            QList<Mov> movs;
            for (it.Open(); !it.Eof(); it.Next())
                movs << Mov{it.Fields(0).AsInteger(), it.Fields(1).AsInteger(), it.value(2).toString(), it.Fields(3).AsDecimal()};
            it.Close();
            for (const Mov& m : movs)
                LoadMercadoria(funcoes, m.produto, m.idGrade, m.qtd, l.data, l.devolucao ? QStringLiteral("G") : QStringLiteral("D"), m.grade,
                               QStringLiteral("Fat.Condicional Pac. ") + QString::number(l.pacote), l.pacote);
            const QString forma = ((l.devolucao ? QStringLiteral("Devolução") : QStringLiteral("Venda")) + QStringLiteral(" / Faturado")).left(15);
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
