// Document numbers per type, series and company (NUMERO_NF), numbers given back
// (NFE_REPOSITORIO) handed out again lowest first, and the column layouts of configurable
// reports.
//
// A number is taken in a short transaction of its own on the main connection, committed at
// once: the counter row (or the given-back row) is locked only for that moment, a second
// workstation asking at the same time meets the lock and asks again, and the caller's open
// operation is neither committed early nor lost.
#include "frmFuncoesAplicativo.h"
#include "NumerosTomados.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>

#include <QThread>

namespace {

constexpr int kTentativas = 200;

// The rows of one type and series of document, and of the company when numbers are kept per
// company: in the given-back numbers (NFE_REPOSITORIO: serie, cnpj) and in the counters
// (NUMERO_NF: serie_nota, cnpj_red), with the parameters both conditions use.
struct CondicaoNumero {
    QVariantMap par;
    QString repositorio = QStringLiteral("Tipo_nota = :t and serie = :s");
    QString contador = QStringLiteral("Tipo_nota = :t and serie_nota = :s");

    CondicaoNumero(const QString& tipo, int serie, int chave, bool porEmpresa)
        : par{{QStringLiteral("t"), tipo}, {QStringLiteral("s"), serie}}
    {
        if (porEmpresa) {
            repositorio += QStringLiteral(" and cnpj = :k");
            contador += QStringLiteral(" and cnpj_red = :k");
            par.insert(QStringLiteral("k"), chave);
        }
    }
    void liga(vk::db::Query& q) const
    {
        q.setParams(par);
    }
};

// The number is drawn and open until its document holds it or it goes back: written in the
// draw's own transaction, so a stop right after the draw leaves it for the next start.
void anotaTomado(vk::db::Query& t, const QString& tipo, int numero, int serie, int chave)
{
    t.setSql(QStringLiteral("Insert into NUMERO_TOMADO ( Nro_Nf, Serie, Cnpj, Tipo_Nota, Conexao, Data_Tomado ) "
                            "Values ( :n, :s, :k, :t, CURRENT_CONNECTION, CURRENT_TIMESTAMP )"));
    t.setParams({{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}, {QStringLiteral("k"), chave}, {QStringLiteral("t"), tipo}});
    t.ExecSQL();
}

const QString kOndeTomado = QStringLiteral("Tipo_Nota = :t and Nro_Nf = :n and Serie = :s and Cnpj = :k");

} // namespace

int TfrmFuncoesAplicativo::chaveEmpresa(int empresa)
{
    const QString cnpj = Load_CNPJ_Empresa(empresa);
    bool ok = false;
    const int k = (QStringLiteral("0") + cnpj.mid(8, 6)).toInt(&ok);
    return ok ? k : 0;
}

