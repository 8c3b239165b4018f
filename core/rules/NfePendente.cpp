#include "NfePendente.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <platform/db/Query.h>

#include <QHash>

#include <algorithm>
#include <QStringList>

namespace vk::vendas {

namespace {

bool usoDenegado(int resultado) { return resultado == 110 || resultado == 301 || resultado == 302; }

// Which state wins when a number has more than one emitter row (a row per branch, a resend).
int peso(EstadoDaNota e)
{
    switch (e) {
    case EstadoDaNota::Venda: return 2;
    case EstadoDaNota::SemEfeito: return 1;
    default: return 0;
    }
}

struct EstadoFiscal {
    int serie = 0;
    EstadoDaNota estado = EstadoDaNota::Pendente;
};

// The emitter's rows of the shop's NF-e (model 55), by number.
QHash<int, QList<EstadoFiscal>> estadosDoEmissor(TdtmNFE& nfe)
{
    nfe.dtmConectBanco(true);
    vk::db::Query q(nfe.dtbNFE,
                    QStringLiteral("SELECT NRO_NOTA, SERIE_NOTA, STATUS_NFE, RESULTADO FROM DANFENFE WHERE MODELO_NF = 55 AND NRO_NOTA > 0"), {},
                    &nfe.ibtNFE);
    QHash<int, QList<EstadoFiscal>> r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger()].append(
            {SoNumeros(q.FieldByName(QStringLiteral("SERIE_NOTA")).AsString()).toInt(),
             estadoDaNfe(false, q.FieldByName(QStringLiteral("STATUS_NFE")).AsInteger(), q.FieldByName(QStringLiteral("RESULTADO")).AsInteger())});
    q.Close();
    return r;
}

// The state of one number in its series (a number of another series counts only when its own
// has no row: the NF-e series may be set apart from the invoice's).
std::optional<EstadoDaNota> estadoDoNumero(const QHash<int, QList<EstadoFiscal>>& emissor, int numero, int serie)
{
    const auto it = emissor.constFind(numero);
    if (numero <= 0 || it == emissor.constEnd()) return std::nullopt;
    std::optional<EstadoDaNota> daSerie, outra;
    for (const EstadoFiscal& e : *it) {
        std::optional<EstadoDaNota>& alvo = e.serie == serie ? daSerie : outra;
        if (!alvo || peso(e.estado) > peso(*alvo)) alvo = e.estado;
    }
    return daSerie ? daSerie : outra;
}

template <class F>
QString porNota(const QList<ChaveNota>& notas, F&& uma)
{
    if (notas.isEmpty()) return QStringLiteral("1 = 0");
    QStringList partes;
    partes.reserve(notas.size());
    for (const ChaveNota& n : notas)
        partes << uma(n);
    return QLatin1Char('(') + partes.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The NF-e among the invoices: no service invoice, no printed-form number (kinds "2", "4").
const char* const kSoNfe = "coalesce(n.E_NFSE, 'F') <> 'T' and coalesce(n.TIPO_IMP_NOTA, '0') in ('0', '1', '')";

} // namespace

EstadoDaNota estadoDaNfe(bool marcadaEmitida, std::optional<int> statusNfe, int resultado)
{
    if (!statusNfe) return marcadaEmitida ? EstadoDaNota::Venda : EstadoDaNota::Pendente;
    const int s = *statusNfe;
    if (s >= 2 && s <= 5) return EstadoDaNota::Venda;
    if (s == 6 || s == 7 || usoDenegado(resultado)) return EstadoDaNota::SemEfeito;
    return EstadoDaNota::Pendente;
}

bool emiteNfe(const Contexto& ctx)
{
    ConfigGeralStore* c = ctx.atual(&Contexto::config);
    if (!c) return false;
    const int modelo = (QStringLiteral("0") + SoNumeros(c->Busca_Valor_Referencia(QStringLiteral("edtModeloNota")))).left(9).toInt();
    return modelo == 7 || modelo == 12;
}

NotasForaDasVendas notasForaDasVendas(const Contexto& ctx)
{
    NotasForaDasVendas r;
    if (!emiteNfe(ctx)) return r;
    // Without the fiscal module (a program that made none) the invoice's own mark decides.
    TdtmNFE* nfe = ctx.atual(&Contexto::nfe);
    const QHash<int, QList<EstadoFiscal>> emissor = nfe ? estadosDoEmissor(*nfe) : QHash<int, QList<EstadoFiscal>>();
    TdtmAplicativo& api = ctx.modAplicativo();
    const auto classifica = [&](vk::db::Query& q) {
        for (q.Open(); !q.Eof(); q.Next()) {
            const auto f = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsInteger(); };
            const bool marcada = q.FieldByName(QStringLiteral("NOTA_IMP")).AsString().trimmed() == QLatin1String("T");
            const std::optional<EstadoDaNota> fiscal = estadoDoNumero(emissor, f("NRO_NOTA"), f("SERIE_NFE"));
            const EstadoDaNota e = fiscal ? *fiscal : estadoDaNfe(marcada, std::nullopt);
            const ChaveNota k{f("NRO_VEN"), f("INTEGRADOR"), f("COD_CLI")};
            if (e == EstadoDaNota::Pendente) r.pendentes << k;
            else if (e == EstadoDaNota::SemEfeito) r.semEfeito << k;
        }
        q.Close();
    };
    const QString campos = QStringLiteral("SELECT n.NRO_VEN, n.INTEGRADOR, n.COD_CLI, n.NRO_NOTA, n.SERIE_NFE, n.NOTA_IMP FROM NOTA_FISCAL n WHERE ") +
                           QLatin1String(kSoNfe);
    // Those the store left marked as not issued (a row without the mark came from elsewhere)...
    {
        vk::db::Query q(api.mainDb, campos + QStringLiteral(" and n.NOTA_IMP = 'F'"), {}, &api.mainTx);
        classifica(q);
    }
    // ...and those marked whose number the emitter closed (cancelled, denied, voided).
    QList<int> fechados;
    for (auto it = emissor.cbegin(); it != emissor.cend(); ++it)
        for (const EstadoFiscal& e : it.value())
            if (e.estado != EstadoDaNota::Venda) {
                fechados << it.key();
                break;
            }
    for (qsizetype i = 0; i < fechados.size(); i += 500) {
        QStringList numeros;
        for (int n : fechados.mid(i, 500))
            numeros << QString::number(n);
        vk::db::Query q(api.mainDb,
                        campos + QStringLiteral(" and n.NOTA_IMP = 'T' and n.NRO_NOTA in (%1)").arg(numeros.join(QLatin1Char(','))), {}, &api.mainTx);
        classifica(q);
    }
    return r;
}

