// Stock movement: the product-row update with its trace rows and retry queue, per-company and
// grid stock, automatic production of composite products, the stock warnings of the sales
// screens (verdicts; the screen tells them) and the tax-benefit codes stored per product.
#include "frmFuncoesAplicativo.h"

#include <base/frmfuncvkq.h>
#include <core/rules/BeneficioFiscal.h>
#include <data/ConfigGeral.h>
#include <data/FilaEstoque.h>
#include <data/LeituraPorCodigos.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>

#include <QRandomGenerator>
#include <QThread>

#include <optional>

using vk::fila::Atribuicao;

namespace {

// Attempts of a stock move that meets another workstation's lock before it is queued.
constexpr int kTentativasEstoque = 3;

// A quantity or amount as the callers write it: digits with an optional sign and decimal point.
bool ehNumero(const QString& v)
{
    const auto digitos = [&v](qsizetype i) {
        const qsizetype inicio = i;
        while (i < v.size() && v[i] >= QLatin1Char('0') && v[i] <= QLatin1Char('9')) ++i;
        return i > inicio ? i : qsizetype(-1);
    };
    qsizetype i = !v.isEmpty() && (v[0] == QLatin1Char('+') || v[0] == QLatin1Char('-')) ? 1 : 0;
    i = digitos(i);
    if (i < 0) return false;
    if (i < v.size() && v[i] == QLatin1Char('.')) i = digitos(i + 1);
    return i == v.size();
}

} // namespace

TfrmFuncoesAplicativo::LoteEstoque::LoteEstoque(TfrmFuncoesAplicativo& funcoes) : m_funcoes(funcoes)
{
    ++m_funcoes.m_lote;
}

TfrmFuncoesAplicativo::LoteEstoque::~LoteEstoque()
{
    if (--m_funcoes.m_lote > 0) return;
    m_funcoes.m_filaDoLote = false;
    m_funcoes.m_ajustesDoLote.clear();
    m_funcoes.m_produtosDoLote.clear();
}

void TfrmFuncoesAplicativo::LoteEstoque::conhece(const QList<int>& produtos)
{
    QList<int> faltam;
    for (int c : produtos)
        if (c > 0 && !m_funcoes.m_produtosDoLote.contains(c)) faltam << c;
    if (faltam.isEmpty()) return;
    struct Linha {
        int casado = 0;
        bool servico = false, semEstoque = false;
    };
    QHash<int, Linha> lidas;
    const auto le = [&](const QList<int>& codigos) {
        TdtmAplicativo& api = m_funcoes.aplicativo();
        const QString sql = QStringLiteral("Select Cod_Red, Cod_Pro_Cas, Pro_Servico, Pro_Est from mercadorias where cod_red %1");
        vk::dados::lePorCodigos(api.mainDb, &api.mainTx, sql, {}, codigos, [&](vk::db::Query& q) {
            lidas.insert(q.value(0).toInt(),
                         {q.value(1).toInt(), q.value(2).toString() == QLatin1String("T"), q.value(3).toString() == QLatin1String("F")});
        });
    };
    le(faltam);
    // A product that shares another's stock moves that one, of that one's kind.
    QList<int> casados;
    for (int c : faltam)
        if (const int k = lidas.value(c).casado; k > 0 && !lidas.contains(k) && !casados.contains(k)) casados << k; // few
    if (!casados.isEmpty()) le(casados);
    for (int c : faltam) {
        const Linha l = lidas.value(c);
        ProdutoEstoque p;
        p.codigo = l.casado > 0 ? l.casado : c;
        const Linha tipo = l.casado > 0 ? lidas.value(l.casado) : l;
        p.servico = tipo.servico;
        p.semEstoque = tipo.semEstoque;
        m_funcoes.m_produtosDoLote.insert(c, p);
    }
}

QString TfrmFuncoesAplicativo::ajusteEstoque(const QString& chave, bool global)
{
    const QString k = global ? QStringLiteral("*") + chave : chave;
    if (m_lote > 0)
        if (const auto i = m_ajustesDoLote.constFind(k); i != m_ajustesDoLote.constEnd()) return *i;
    const QString v = global ? (configGeral ? configGeral->Busca_Valor_Referencia(chave) : QString()) : Busca_Valor_Referencia(chave);
    if (m_lote > 0) m_ajustesDoLote.insert(k, v);
    return v;
}

