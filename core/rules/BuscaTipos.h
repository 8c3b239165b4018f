#pragma once
// Result forms of the standard searches. Callers all over the system parse these texts,
// so each form is fixed: "0" + code for a one-column key, every value followed by "^" for a
// composite key, ";" between the items of a list, "0" when nothing was chosen.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vk::busca {

// Link value of one result row. `campoLigacao` is the option's "^"-separated list of column
// titles; `valor` gives the text of a column by title.
template <typename Valor>
QString valorLigacao(const QString& campoLigacao, Valor valor)
{
    if (!campoLigacao.contains(QLatin1Char('^'))) return QStringLiteral("0") + valor(campoLigacao);
    QString r;
    for (const QString& campo : campoLigacao.split(QLatin1Char('^'), Qt::SkipEmptyParts))
        r += valor(campo) + QLatin1Char('^');
    return r;
}

// The grouping confirm: the link values of the marked rows joined by ";", "0" for none.
QString retornoGrupo(const QStringList& valores);

// The print close: "print^" before the link value.
QString retornoImpressao(const QString& valor);

// Price tables chosen in the check list: "99" when every row is checked (also for an empty
// list), the checked codes joined by ";" otherwise, empty when none is checked.
QString retornoTabelasPreco(const QList<QPair<QString, bool>>& linhas);

// Accounts picked several at once: "," + code + ";" for each.
QString retornoContasMulti(const QStringList& codigos);

// Deliveries picked for an invoice: each number followed by ";", "0" for none.
QString retornoEntregas(const QList<int>& numeros);

// Multi-selection conditions: for each column (at most three) one condition
// "( ( col=0<code>)   or  ( col=0<code>) )" over the codes of `retorno` split at ";".
// Codes are integers; a code that is not one is left out, so the condition stays an
// integer comparison whatever the text held.
QStringList condicoesMulti(const QString& retorno, const QStringList& colunas);

// The option's SQL with each (placeholder, replacement) pair applied case-insensitively,
// pairs with an empty side skipped.
QString aplicaSubstituicoes(QString sql, const QList<QPair<QString, QString>>& pares);

// The SQL text kept to detect a changed option: "," into ".", quotes into blanks.
QString sqlNormalizado(QString sql);

// The kind name as callers may write it ("Cliente", "cliente") in its one spelling.
QString normalizaTipo(const QString& tipo);

// Form key and caption word of a kind of the standard dialog; false for a kind that has no
// window of its own (unknown kinds, POSITIVACAOCLIENTE, the list and account kinds).
struct OpcaoBusca {
    QString nomeDaOpcao;
    QString descricao;
    bool comItens = false;
    bool agrupar = false;
    bool filtroInicial = false;
};
bool opcaoDoTipo(const QString& tipo, OpcaoBusca& opcao, bool ordemMecanica = false);

// The dotted code of a chart-of-accounts account down to `nivel`: the level-1 code in 2 digits,
// every further level in 3 (zero-filled, keeping the rightmost digits). With nivel 6 it is the
// plan code callers store ("01.004.000.000.000.000").
QString codigoPlano(const QList<int>& codigos, int nivel);

} // namespace vk::busca