int TfrmFuncoesAplicativo::Load_Numero_NF(const QString& pedido, const QString& direcao, int empresa, int serie)
{
    const int chave = chaveEmpresa(empresa);
    const QString p = pedido.toUpper();
    const bool porEmpresa = TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque")));
    vk::db::Query& q = *m_qry;
    const auto serieConfigurada = [config = emUso(&Contexto::config)](const QString& chave) {
        return int(config ? config->BuscaNumero(chave) : 0);
    };

    static const QMap<QString, QString> captura = {{QStringLiteral("CAPTURASERIENFE"), QStringLiteral("NFE")},
                                                   {QStringLiteral("CAPTURASERIENFCE"), QStringLiteral("NFCE")},
                                                   {QStringLiteral("CAPTURASERIECTE"), QStringLiteral("CTE")},
                                                   {QStringLiteral("CAPTURASERIEMDFE"), QStringLiteral("MDFE")}};
    if (captura.contains(p)) {
        const QString tipo = captura.value(p);
        if (porEmpresa) {
            int s = 0;
            if (aplicativo().SelectFileQry(q, QStringLiteral("Numero_NF"), QStringLiteral("Tipo_nota = :t and cnpj_red = :k"),
                                             QStringLiteral("serie_Nota"), {{QStringLiteral("t"), tipo}, {QStringLiteral("k"), chave}}))
                s = q.Fields(0).AsInteger();
            q.Close();
            return s;
        }
        if (tipo == QLatin1String("NFE")) {
            if (TextoParaBooleano(Busca_Valor_Referencia(QStringLiteral("chkDividirSerie"))))
                return serieConfigurada(direcao == QLatin1String("E") ? QStringLiteral("edtSerieEntrada") : QStringLiteral("edtSerieSaida"));
            return serieConfigurada(QStringLiteral("edtSerieNfe"));
        }
        if (tipo == QLatin1String("NFCE")) return serieConfigurada(QStringLiteral("edtSerieNfcE"));
        if (tipo == QLatin1String("CTE")) return serieConfigurada(QStringLiteral("edtSerieCte"));
        return serieConfigurada(QStringLiteral("edtSerieMDFe"));
    }

    static const QMap<QString, QString> confere = {{QStringLiteral("SERIENFE"), QStringLiteral("NFE")},
                                                   {QStringLiteral("SERIENFCE"), QStringLiteral("NFCE")},
                                                   {QStringLiteral("SERIEMDFE"), QStringLiteral("MDFE")}};
    if (confere.contains(p)) {
        const CondicaoNumero onde(confere.value(p), serie, chave, porEmpresa);
        int s = 0;
        if (aplicativo().SelectFileQry(q, QStringLiteral("Numero_NF"), onde.contador, QStringLiteral("serie_Nota"), onde.par))
            s = q.Fields(0).AsInteger();
        q.Close();
        return s;
    }

    if (p == QLatin1String("ULTIMO_NFCE_COLETADO")) {
        const CondicaoNumero onde(QStringLiteral("NFCE"), serie, chave, porEmpresa);
        q.setSql(QStringLiteral("Select min(Nro_Nf) from NFE_REPOSITORIO where ") + onde.repositorio);
        onde.liga(q);
        q.Open();
        int n = q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
        q.Close();
        if (n > 0) return n;
        q.setSql(QStringLiteral("Select max(Nro_Nota) from NUMERO_NF where ") + onde.contador);
        onde.liga(q);
        q.Open();
        n = q.Fields(0).IsNull() ? 1 : q.Fields(0).AsInteger();
        q.Close();
        return n;
    }

    return tomaNumeroNF(aplicativo().mainDb, p, serie, chave, porEmpresa);
}