QString condicaoNotas(const QList<ChaveNota>& notas, const QString& a)
{
    return porNota(notas, [&](const ChaveNota& n) {
        return QStringLiteral("(%1.NRO_VEN = %2 and %1.INTEGRADOR = %3 and %1.COD_CLI = %4)").arg(a).arg(n.nroVen).arg(n.integrador).arg(n.codCli);
    });
}

QString condicaoTitulos(const QList<ChaveNota>& notas, const QString& a)
{
    // An invoice's own titles stay under its sale number (the fiscal number goes to NRO_TIT).
    if (notas.isEmpty()) return QStringLiteral("1 = 0");
    return QStringLiteral("(%1.TIPO_OP = 'NF' and coalesce(%1.NUMERO_CX, 0) = 0 and ").arg(a) +
           porNota(notas, [&](const ChaveNota& n) { return QStringLiteral("(%1.NUMERO_OP = %2 and %1.COD_CLI = %3)").arg(a).arg(n.nroVen).arg(n.codCli); }) +
           QLatin1Char(')');
}

bool tituloDasNotas(const QList<ChaveNota>& notas, const QString& tipoOp, int numeroOp, int numeroCx, int codCli)
{
    if (tipoOp.trimmed() != QLatin1String("NF") || numeroCx != 0) return false;
    return std::any_of(notas.cbegin(), notas.cend(), [&](const ChaveNota& n) { return n.nroVen == numeroOp && n.codCli == codCli; });
}

QMap<int, vk::Decimal> estoquePendente(const Contexto& ctx, const QList<ChaveNota>& pendentes, int produto)
{
    QMap<int, vk::Decimal> r;
    if (pendentes.isEmpty()) return r;
    TdtmAplicativo& api = ctx.modAplicativo();
    QString sql = QStringLiteral("SELECT i.COD_MER, sum(i.QTD_MER) FROM ITENS_NOTA i JOIN NOTA_FISCAL n ON n.NRO_VEN = i.NRO_VEN "
                                 "AND n.INTEGRADOR = i.INTEGRADOR WHERE n.GRAVA_ESTOQUE = 'T' AND ") +
                  condicaoNotas(pendentes, QStringLiteral("n"));
    QVariantMap p;
    if (produto > 0) {
        sql += QStringLiteral(" AND i.COD_MER = :m");
        p.insert(QStringLiteral("m"), produto);
    }
    vk::db::Query q(api.mainDb, sql + QStringLiteral(" GROUP BY i.COD_MER"), p, &api.mainTx);
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] += vk::decimalOf(q.value(1)).value_or(vk::Decimal());
    q.Close();
    return r;
}

} // namespace vk::vendas
