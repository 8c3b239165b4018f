// The audit trail of the business library: LOG_GERAL (events, the record API's statements),
// LOGESTOQUE (stock movements) and LOGPRECOS (price changes).
#include "frmFuncoesAplicativo.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>

#include <QRegularExpression>
#include <QTime>

namespace {

// Builds and writes the rows of three log tables. The two general-log writers mask secrets in the
// text, take a number from one shared counter and raise m_logPendente once their insert has gone
// through. A call to GravaLog_Geral with COMMIT as both operation and text lowers that flag and
// commits, or does nothing when no row is pending. The stock and price writers depend on neither
// the log switch nor the flag: they insert at each call and leave the commit to the caller.
QString hoje() { return FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), QDate::currentDate()); }
// "HH:mm:ss", written digit by digit: it goes into every trace row.
QString agora(const QTime& t = HoraAtual())
{
    // Each part gives a tens digit and a units digit, so 9:05:07 becomes "09:05:07", eight
    // characters with the two colons.
    const int partes[] = {t.hour(), t.minute(), t.second()};
    QString r;
    r.reserve(8);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) r += QLatin1Char(':');
        r += QLatin1Char(char('0' + partes[i] / 10));
        r += QLatin1Char(char('0' + partes[i] % 10));
    }
    return r;
}

// The pattern is not anchored, so a name counts as secret when one of the words occurs anywhere in
// it, in upper or lower case. The expression is built once and shared by later calls.
const QRegularExpression& nomeSecreto()
{
    static const QRegularExpression re(QStringLiteral("SENHA|PASSWORD|PASSWD|TOKEN|SECRET"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The mask has a fixed length, so it does not tell how long the hidden value was.
const QString kMascara = QStringLiteral("****");

} // namespace

// Works in two passes: first the NAME = 'value' pairs found anywhere in the text, then the insert
// layout, where names and values stand in separate lists. Text that fits neither form comes back
// unchanged.
QString TfrmFuncoesAplicativo::mascaraSegredos(const QString& texto)
{
    QString out = texto;
    // Assignments written as text: NAME = 'value'.
    static const QRegularExpression atrib(QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*'((?:[^']|'')*)'"));
    // The result is put together from the gaps between matches and the matches themselves, with
    // pos at the end of the last match. For example, NOME='x', senha = 'a''b' becomes NOME='x',
    // senha='****': the doubled quote belongs to the value, so the value is masked whole.
    QString acumulado;
    qsizetype pos = 0;
    for (auto it = atrib.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        acumulado += out.mid(pos, m.capturedStart() - pos);
        acumulado += nomeSecreto().match(m.captured(1)).hasMatch()
                         ? m.captured(1) + QStringLiteral("='") + kMascara + QLatin1Char('\'')
                         : m.captured(0);
        pos = m.capturedEnd();
    }
    out = acumulado + out.mid(pos);

    // The record API's insert: field list, " Values ", quoted value list (values hold no
    // commas or quotes after its cleaning). A settings row whose key names a secret, or a
    // column that does, has its value masked.
    const QStringList partes = out.split(QStringLiteral("\r\n Values \r\n"));
    if (partes.size() == 2) {
        const QStringList campos = partes[0].split(QLatin1Char(','));
        QStringList valores = partes[1].split(QLatin1Char(','));
        // Names and values are paired by position alone, which only makes sense when both lists
        // have the same length.
        if (campos.size() == valores.size()) {
            // The key is looked for in a loop of its own, because the column with the value may
            // come before CAMPO_REF in the list. With a CAMPO_REF of 'senhaEmail', the CAMPO_VALOR
            // of the same row is masked.
            bool chaveSecreta = false;
            for (int i = 0; i < campos.size(); ++i)
                if (campos[i].trimmed().compare(QLatin1String("CAMPO_REF"), Qt::CaseInsensitive) == 0
                    && nomeSecreto().match(valores[i]).hasMatch())
                    chaveSecreta = true;
            bool mudou = false;
            for (int i = 0; i < campos.size(); ++i) {
                const QString c = campos[i].trimmed().toUpper();
                const bool valorDeChave = chaveSecreta && (c == QLatin1String("CAMPO_VALOR") || c == QLatin1String("MEMO_CONTRATO"));
                if (valorDeChave || nomeSecreto().match(c).hasMatch()) {
                    valores[i] = QLatin1Char('\'') + kMascara + QLatin1Char('\'');
                    mudou = true;
                }
            }
            if (mudou) out = partes[0] + QStringLiteral("\r\n Values \r\n") + valores.join(QLatin1Char(','));
        }
    }
    return out;
}