TfrmFuncoesAplicativo::ProdutoEstoque TfrmFuncoesAplicativo::produtoEstoque(int codigo)
{
    if (m_lote > 0)
        if (const auto i = m_produtosDoLote.constFind(codigo); i != m_produtosDoLote.constEnd()) return *i;
    TdtmAplicativo& api = aplicativo();
    const auto le = [&api](int c) {
        return api.primeiraLinha(QStringLiteral("mercadorias"), QStringLiteral("cod_red = :c"), {{QStringLiteral("c"), c}},
                                 QStringLiteral("Cod_Pro_Cas, Pro_Servico, Pro_Est"));
    };
    QVariantMap linha = le(codigo);
    ProdutoEstoque p;
    p.codigo = codigo;
    if (const int casado = linha.value(QStringLiteral("COD_PRO_CAS")).toInt(); casado > 0) {
        p.codigo = casado;
        linha = le(casado);
    }
    p.servico = linha.value(QStringLiteral("PRO_SERVICO")).toString() == QLatin1String("T");
    p.semEstoque = linha.value(QStringLiteral("PRO_EST")).toString() == QLatin1String("F");
    if (m_lote > 0) m_produtosDoLote.insert(codigo, p);
    return p;
}

int TfrmFuncoesAplicativo::Ajusta_Mercadoria_do_Log_()
{
    return vk::fila::Ajusta_Mercadoria_do_Log_(aplicativo());
}

void TfrmFuncoesAplicativo::enfileiraEstoque(int codigo, const QString& clausula, const QString& empresa)
{
    vk::fila::enfileira(aplicativo(), codigo, clausula, empresa);
}

