/*
 * Builds and takes apart the texts that searches exchange with their callers: return values for
 * lists of choices, SQL conditions made from such lists, and dotted account codes. It also maps a
 * search kind to its form key, caption and flags through a fixed table. The functions keep no
 * state beyond that constant table, so they can be called in any order.
 */
#include "BuscaTipos.h"

#include <QHash>

namespace vk::busca {

QString retornoGrupo(const QStringList& valores)
{
    return valores.isEmpty() ? QStringLiteral("0") : valores.join(QLatin1Char(';'));
}

QString retornoImpressao(const QString& valor) { return QStringLiteral("print^") + valor; }

QString retornoTabelasPreco(const QList<QPair<QString, bool>>& linhas)
{
    QStringList marcados;
    for (const auto& l : linhas)
        if (l.second) marcados << l.first;
    // Comparing the counts is enough to detect "all checked", since marcados takes one entry per
    // checked row. With two rows and one checked, 1 differs from 2 and the single code is
    // returned.
    if (marcados.size() == linhas.size()) return QStringLiteral("99");
    return marcados.join(QLatin1Char(';'));
}

QString retornoContasMulti(const QStringList& codigos)
{
    QString r;
    // Each item carries its own separators: "5" and "8" give ",5;,8;".
    for (const QString& c : codigos) r += QLatin1Char(',') + c + QLatin1Char(';');
    return r;
}

QString retornoEntregas(const QList<int>& numeros)
{
    if (numeros.isEmpty()) return QStringLiteral("0");
    QString r;
    for (int n : numeros) r += QString::number(n) + QLatin1Char(';');
    return r;
}

QStringList condicoesMulti(const QString& retorno, const QStringList& colunas)
{
    // Columns past the third are ignored, and the result has one condition per column used.
    const int n = std::min<int>(int(colunas.size()), 3);
    QStringList cond(n);
    for (const QString& item : retorno.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const QString codigo = item.trimmed();
        codigo.toLongLong(&ok);
        if (!ok) continue; // only integer codes reach the condition
        // The "0" in front also keeps a signed code a valid number expression: -5 becomes "=0-5".
        for (int k = 0; k < n; ++k)
            cond[k] += QStringLiteral(" ( ") + colunas[k] + QStringLiteral("=0") + codigo + QStringLiteral(")   or ");
    }
    for (QString& c : cond) {
        // Drops the last "or" with its blank and two of the three blanks before it. Codes 12 and 7
        // on column A end as "( ( A=012)   or  ( A=07) )". The count of 5 depends on the exact
        // spacing of the literal above.
        c.chop(5);
        c = QLatin1Char('(') + c + QLatin1Char(')');
    }
    return cond;
}

QString aplicaSubstituicoes(QString sql, const QList<QPair<QString, QString>>& pares)
{
    // Pairs apply in list order on the same text, so a later placeholder is also replaced inside
    // what an earlier pair inserted.
    for (const auto& p : pares)
        if (!p.first.isEmpty() && !p.second.isEmpty()) sql.replace(p.first, p.second, Qt::CaseInsensitive);
    return sql;
}

QString sqlNormalizado(QString sql)
{
    // The result is for comparing only: "1,5" and "1.5" become equal, and string literals lose
    // their quotes.
    sql.replace(QLatin1Char(','), QLatin1Char('.'));
    sql.replace(QLatin1Char('\''), QLatin1Char(' '));
    sql.replace(QLatin1Char('"'), QLatin1Char(' '));
    return sql;
}

QString normalizaTipo(const QString& tipo) { return tipo.trimmed().toUpper(); }

// Fills the option from the table row of the kind. For an unknown kind it returns false and leaves
// the caller's struct untouched.
bool opcaoDoTipo(const QString& tipo, OpcaoBusca& o, bool ordemMecanica)
{
    struct Linha {
        const char* chave;
        const char* descricao;
        bool itens, grupo, filtro;
    };
    // The three flags are items, grouping and initial filter, in that order. Grouping must be read
    // from its flag and not from the "_MULTI" ending: PACOTE_VENDA groups without it. Keys must be
    // upper case, because the lookup uses normalizaTipo.
    static const QHash<QString, Linha> tabela = {
        {"DEPARTAMENTO", {"frmBuscaDepartamentos", "departamentos", false, false, false}},
        {"DEPARTAMENTO_MULTI", {"frmBuscaDepartamentos", "departamentos", false, true, false}},
        {"FORNECEDOR", {"frmBuscaFornecedor", "fornecedor", false, false, false}},
        {"FORNECEDOR_MULTI", {"frmBuscaFornecedor", "fornecedor", false, true, false}},
        {"PRODUTO", {"frmBuscaProduto_pdr", "produto", false, false, true}},
        {"TRANSPORTADOR", {"frmBuscaTransportador", "transportador", false, false, false}},
        {"NATUREZA", {"frmBuscaNatureza", "natureza de CFOP", false, false, false}},
        {"VENDEDOR", {"frmBuscaVendedor", "vendedor", false, false, false}},
        {"DIVERSOS", {"frmBuscaDiversos", "diversos", false, false, false}},
        {"RECEITA_AGRO_MERCADORIA", {"frmBuscaReceitaAgronomica", "Receita agronômica de mercadoria", false, false, false}},
        {"CLIENTE", {"frmBuscaCliente", "cliente", false, false, true}},
        {"CREDITO_CLIENTE", {"frmBuscaCreditos", "crédito de clientes", false, false, true}},
        {"VEICULO_CLIENTE", {"frmBuscaVeiculoCliente", "veículo de clientes", false, false, true}},
        {"HISTORICO", {"frmBuscaHistorico", "historicos de notas", false, false, false}},
        {"COMPRAS", {"frmBuscaCompras", "Nota fiscal de compras", true, false, false}},
        {"CLUBE_SCANTECH", {"frmBuscaScantech", "Clube de promoções Scantech", true, false, false}},
        {"PACOTE_VENDA", {"frmBuscaPacote", "Pedido de venda", true, true, false}},
        {"CUPOM_FISCAL", {"frmBuscaCupom", "Cupom de Venda/NFCE", true, false, false}},
        {"CUPOM_FISCAL_MULTI", {"frmBuscaCupom", "Cupom de Venda/NFCE", true, true, false}},
        {"ORDEM_SERVICO", {"", "Ordem de serviço", true, false, false}},
        {"ORDEM_SERVICO_MULTI", {"", "Ordem de serviço", true, true, false}},
        {"CTE", {"frmBuscaCTE", "Consulta de CTE", true, false, false}},
        {"NOTASVENDA", {"frmBuscaNotas", "Consulta de Nota fiscal", true, false, false}},
    };
    const auto it = tabela.constFind(normalizaTipo(tipo));
    if (it == tabela.constEnd()) return false;
    o.nomeDaOpcao = QString::fromUtf8(it->chave);
    // Service orders leave the form key blank in the table because it depends on ordemMecanica.
    if (o.nomeDaOpcao.isEmpty())
        o.nomeDaOpcao = ordemMecanica ? QStringLiteral("frmBuscaOrdemMec") : QStringLiteral("frmBuscaOrdemAss");
    o.descricao = QString::fromUtf8(it->descricao);
    o.comItens = it->itens;
    o.agrupar = it->grupo;
    o.filtroInicial = it->filtro;
    return true;
}

QString codigoPlano(const QList<int>& codigos, int nivel)
{
    QStringList partes;
    // The level is clamped to 1 through 6, and value(k) gives 0 for a level the list lacks. Codes
    // {1, 4} at level 3 give "01.004.000", and a code of 1234 on a lower level keeps "234".
    for (int k = 0; k < std::clamp(nivel, 1, 6); ++k) {
        const int largura = k == 0 ? 2 : 3;
        partes << QString::number(codigos.value(k)).rightJustified(largura, QLatin1Char('0')).right(largura);
    }
    return partes.join(QLatin1Char('.'));
}

} // namespace vk::busca