// Runs up to 1000000 and then starts again at 1, so the number alone does not identify a row.
int TfrmFuncoesAplicativo::proximoIdTimer()
{
    ++m_idTimer;
    if (m_idTimer > 1000000) m_idTimer = 1;
    return m_idTimer;
}

void TfrmFuncoesAplicativo::GravaLog_Geral(const QString& operacao, const QString& texto, bool forca)
{
    // This test comes before the one on m_logAtivo, so rows written with forca while the log is
    // off are committed too.
    if (operacao == QLatin1String("COMMIT") && texto == QLatin1String("COMMIT")) {
        // Inside a caller's operation the log is part of it, and the caller's commit decides.
        if (!m_logPendente) return;
        // Lowered before the commit, so it stays down whatever the commit's outcome.
        m_logPendente = false;
        Operacao op(m_ctx);
        op.aplicativo();
        op.commit().exige();
        return;
    }
    if (!m_logAtivo && !forca) return;
    // Masking comes before the cut to 100 characters below. A cut made first could remove a
    // closing quote, and the pattern would then miss the value.
    const QString t = mascaraSegredos(texto);
    aplicativo().INSERTFILE(QStringLiteral("Log_Geral"), {
        QStringLiteral("data"), hoje(),
        QStringLiteral("Timer"), agora().left(10),
        QStringLiteral("id_timer"), QString::number(proximoIdTimer()),
        QStringLiteral("Operacao"), operacao.left(10),
        QStringLiteral("Usuario"), usuario().left(20),
        QStringLiteral("Terminal"), NomeDoComputador().left(20),
        QStringLiteral("memo_text"), t,
        QStringLiteral("Log"), t.left(100),
    });
    // Reached only when the insert did not throw, so a failed row leaves nothing to commit on its
    // account.
    m_logPendente = true;
}

// Runs its own statement on m_qryLog instead of calling INSERTFILE, and takes two texts: memo is
// stored whole, texto only by its first 100 characters. Both are masked.
void TfrmFuncoesAplicativo::GravaLog_Geral_DB(const QString& operacao, const QString& texto, const QString& memo, bool forca)
{
    if (!m_logAtivo && !forca) return;
    // The audit of the insert GravaLog_Geral itself makes would otherwise log itself.
    if (texto.contains(QLatin1String("Log_geral"), Qt::CaseInsensitive)) return;
    try {
        const QString t = mascaraSegredos(texto);
        vk::db::Query& q = *m_qryLog;
        q.setSql(QStringLiteral("Insert into Log_Geral( data,Timer,id_timer,Operacao,Usuario,Terminal,memo_text,Log ) "
                                "Values ( :d, :t, :i, :o, :u, :te, :m, :l )  "));
        q.setParam(QStringLiteral("d"), hoje());
        q.setParam(QStringLiteral("t"), agora().left(10));
        q.setParam(QStringLiteral("i"), proximoIdTimer());
        q.setParam(QStringLiteral("o"), operacao);
        q.setParam(QStringLiteral("u"), usuario().left(20));
        q.setParam(QStringLiteral("te"), NomeDoComputador().left(20));
        q.setParam(QStringLiteral("m"), mascaraSegredos(memo));
        q.setParam(QStringLiteral("l"), t.left(100));
        q.ExecSQL();
        m_logPendente = true;
    } catch (const std::exception&) {
        // an audit row never breaks the statement it follows
    }
}