void TfrmFuncoesAplicativo::Ajusta_Mercadoria(int codigo, const QStringList& operacoes, const QString& empresa)
{
    // The moves that waited go first; a batch applies them once.
    if (m_lote == 0 || !m_filaDoLote) {
        Ajusta_Mercadoria_do_Log_();
        m_filaDoLote = m_lote > 0;
    }

    QList<Atribuicao> atribuicoes;
    vk::Decimal liquido; // the net change of QTD_EST, exact
    bool valido = true;
    for (int i = 0; i + 2 < operacoes.size(); i += 3) {
        const QString& coluna = operacoes[i];
        const QString valor = operacoes[i + 1];
        const QString& op = operacoes[i + 2];
        if (valor.isEmpty()) continue;
        if (op == QLatin1String("+") || op == QLatin1String("-")) {
            const QString v = valor.trimmed();
            if (!ehNumero(v)) valido = false; // written as given; the update is refused and queued
            atribuicoes.append({coluna, op == QLatin1String("+") ? Atribuicao::Tipo::Soma : Atribuicao::Tipo::Subtrai, v});
            if (coluna.toUpper() == QLatin1String("QTD_EST") && ehNumero(v)) {
                if (const auto q = vk::Decimal::fromString(v)) liquido += op == QLatin1String("+") ? *q : -*q;
                else valido = false; // beyond the range of quantities
            }
        } else if (op == QLatin1String("=")) {
            atribuicoes.append({coluna, Atribuicao::Tipo::Valor, valor});
        }
    }
    if (atribuicoes.isEmpty()) return;

    TdtmAplicativo& api = aplicativo();
    // The product (or the one whose stock it shares) and its kind: the move changes only stock
    // columns, so the kind read before it is the kind after it. A move that sets the kind reads
    // it again after the update.
    bool mudaTipo = false;
    for (const Atribuicao& a : atribuicoes)
        mudaTipo = mudaTipo || a.coluna.compare(QLatin1String("Pro_Servico"), Qt::CaseInsensitive) == 0 ||
                   a.coluna.compare(QLatin1String("Pro_Est"), Qt::CaseInsensitive) == 0;
    const ProdutoEstoque produto = produtoEstoque(codigo);
    codigo = produto.codigo;

    // The move's text goes only to the log and the queue: made when one of them needs it.
    const auto clausula = [&atribuicoes] { return vk::fila::textoDaClausula(atribuicoes, true); };
    const auto cod = [codigo] { return QString::number(codigo); };
    const QVariantMap onde{{QStringLiteral("cod"), codigo}};
    // The company stock moves with the product row, in the same attempt or the same queue row.
    const QString empresaMovida =
        !liquido.isZero() && ajusteEstoque(QStringLiteral("chkCtrl_x_Estoque")) == QLatin1String("SIM") ? empresa : QString();
    auto estoqueAtual = [&]() {
        vk::db::Query q(api.mainDb, QStringLiteral("Select qtd_est from mercadorias where cod_red = :c"), {{QStringLiteral("c"), codigo}});
        q.Open();
        return q.Eof() ? QString() : q.Fields(0).AsString();
    };
    // The product's lock, only when the shop locks products (the setting read as the data module reads it).
    if (TextoParaBooleano(ajusteEstoque(QStringLiteral("blockRecnoMercadoria"), true)) && !api.blockRecnoMercadoria(codigo, true)) {
        GravaLog_Geral(QStringLiteral("E_BL") + cod(), clausula(), false);
        enfileiraEstoque(codigo, clausula(), empresaMovida);
        return;
    }
    // The move (product row, company stock, trace) runs under a savepoint: a conflict with
    // another workstation undoes all of it, and it is tried again whole a few times, then
    // queued whole. Any other failure of the update queues it at once. A move of the product row
    // alone is one statement, which the engine applies whole or not at all: no savepoint.
    const bool umComando = !m_logAtivo && !mudaTipo && !produto.servico && !produto.semEstoque && empresaMovida.isEmpty();
    bool feito = false;
    for (int tentativa = 1; valido && !feito && tentativa <= kTentativasEstoque; ++tentativa) {
        try {
            std::optional<vk::fila::PontoDeRetorno> ponto;
            if (!umComando) ponto.emplace(api.mainDb, QStringLiteral("MOVIMENTO_ESTOQUE"));
            if (m_logAtivo)
                GravaLog_Geral(QStringLiteral("ME2") + cod(), QStringLiteral("Estoque antes = ") + estoqueAtual(), false);
            vk::fila::aplica(api, QStringLiteral("Mercadorias"), atribuicoes, QStringLiteral("Cod_Red = :cod"), onde);
            // A service or a product without stock control keeps its stock at zero.
            bool servico = produto.servico, semEstoque = produto.semEstoque;
            if (mudaTipo) {
                const QVariantMap tipo = api.primeiraLinha(QStringLiteral("mercadorias"), QStringLiteral("cod_red = :c"),
                                                           {{QStringLiteral("c"), codigo}}, QStringLiteral("Pro_Servico, Pro_Est"));
                servico = tipo.value(QStringLiteral("PRO_SERVICO")).toString() == QLatin1String("T");
                semEstoque = tipo.value(QStringLiteral("PRO_EST")).toString() == QLatin1String("F");
                m_produtosDoLote.clear(); // a kind changed: read again at the next moves
            }
            if (servico)
                api.UPDATEFILE(QStringLiteral("Mercadorias"), QStringLiteral("Qtd_est=0, qtd_est_2=0"),
                               QStringLiteral("Pro_Servico = 'T' and Cod_Red = :cod"), onde);
            if (semEstoque)
                api.UPDATEFILE(QStringLiteral("Mercadorias"), QStringLiteral("Qtd_est=0, qtd_est_2=0"),
                               QStringLiteral("Pro_Est = 'F' and Cod_Red = :cod"), onde);
            if (!empresaMovida.isEmpty()) vk::fila::movimentaEstoqueEmpresa(api, codigo, empresaMovida, liquido);
            if (m_logAtivo) {
                GravaLog_Geral(QStringLiteral("ME2") + cod(), clausula(), false);
                GravaLog_Geral(QStringLiteral("ME2") + cod(), QStringLiteral("Estoque depois = ") + estoqueAtual(), false);
            }
            if (ponto) ponto->mantem();
            feito = true;
        } catch (const vk::db::DbError& e) {
            if (!e.isLockConflict()) break;
            // Another workstation holds the row until its commit, a matter of milliseconds.
            if (tentativa < kTentativasEstoque) QThread::msleep(QRandomGenerator::global()->bounded(5, 25) * tentativa);
        }
    }
    if (!feito) {
        GravaLog_Geral(QStringLiteral("E_GV") + cod(), clausula(), false);
        enfileiraEstoque(codigo, clausula(), empresaMovida);
    }
}