int TfrmFuncoesAplicativo::tomaNumeroNF(vk::db::Database& db, const QString& tipo, int serie, int chave, bool porEmpresa)
{
    const CondicaoNumero onde(tipo, serie, chave, porEmpresa);
    vk::db::Transaction tx(db);
    vk::db::Query t(db, &tx);
    for (int tentativa = 0;; ++tentativa) {
        try {
            tx.start();
            // 1. The lowest number given back.
            t.setSql(QStringLiteral("Select first 1 Nro_Nf from NFE_REPOSITORIO where ") + onde.repositorio + QStringLiteral(" order by Nro_Nf"));
            onde.liga(t);
            t.Open();
            if (!t.Eof()) {
                const int n = t.Fields(0).AsInteger();
                t.Close();
                t.setSql(QStringLiteral("Delete from NFE_REPOSITORIO where ") + onde.repositorio + QStringLiteral(" and Nro_Nf = :n"));
                onde.liga(t);
                t.setParam(QStringLiteral("n"), n);
                t.ExecSQL();
                if (t.RowsAffected() == 0) { // another workstation took it meanwhile: ask again
                    tx.rollback();
                    if (tentativa >= kTentativas) throw vk::db::DbError(QString::fromUtf8("Número de documento não obtido"));
                    continue;
                }
                anotaTomado(t, tipo, n, serie, chave);
                if (!tx.commit()) throw vk::db::DbError(QString::fromUtf8("Número de documento não obtido"));
                return n;
            }
            t.Close();
            // 2. The counter, moved on where it stands: a concurrent taker meets the lock.
            auto avanca = [&]() -> int {
                t.setSql(QStringLiteral("Update NUMERO_NF set Nro_Nota = Nro_Nota + 1 where ") + onde.contador);
                onde.liga(t);
                t.ExecSQL();
                if (t.RowsAffected() == 0) return 0;
                t.setSql(QStringLiteral("Select max(Nro_Nota) from NUMERO_NF where ") + onde.contador);
                onde.liga(t);
                t.Open();
                const int n = t.Fields(0).AsInteger();
                t.Close();
                return n;
            };
            int n = avanca();
            if (n == 0) {
                // 3. No counter yet: creators take the one GERADOR row's lock in turn, so two
                // workstations never both create it.
                t.setSql(QStringLiteral("Select CODIGO from GERADOR with lock"));
                t.Open();
                t.Close();
                n = avanca();
                if (n == 0) {
                    t.setSql(QStringLiteral("Insert into NUMERO_NF ( Nro_Nota, serie_Nota, Tipo_Nota, cnpj_red ) Values ( 1, :s, :t, :k )"));
                    t.setParam(QStringLiteral("s"), serie);
                    t.setParam(QStringLiteral("t"), tipo);
                    t.setParam(QStringLiteral("k"), chave);
                    t.ExecSQL();
                    n = 1;
                }
            }
            anotaTomado(t, tipo, n, serie, chave);
            if (!tx.commit()) throw vk::db::DbError(QString::fromUtf8("Número de documento não obtido"));
            return n;
        } catch (const vk::db::DbError& e) {
            t.Close();
            tx.rollback();
            if (!e.isLockConflict() || tentativa >= kTentativas) throw;
            QThread::msleep(5 + (tentativa % 7) * 3);
        }
    }
}

void TfrmFuncoesAplicativo::Repor_Numero_NF(const QString& tipo, int numero, int empresa, int serie)
{
    if (numero <= 0) return;
    const int chave = chaveEmpresa(empresa);
    const QString t = tipo.toUpper();
    const QVariantMap par{{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}, {QStringLiteral("k"), chave}, {QStringLiteral("t"), t}};
    const bool existe = aplicativo().SelectFileQry(*m_qry, QStringLiteral("NFE_REPOSITORIO"),
                                                     QStringLiteral("Nro_Nf = :n and serie = :s and cnpj = :k and Tipo_Nota = :t"),
                                                     QStringLiteral("Nro_Nf"), par);
    m_qry->Close();
    if (existe) return;
    // Given back with the caller's work (the deletion of its document): inside an open operation
    // the caller's commit decides, so no other workstation draws the number while the document
    // may still stay; alone it is kept at once.
    Operacao op(m_ctx);
    op.aplicativo().INSERTFILE(QStringLiteral("NFE_REPOSITORIO"), {
        QStringLiteral("Nro_Nf"), QString::number(numero),
        QStringLiteral("serie"), QString::number(serie),
        QStringLiteral("Tipo_Nota"), t,
        QStringLiteral("cnpj"), QString::number(chave),
    });
    op.commit().exige();
}

