/*
 * Changes product stock, either at once or through the queue LOG_AT_ESTOQUE, where a change waits
 * as the text of a SET clause. enfileira stores the clause with its quotes swapped;
 * Ajusta_Mercadoria_do_Log_ reads the waiting rows and has interpretaClausula turn each text back
 * into assignments. aplica then builds a statement of its own with the values as parameters, so
 * the queued text is never run as it stands. Each row is worked under its own savepoint, so one
 * that fails does not undo the others. Status 0 is waiting, 1 and above is applied and ageing, -1
 * is refused.
 */
#include "FilaEstoque.h"

#include "NomesNumerados.h"
#include "RecordApi.h"
#include "dtmAplicativo.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Query.h>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace vk::fila {

namespace {

// Compared with a part stripped of spaces and upper-cased, so it must be kept in that form.
const QString kSaldoCaixa = QStringLiteral("VLR_FEC=VLR_ABE+VLR_ENT-VLR_SAI");

// Splits at commas outside quoted texts.
QStringList partes(const QString& texto)
{
    QStringList out;
    QString atual;
    bool aspas = false;
    for (QChar c : texto) {
        // A doubled quote inside a text flips the flag twice and leaves it as it was. So
        // A='x,y',B=B+1 gives two parts, A='x,y' and B=B+1.
        if (c == QLatin1Char('\'')) aspas = !aspas;
        if (c == QLatin1Char(',') && !aspas) {
            out << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    out << atual;
    return out;
}

} // namespace

QString textoDaClausula(const QList<Atribuicao>& atribuicoes, bool parenteses)
{
    QStringList out;
    for (const Atribuicao& a : atribuicoes) {
        switch (a.tipo) {
        case Atribuicao::Tipo::Soma:
        case Atribuicao::Tipo::Subtrai: {
            const QString sinal = a.tipo == Atribuicao::Tipo::Soma ? QStringLiteral("+") : QStringLiteral("-");
            // The parentheses keep a negative value apart from the sign, as in
            // QTD_EST=QTD_EST-(-5). interpretaClausula reads both forms.
            out << a.coluna + QLatin1Char('=') + a.coluna + sinal
                       + (parenteses ? QLatin1Char('(') + a.valor + QLatin1Char(')') : a.valor);
            break;
        }
        case Atribuicao::Tipo::Valor:
            // Quotes within the value are doubled, and interpretaClausula halves them again.
            out << a.coluna + QLatin1Char('=') + QLatin1Char('\'') + QString(a.valor).replace(QStringLiteral("'"), QStringLiteral("''"))
                       + QLatin1Char('\'');
            break;
        case Atribuicao::Tipo::SaldoCaixa:
            out << QStringLiteral(" Vlr_Fec = Vlr_abe + Vlr_Ent - Vlr_Sai");
            break;
        }
    }
    return out.join(QLatin1Char(','));
}

// Accepts three shapes: a column moved by a number, a column set to a quoted text, and the cash
// balance. One part that fits none of them refuses the whole clause, so it is never applied in
// part.
std::optional<QList<Atribuicao>> interpretaClausula(const QString& clausula, const QSet<QString>& colunas)
{
    static const QRegularExpression relativa(
        QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9_]*)\\s*=\\s*([A-Za-z][A-Za-z0-9_]*)\\s*([+-])\\s*(\\()?\\s*([+-]?\\d+(?:\\.\\d+)?)\\s*(\\))?\\s*$"));
    static const QRegularExpression valor(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9_]*)\\s*=\\s*'((?:[^']|'')*)'\\s*$"));
    // Refused here because an empty list of assignments would leave an UPDATE with nothing to set.
    if (clausula.trimmed().isEmpty()) return std::nullopt;
    QList<Atribuicao> out;
    // Decimals need a point: QTD_EST=QTD_EST+2,5 is split at the comma, and the lone "5" refuses
    // the clause.
    for (const QString& parte : partes(clausula)) {
        QString compacta = parte;
        compacta.remove(QRegularExpression(QStringLiteral("\\s")));
        if (compacta.toUpper() == kSaldoCaixa) {
            if (!colunas.contains(QStringLiteral("VLR_FEC"))) return std::nullopt;
            out.append({QStringLiteral("Vlr_Fec"), Atribuicao::Tipo::SaldoCaixa, {}});
            continue;
        }
        if (auto m = relativa.match(parte); m.hasMatch()) {
            const QString col = m.captured(1);
            // Both sides must name the same column; a value copied from another column is not a
            // move.
            if (col.compare(m.captured(2), Qt::CaseInsensitive) != 0) return std::nullopt;
            if (m.captured(4).isEmpty() != m.captured(6).isEmpty()) return std::nullopt; // unbalanced
            if (!colunas.contains(col.toUpper())) return std::nullopt;
            // A sign inside the parentheses stays with the value: "+(-3)" becomes Soma with "-3".
            out.append({col, m.captured(3) == QLatin1String("+") ? Atribuicao::Tipo::Soma : Atribuicao::Tipo::Subtrai,
                        m.captured(5)});
            continue;
        }
        if (auto m = valor.match(parte); m.hasMatch()) {
            if (!colunas.contains(m.captured(1).toUpper())) return std::nullopt;
            out.append({m.captured(1), Atribuicao::Tipo::Valor, m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"))});
            continue;
        }
        return std::nullopt;
    }
    return out;
}

QSet<QString> colunasDaTabela(vk::db::Database& db, const QString& tabela)
{
    static QHash<QString, QSet<QString>> cache;
    // The database is part of the key, so tables of the same name in two databases stay apart. An
    // entry lasts for the whole run: a column added meanwhile is not seen until the program starts
    // again.
    const QString chave = db.params().database + QLatin1Char('|') + tabela.toUpper();
    auto it = cache.find(chave);
    if (it != cache.end()) return *it;
    vk::db::Query q(db);
    q.setSql(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t"));
    q.setParam(QStringLiteral("t"), tabela.toUpper());
    QSet<QString> cols;
    for (q.Open(); !q.Eof(); q.Next()) cols.insert(q.Fields(0).AsString().trimmed().toUpper());
    q.Close();
    // An empty answer is not kept, so the next call asks the database again.
    if (!cols.isEmpty()) cache.insert(chave, cols);
    return cols;
}

namespace {

// The parameter names fila0, fila1... of the assignments' values.
const NomesNumerados nomeFila("fila", 64);

// The SET text of a list of assignments: the same columns and kinds give the same text, so the
// last few are kept (per thread) and a run of stock moves builds it once.
QString textoDoSet(const QList<Atribuicao>& atribuicoes)
{
    struct Texto {
        std::vector<std::pair<QString, Atribuicao::Tipo>> forma;
        QString set;
    };
    constexpr size_t kTextos = 8;
    static thread_local std::vector<Texto> textos; // most recent first
    // Only columns, kinds and their order count; the values are bound as parameters and do not
    // change the text. Column names are compared with their case.
    const auto mesmo = [&](const Texto& t) {
        if (t.forma.size() != size_t(atribuicoes.size())) return false;
        for (qsizetype i = 0; i < atribuicoes.size(); ++i)
            if (t.forma[size_t(i)].second != atribuicoes[i].tipo || t.forma[size_t(i)].first != atribuicoes[i].coluna) return false;
        return true;
    };
    if (auto achado = std::find_if(textos.begin(), textos.end(), mesmo); achado != textos.end()) {
        // Moves the entry found to the front and the ones before it back by one: A, B, C with C
        // found becomes C, A, B.
        std::rotate(textos.begin(), achado, achado + 1);
        return textos.front().set;
    }
    QStringList sets;
    QHash<QString, QString> novos; // column -> its new value in this statement
    Texto t;
    for (const Atribuicao& a : atribuicoes) {
        const QString col = RecordApi::checkName(a.coluna);
        // Each assignment adds exactly one entry to `sets`, so this number is its index in the
        // list. aplica names the values by that index; the balance uses up a number although it
        // has no parameter.
        const QString& p = nomeFila(sets.size());
        t.forma.emplace_back(a.coluna, a.tipo);
        switch (a.tipo) {
        case Atribuicao::Tipo::Soma:
        case Atribuicao::Tipo::Subtrai: {
            // A column never set (NULL) counts as 0: the move is kept, not swallowed by the NULL.
            const QString expr = QStringLiteral("COALESCE(") + col + QStringLiteral(", 0)") +
                                 (a.tipo == Atribuicao::Tipo::Soma ? QStringLiteral("+:") : QStringLiteral("-:")) + p;
            sets << col + QLatin1Char('=') + expr;
            // Kept in parentheses so that the balance can subtract it whole.
            novos.insert(col.toUpper(), QLatin1Char('(') + expr + QLatin1Char(')'));
            break;
        }
        case Atribuicao::Tipo::Valor:
            sets << col + QStringLiteral("=:") + p;
            break;
        case Atribuicao::Tipo::SaldoCaixa: {
            // The right-hand side of an UPDATE reads the row as it was: the balance is made
            // from the totals as this same statement leaves them.
            auto termo = [&novos](const char* c) { return novos.value(QLatin1String(c), QLatin1String(c)); };
            sets << QStringLiteral("Vlr_Fec = ") + termo("VLR_ABE") + QStringLiteral(" + ") + termo("VLR_ENT") + QStringLiteral(" - ")
                        + termo("VLR_SAI");
            break;
        }
        }
    }
    t.set = sets.join(QLatin1Char(','));
    // The entry unused for longest goes out before the ninth comes in.
    if (textos.size() >= kTextos) textos.pop_back();
    textos.insert(textos.begin(), std::move(t));
    return textos.front().set;
}

} // namespace

// `params` holds the values of `where`; the names fila0, fila1 and so on are taken by the
// assignments and must not appear there.
void aplica(RecordApi& api, const QString& tabela, const QList<Atribuicao>& atribuicoes, const QString& where,
            QVariantMap params)
{
    // The values, named as the SET text numbers its assignments (the balance takes no value).
    for (qsizetype i = 0; i < atribuicoes.size(); ++i) {
        const Atribuicao& a = atribuicoes[i];
        if (a.tipo == Atribuicao::Tipo::Soma || a.tipo == Atribuicao::Tipo::Subtrai)
            // Exact: the number as the clause writes it (a text that is none counts as 0).
            params.insert(nomeFila(i), vk::Decimal::fromString(a.valor).value_or(vk::Decimal()));
        else if (a.tipo == Atribuicao::Tipo::Valor)
            params.insert(nomeFila(i), a.valor);
    }
    api.UPDATEFILE(tabela, textoDoSet(atribuicoes), where, params);
}

PontoDeRetorno::PontoDeRetorno(vk::db::Database& db, const QString& nome) : m_db(db), m_nome(RecordApi::checkName(nome))
{
    vk::db::Query q(m_db);
    q.setSql(QStringLiteral("SAVEPOINT ") + m_nome);
    q.ExecSQL();
}

PontoDeRetorno::~PontoDeRetorno()
{
    // Without mantem, leaving the scope by any way, an early `continue` or an exception, undoes
    // what was done since the savepoint.
    if (m_mantido) return;
    // An error is swallowed because a destructor that throws while another exception is on its way
    // ends the program.
    try {
        vk::db::Query q(m_db);
        q.setSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_nome);
        q.ExecSQL();
    } catch (const std::exception&) {
    }
}

void PontoDeRetorno::mantem()
{
    vk::db::Query q(m_db);
    q.setSql(QStringLiteral("RELEASE SAVEPOINT ") + m_nome + QStringLiteral(" ONLY"));
    q.ExecSQL();
    // Set only after the release worked; if it throws, the destructor still rolls back.
    m_mantido = true;
}

void movimentaEstoqueEmpresa(RecordApi& api, int codigo, const QString& empresa, const vk::Decimal& quantidade)
{
    const QString mer = QStringLiteral("0") + QString::number(codigo);
    const QVariantMap p{{QStringLiteral("mer"), mer}, {QStringLiteral("emp"), QStringLiteral("0") + empresa}};
    // An unknown product, or one not marked 'F' in pro_Servico, has no stock per company and is
    // left alone.
    if (api.primeiraLinha(QStringLiteral("Mercadorias"), QStringLiteral("cod_red = :mer and pro_Servico = 'F'"), {{QStringLiteral("mer"), mer}},
                          QStringLiteral("cod_red"))
            .isEmpty())
        return;
    if (api.primeiraLinha(QStringLiteral("Estoque_Empresa"), QStringLiteral("cod_mer = :mer and cod_emp = :emp"), p, QStringLiteral("cod_mer"))
            .isEmpty()) {
        // The first move of a product in a company creates its row with the quantity as the stock,
        // so a move of -3 starts it at -3.
        api.INSERTFILE(QStringLiteral("Estoque_Empresa"), {
            QStringLiteral("cod_mer"), mer,
            QStringLiteral("cod_emp"), QStringLiteral("0") + empresa,
            QStringLiteral("qtd_est"), quantidade.toShortString(),
        });
    } else {
        QVariantMap u = p;
        u.insert(QStringLiteral("q"), quantidade);
        api.UPDATEFILE(QStringLiteral("Estoque_Empresa"), QStringLiteral("qtd_est = COALESCE(qtd_est, 0) + (:q)"),
                       QStringLiteral("cod_mer = :mer and cod_emp = :emp"), u);
    }
}

void enfileira(RecordApi& api, int codigo, const QString& clausula, const QString& empresa)
{
    const QString texto = paraFila(clausula);
    // `comando` holds only the first 500 characters; the pass over the queue reads the full text
    // in `comandoMemo`.
    QStringList pares{
        QStringLiteral("cod_mer"), QString::number(codigo),
        QStringLiteral("timer"), QString::number(SegundosDoDia()),
        QStringLiteral("comandoMemo"), texto,
        QStringLiteral("comando"), texto.left(500),
        QStringLiteral("Status"), QStringLiteral("0"),
    };
    if (!empresa.isEmpty()) pares << QStringLiteral("condicao") << QStringLiteral("EMP=") + empresa;
    api.INSERTFILE_LOG(QStringLiteral("Log_at_Estoque"), pares);
}

// daFila turns each double quote into an apostrophe, so the clause must have no double quotes of
// its own.
QString paraFila(const QString& clausula)
{
    return QString(clausula).replace(QLatin1Char('\''), QLatin1Char('"'));
}

QString daFila(const QString& texto)
{
    return QString(texto).replace(QLatin1Char('"'), QLatin1Char('\''));
}

int Ajusta_Mercadoria_do_Log_(TdtmAplicativo& api)
{
    struct Linha {
        QVariant chave;
        int codMer;
        QString comando;
        QString condicao;
    };
    // The rows are copied out and the query is let go at the end of the block, before the loop
    // starts changing the same table.
    QList<Linha> linhas;
    {
        const auto q = api.abreSelecao(QStringLiteral("LOG_AT_ESTOQUE"), QStringLiteral("Cod_Mer > 0 and Status = 0"), {}, {},
                                       QStringLiteral("RDB$DB_KEY AS CHAVE, COD_MER, COMANDOMEMO, CONDICAO"));
        for (; !q->Eof(); q->Next())
            linhas.append({q->FieldByName(QStringLiteral("CHAVE")).value(), q->FieldByName(QStringLiteral("COD_MER")).AsInteger(),
                           daFila(q->FieldByName(QStringLiteral("COMANDOMEMO")).AsString()),
                           q->FieldByName(QStringLiteral("CONDICAO")).AsString().trimmed()});
    }
    if (linhas.isEmpty()) return 0;
    const QSet<QString> colunas = colunasDaTabela(api.mainDb, QStringLiteral("MERCADORIAS"));
    // Each queued row is addressed by its row key, so two rows of one product queued in the
    // same second stay apart.
    const QString estaLinha = QStringLiteral("RDB$DB_KEY = :chave");
    vk::db::Query reivindica(api.mainDb);
    int aplicadas = 0;
    bool tentou = false;
    for (const Linha& l : linhas) {
        const QVariantMap chave{{QStringLiteral("chave"), l.chave}};
        try {
            if (l.comando.isEmpty()) {
                // A row without a clause is removed and does not count as an attempt, so it alone
                // does not set off the ageing below.
                api.DeleteRegistro(QStringLiteral("LOG_AT_ESTOQUE"), estaLinha, chave);
                continue;
            }
            tentou = true;
            const auto atribuicoes = interpretaClausula(l.comando, colunas);
            if (!atribuicoes) { // not a clause of the program: never run it
                // At -1 the row is outside both the selection of waiting rows and the ageing, so
                // it stays in the table.
                api.UPDATEFILE(QStringLiteral("LOG_AT_ESTOQUE"), QStringLiteral("Status = -1"), estaLinha + QStringLiteral(" and Status = 0"),
                               chave);
                continue;
            }
            // Made before the claim, so that a row given up later also gets its Status 0 back and
            // waits for another pass.
            PontoDeRetorno ponto(api.mainDb, QStringLiteral("FILA_ESTOQUE"));
            // The claim: a row another workstation applied (or is applying) is left to it.
            reivindica.setSql(QStringLiteral("UPDATE LOG_AT_ESTOQUE SET STATUS = 1 WHERE RDB$DB_KEY = :chave AND COD_MER = :cod AND STATUS = 0"));
            reivindica.setParam(QStringLiteral("chave"), l.chave);
            reivindica.setParam(QStringLiteral("cod"), l.codMer);
            reivindica.ExecSQL();
            if (reivindica.RowsAffected() != 1) continue;
            // If the product's row cannot be held, the savepoint is rolled back and the claim goes
            // with it.
            if (!api.blockRecnoMercadoria(l.codMer)) continue;
            aplica(api, QStringLiteral("Mercadorias"), *atribuicoes, QStringLiteral("Cod_Red = :cod"),
                   {{QStringLiteral("cod"), l.codMer}});
            if (l.condicao.startsWith(QLatin1String("EMP="), Qt::CaseInsensitive)) {
                // Net move of the stock column, repeated on the company's row: QTD_EST=QTD_EST-(2)
                // with "EMP=3" gives -2, and company 3 goes from 10 to 8. A column set to a fixed
                // value adds nothing here.
                vk::Decimal liquido;
                for (const Atribuicao& a : *atribuicoes) {
                    if (a.coluna.compare(QLatin1String("QTD_EST"), Qt::CaseInsensitive) != 0) continue;
                    const vk::Decimal q = vk::Decimal::fromString(a.valor).value_or(vk::Decimal());
                    if (a.tipo == Atribuicao::Tipo::Soma) liquido += q;
                    else if (a.tipo == Atribuicao::Tipo::Subtrai) liquido -= q;
                }
                if (!liquido.isZero()) movimentaEstoqueEmpresa(api, l.codMer, l.condicao.mid(4), liquido);
            }
            // Last step, so the claim, the product and the company's stock are kept together or
            // not at all.
            ponto.mantem();
            ++aplicadas;
        } catch (const std::exception&) {
            // the row stays pending for the next pass, nothing of it applied
        }
    }
    if (tentou) {
        try {
            // Applied rows grow older by one in each pass that tried a clause. A row applied now
            // ends this pass at 2 and reaches 41 in its fortieth, where it is deleted. A failure
            // here is ignored and does not change the count returned.
            api.UPDATEFILE(QStringLiteral("LOG_AT_ESTOQUE"), QStringLiteral("Status = Status + 1"), QStringLiteral("Status > 0"));
            api.DeleteRegistro(QStringLiteral("LOG_AT_ESTOQUE"), QStringLiteral(" Status > 40"));
        } catch (const std::exception&) {
        }
    }
    return aplicadas;
}

} // namespace vk::fila