void TfrmFuncoesAplicativo::Ajusta_Mercadoria_Est_Empresa(const QString& codigo, const QString& empresa, const vk::Decimal& quantidade)
{
    vk::fila::movimentaEstoqueEmpresa(aplicativo(), codigo.toInt(), empresa, quantidade);
}

void TfrmFuncoesAplicativo::Ajusta_Mercadoria_Est_Grade(const QString& codigo, const QString& nomeGrade, const vk::Decimal& quantidade,
                                                        int idGrade)
{
    if (quantidade.isZero() || nomeGrade.isEmpty()) return;
    if (ajusteEstoque(QStringLiteral("chkGradePro")) != QLatin1String("SIM")) return;
    QVariantMap p{{QStringLiteral("mer"), QStringLiteral("0") + codigo}, {QStringLiteral("q"), quantidade}};
    QString onde;
    if (idGrade > 0) {
        onde = QStringLiteral("cod_mer = :mer and id_grade = :id");
        p.insert(QStringLiteral("id"), idGrade);
    } else {
        onde = QStringLiteral("cod_mer = :mer and Nome_Gra = :nome");
        p.insert(QStringLiteral("nome"), nomeGrade);
    }
    aplicativo().UPDATEFILE(QStringLiteral("GRADES_PRODUTOS_P"), QStringLiteral("qtd_gra = qtd_gra + ( :q )"), onde, p);
}

void TfrmFuncoesAplicativo::EstoqueProducao(int codigo, const QString& operador, const vk::Decimal& quantidade)
{
    if (!TextoParaBooleano(ajusteEstoque(QStringLiteral("chkBotaoFichaProduto")))
        || !TextoParaBooleano(ajusteEstoque(QStringLiteral("chkBaixaautProduto"))))
        return;
    QList<QPair<int, vk::Decimal>> componentes;
    vk::Decimal formula;
    const auto q = aplicativo().abreSelecao(QStringLiteral("PRODUTOCOMPOSTO"), QStringLiteral("COD_COMP = :c"), {{QStringLiteral("c"), codigo}});
    for (; !q->Eof(); q->Next()) {
        if (componentes.isEmpty()) formula = q->FieldByName(QStringLiteral("qtd_Formula")).AsDecimal();
        componentes.append({q->FieldByName(QStringLiteral("cod_Red")).AsInteger(), q->FieldByName(QStringLiteral("qtd_Comp")).AsDecimal()});
    }
    if (componentes.isEmpty()) return;
    // One unit of the formula, to eight decimals; no formula quantity produces nothing.
    const vk::Decimal fator = formula.isZero() ? vk::Decimal() : vk::Decimal(1).divide(formula, 8);
    // A sale first produces what it sells, so its own movement leaves the composite's stock
    // where it was, and takes the components out.
    LoadMercadoriaP(QString::number(codigo), operador == QLatin1String("+") ? QStringLiteral("-") : QStringLiteral("+"), quantidade);
    for (const auto& [componente, qtd] : componentes)
        LoadMercadoriaP(QString::number(componente), operador, (quantidade * qtd).multiply(fator, 3));
}

void TfrmFuncoesAplicativo::LoadMercadoriaP(const QString& codigo, const QString& operador, const vk::Decimal& quantidade)
{
    const int cod = codigo.toInt();
    Ajusta_Mercadoria(cod, {QStringLiteral("qtd_est"), quantidade.toShortString(), operador}, Load_Cod_Empresa());
    GravaLogEstoque(cod, QStringLiteral("Producao de Estoque Automatica"), 0, quantidade,
                    operador == QLatin1String("-") ? QStringLiteral("-") : QStringLiteral("+"), QDate::currentDate());
}

Veredicto TfrmFuncoesAplicativo::EstoqueM(const vk::Decimal& estoque, const vk::Decimal& minimo)
{
    if (m_estoqueMinimo && minimo > 0 && !(estoque > minimo)) return Veredicto::aviso(QString::fromUtf8(kMsgEstoqueMinimo));
    return Veredicto::segue();
}