namespace vk::numeros {

bool devolve(vk::db::Database& db, const QString& tipo, int numero, int serie, int chave, bool anotado)
{
    if (numero <= 0) return false;
    const QVariantMap par{{QStringLiteral("t"), tipo.toUpper()}, {QStringLiteral("n"), numero}, {QStringLiteral("s"), serie},
                          {QStringLiteral("k"), chave}};
    vk::db::Transaction tx(db);
    vk::db::Query t(db, &tx);
    for (int tentativa = 0;; ++tentativa) {
        try {
            tx.start();
            bool aberto = true;
            if (anotado) {
                t.setSql(QStringLiteral("Delete from NUMERO_TOMADO where ") + kOndeTomado);
                t.setParams(par);
                t.ExecSQL();
                aberto = t.RowsAffected() > 0;
            }
            if (aberto) {
                t.setSql(QStringLiteral("Insert into NFE_REPOSITORIO ( Nro_Nf, serie, Tipo_Nota, cnpj ) Select :n, :s, :t, :k "
                                        "from RDB$DATABASE where not exists ( Select 1 from NFE_REPOSITORIO where Nro_Nf = :n "
                                        "and serie = :s and cnpj = :k and Tipo_Nota = :t )"));
                t.setParams(par);
                t.ExecSQL();
                if (!anotado) aberto = t.RowsAffected() > 0;
            }
            if (!tx.commit()) throw vk::db::DbError(QStringLiteral("Numero de documento nao devolvido"));
            return aberto;
        } catch (const vk::db::DbError& e) {
            t.Close();
            tx.rollback();
            if (!e.isLockConflict() || tentativa >= kTentativas) throw;
            QThread::msleep(5 + (tentativa % 7) * 3);
        }
    }
}

int chaveDaEmpresa(TfrmFuncoesAplicativo& funcoes, int empresa)
{
    bool ok = false;
    const int k = (QStringLiteral("0") + funcoes.Load_CNPJ_Empresa(empresa).mid(8, 6)).toInt(&ok);
    return ok ? k : 0;
}

bool devolve(TfrmFuncoesAplicativo& funcoes, const QString& tipo, int numero, int empresa, int serie)
{
    try {
        return devolve(funcoes.contexto().modAplicativo().mainDb, tipo, numero, serie, chaveDaEmpresa(funcoes, empresa));
    } catch (const vk::db::DbError& e) {
        qWarning("Numero %d nao devolvido: %s", numero, qUtf8Printable(e.message()));
        return false;
    }
}

void retem(TdtmAplicativo& a, TfrmFuncoesAplicativo& funcoes, const QString& tipo, int numero, int empresa, int serie)
{
    if (numero <= 0) return;
    vk::db::Query q(a.mainDb, QStringLiteral("Delete from NUMERO_TOMADO where ") + kOndeTomado,
                    {{QStringLiteral("t"), tipo.toUpper()}, {QStringLiteral("n"), numero}, {QStringLiteral("s"), serie},
                     {QStringLiteral("k"), chaveDaEmpresa(funcoes, empresa)}},
                    &a.mainTx);
    q.ExecSQL();
}

namespace {

// Whether a document of the main database holds the number.
bool numeroRetido(vk::db::Database& db, const NumeroAberto& n)
{
    QString sql;
    if (n.tipo == QLatin1String("NFE") || n.tipo == QLatin1String("BLOCO"))
        sql = QStringLiteral("Select count(*) from NOTA_FISCAL where NRO_NOTA = :n and SERIE_NFE = :s");
    else if (n.tipo == QLatin1String("NFCE"))
        sql = QStringLiteral("Select count(*) from CUPOM_FISCAL where NRO_CUPOM = :n and NRO_CX = :s and MODELO_ECF = 'NFC-E'");
    else if (n.tipo == QLatin1String("CTE") || n.tipo == QLatin1String("MDFE"))
        sql = QStringLiteral("Select count(*) from CTE where NRO_NOTA_CTE = :n and SERIE_CTE = :s and MODELO_CTE = %1")
                  .arg(n.tipo == QLatin1String("CTE") ? 57 : 58);
    else
        return true; // a kind whose documents are not known here is never given back on a guess
    vk::db::Query q(db, sql, {{QStringLiteral("n"), n.numero}, {QStringLiteral("s"), n.serie}});
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

// The emitter's state of the number (-1: it has no record of it).
int estadoNoEmissor(vk::db::Database& fiscal, const NumeroAberto& n)
{
    const bool transporte = n.tipo == QLatin1String("CTE") || n.tipo == QLatin1String("MDFE");
    const QString sql = transporte
                            ? QStringLiteral("Select max(STATUS_CTE) from DANFECTE where NRO_CTE = :n and SERIE_CTE = :s and MODELO_CTE = :m")
                            : QStringLiteral("Select max(STATUS_NFE) from DANFENFE where NRO_NOTA = :n and SERIE_NOTA = :s and MODELO_NF = :m");
    const int modelo = n.tipo == QLatin1String("CTE") ? 57 : n.tipo == QLatin1String("MDFE") ? 58 : n.tipo == QLatin1String("NFCE") ? 65 : 55;
    vk::db::Query q(fiscal, sql,
                    {{QStringLiteral("n"), n.numero},
                     {QStringLiteral("s"), transporte ? QVariant(n.serie) : QVariant(QString::number(n.serie))},
                     {QStringLiteral("m"), modelo}});
    q.Open();
    return q.Fields(0).IsNull() ? -1 : q.Fields(0).AsInteger();
}

} // namespace

NumerosResolvidos resolveAbertos(TdtmAplicativo& a, TdtmNFE* nfe)
{
    NumerosResolvidos r;
    vk::db::Database& db = a.mainDb;
    QList<NumeroAberto> abertos;
    {
        // Rows of a connection still open belong to a program still working with them.
        vk::db::Query q(db, QStringLiteral("Select Tipo_Nota, Nro_Nf, Serie, Cnpj from NUMERO_TOMADO where Conexao is null or Conexao not in "
                                           "( Select MON$ATTACHMENT_ID from MON$ATTACHMENTS ) order by Tipo_Nota, Serie, Nro_Nf"),
                        {});
        for (q.Open(); !q.Eof(); q.Next())
            abertos << NumeroAberto{q.Fields(0).AsString().trimmed(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger()};
    }
    for (const NumeroAberto& n : abertos) {
        const bool retido = numeroRetido(db, n);
        int estado = -1;
        if (!retido && n.tipo != QLatin1String("BLOCO")) { // a printed form's number never reaches the emitter
            // Whether the emitter has it is known only with the fiscal database.
            if (!nfe || !nfe->mainDb.connected()) continue;
            estado = estadoNoEmissor(nfe->mainDb, n);
        }
        if (retido || estado >= 2) {
            // Held by its document, or authorised, cancelled or voided at the emitter.
            fecha(db, n);
            ++r.fechados;
        } else if (estado >= 0) {
            // Handed to the emitter and never authorised: it cannot serve another document. An
            // NFC-e is the counter's: its recovery asks the emitter again when it opens (and an
            // MDF-e's number has no voiding: its own list deals with it).
            if (n.tipo == QLatin1String("NFE") || n.tipo == QLatin1String("CTE")) r.aInutilizar << n;
        } else if (devolve(db, n.tipo, n.numero, n.serie, n.chave)) {
            ++r.devolvidos;
        }
    }
    return r;
}

void fecha(vk::db::Database& db, const NumeroAberto& n)
{
    vk::db::Transaction tx(db);
    tx.start();
    {
        vk::db::Query q(db, QStringLiteral("Delete from NUMERO_TOMADO where ") + kOndeTomado,
                        {{QStringLiteral("t"), n.tipo}, {QStringLiteral("n"), n.numero}, {QStringLiteral("s"), n.serie},
                         {QStringLiteral("k"), n.chave}},
                        &tx);
        q.ExecSQL();
    }
    if (!tx.commit()) throw vk::db::DbError(QString::fromUtf8("Número de documento não fechado"));
}

} // namespace vk::numeros

int TfrmFuncoesAplicativo::Relatorio_format(const QString& modo, int relatorio)
{
    const QString m = modo.toUpper();
    vk::db::Query& q = *qryFormat;
    if (m == QLatin1String("TAMANHO")) {
        q.setSql(QStringLiteral("Select * from FormatMrg where cod_mrg = :r"));
        q.setParam(QStringLiteral("r"), relatorio);
        q.Open();
        const int tam = q.Eof() ? 0 : q.FieldByName(QStringLiteral("Tam_imp")).AsInteger();
        q.Close();
        return tam;
    }
    if (m == QLatin1String("CAMPOS")) {
        q.setSql(QStringLiteral("Select * from FormatMrg where cod_mrg = :r"));
        q.addLine(QStringLiteral("order by Ord_imp"));
        q.setParam(QStringLiteral("r"), relatorio);
        q.Open(); // left open on the first column, for the caller to walk in print order
    }
    return 0;
}