// Follows one link only: if product 20 has cod_pro_cas 7, the result is 7, even if 7 points to
// another product. A product with no link, or a code not found, comes back as given.
int TfrmFuncoesAplicativo::codigoEstoqueCasado(int codigo)
{
    vk::db::Query q(aplicativo().mainDb, QStringLiteral("Select cod_pro_cas from mercadorias where cod_pro_cas > 0 and cod_red = :c"),
                    {{QStringLiteral("c"), codigo}});
    q.Open();
    return q.Eof() ? codigo : q.Fields(0).AsInteger();
}

// The row is filed under the product that holds the stock, not the one the caller named. The
// balance is read at the moment of the call, so LoadMercadoriaP calls this after its move.
void TfrmFuncoesAplicativo::GravaLogEstoque(int codigo, const QString& historico, qint64 nroDoc, const vk::Decimal& quantidade,
                                            const QString& operador, const QDate& data)
{
    // Inside a batch the link comes from the products already read, which saves a query for each
    // row.
    codigo = m_lote > 0 ? produtoEstoque(codigo).codigo : codigoEstoqueCasado(codigo);
    vk::Decimal estoque;
    // With the setting off, or the product not found, Qtd_Est_Pro is written as zero.
    if (m_verEstNoLog) {
        vk::db::Query q(aplicativo().mainDb, QStringLiteral("Select qtd_est from mercadorias where cod_red = :c"), {{QStringLiteral("c"), codigo}});
        q.Open();
        if (!q.Eof()) estoque = q.Fields(0).AsDecimal();
    }
    // One reading of the clock for both times of the row: they never fall in different seconds.
    const QTime hora = HoraAtual();
    // The date is the caller's, but the time is the current one, stored twice: 01:02:03 goes to
    // hora_alt as 3723 seconds since midnight and to hora_str as text. Commas in the history
    // become periods, since the record API's value list is separated by commas.
    aplicativo().INSERTFILE(QStringLiteral("LogEstoque"), {
        QStringLiteral("Data_alt"), FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), data),
        QStringLiteral("hora_alt"), QString::number(hora.msecsSinceStartOfDay() / 1000),
        QStringLiteral("usuario"), usuario().left(15),
        QStringLiteral("hora_str"), agora(hora),
        QStringLiteral("Nro_Doc"), QStringLiteral("0") + QString::number(nroDoc),
        QStringLiteral("His_Log"), TrocaCaracter(historico, QLatin1Char(','), QStringLiteral(".")).left(60),
        QStringLiteral("Oper"), operador.left(1),
        QStringLiteral("Qtd_Est_log"), quantidade.toShortString(),
        QStringLiteral("Qtd_Est_Pro"), estoque.toShortString(),
        QStringLiteral("Cod_Mer"), QStringLiteral("0") + QString::number(codigo),
    });
}

// Writes a row even when both prices are equal, so the caller decides whether there was a change.
// Unlike the stock log, it keeps the product code as given.
void TfrmFuncoesAplicativo::GravaLogPreco(int codigo, const QString& qualValor, const vk::Decimal& valorVelho,
                                          const vk::Decimal& valorNovo)
{
    aplicativo().INSERTFILE(QStringLiteral("LogPrecos"), {
        QStringLiteral("cod_mer"), QString::number(codigo),
        QStringLiteral("Data_alt"), hoje(),
        QStringLiteral("hora_str"), agora(),
        QStringLiteral("usuario"), usuario().left(15),
        QStringLiteral("vlr_Velho"), valorVelho.toShortString(),
        QStringLiteral("vlr_novo"), valorNovo.toShortString(),
        QStringLiteral("qual_valor"), qualValor.left(10),
    });
}