Veredicto TfrmFuncoesAplicativo::Estoque_Negativo(const vk::Decimal& estoque, const vk::Decimal& quantidade)
{
    if (!m_estoqueNegativo) return Veredicto::segue();
    if (estoque < 0) return Veredicto::pergunta(QString::fromUtf8(kMsgEstoqueNegativo));
    if (ArredondaCasas(3, estoque - quantidade) < 0) return Veredicto::pergunta(QString::fromUtf8(kMsgEstoqueInsuficiente));
    return Veredicto::segue();
}

QString TfrmFuncoesAplicativo::load_CB_Grade(const QString& codigo, const QString& nomeGrade, const QString& idGrade,
                                             QString& codBarras)
{
    codBarras.clear();
    if (!m_gradePro) return codBarras;
    bool ok = false;
    const int id = (QStringLiteral("0") + idGrade.trimmed()).toInt(&ok);
    QVariantMap p{{QStringLiteral("mer"), QStringLiteral("0") + codigo}};
    QString onde;
    if (ok && id > 0) {
        onde = QStringLiteral("cod_mer = :mer and id_grade = :id");
        p.insert(QStringLiteral("id"), id);
    } else {
        onde = QStringLiteral("cod_mer = :mer and nome_gra = :nome");
        p.insert(QStringLiteral("nome"), nomeGrade);
    }
    const auto q = aplicativo().abreSelecao(QStringLiteral("GRADES_PRODUTOS_P"), onde, p, {}, QStringLiteral("cod_bar"));
    if (!q->Eof()) codBarras = q->FieldByName(QStringLiteral("cod_bar")).AsString();
    return codBarras;
}

void TfrmFuncoesAplicativo::Ajusta_Mercadoria_cBenef(TdtmNFE& nfe, const QString& codigo, const QString& cst, const QString& cBenef)
{
    if (cBenef.isEmpty() || !m_ctx.gerencia) return;
    const vk::db::MemTable& empresa = m_ctx.gerencia->tblEmpresa;
    const QString cnpj = empresa.Active() ? empresa.FieldByName(QStringLiteral("CNPJ")).AsString() : QString();
    const QString uf = empresa.Active() ? empresa.FieldByName(QStringLiteral("UF")).AsString() : QString();
    if (nfe.RegimeTributacao(cnpj) != 3) return;
    if (cst.size() != 3 || uf.isEmpty() || !ContemTexto(uf, cBenef)) return;
    bool ok = false;
    const int situacao = cst.mid(1, 2).toInt(&ok);
    if (!ok || situacao <= 0) return;
    const QVariantMap p{{QStringLiteral("mer"), QStringLiteral("0") + codigo}, {QStringLiteral("cst"), situacao}};
    const QString onde = QStringLiteral("Cod_mer = :mer and cod_cst = :cst");
    TdtmAplicativo& api = aplicativo();
    if (api.primeiraLinha(QStringLiteral("MERCADORIA_X_CBENEF"), onde, p, QStringLiteral("cod_cst")).isEmpty()) {
        api.INSERTFILE(QStringLiteral("MERCADORIA_X_CBENEF"), {
            QStringLiteral("Cod_mer"), QStringLiteral("0") + codigo,
            QStringLiteral("cod_cst"), QString::number(situacao),
            QStringLiteral("cBenef_nfe"), cBenef,
            QStringLiteral("cBenef_nfce"), cBenef,
        });
    } else {
        QVariantMap u = p;
        u.insert(QStringLiteral("cb"), cBenef);
        api.UPDATEFILE(QStringLiteral("MERCADORIA_X_CBENEF"), QStringLiteral("cBenef_nfe = :cb"), onde, u);
    }
}

QString TfrmFuncoesAplicativo::Busca_cBenef_Mercadorias(const QString& codigo, const QString& cst, const QString& documento,
                                                        const QString& validade, QString& cBenef)
{
    cBenef.clear();
    try {
        cBenef = vk::core::cBenefDoProduto(aplicativo(), codigo, cst, documento, validade);
    } catch (const std::exception&) {
        cBenef.clear();
    }
    return cBenef;
}
