/*
 * Decides which values of an ICMS or PIS/COFINS tax are kept and which messages refuse it, and
 * maintains the related rows of ALIQUOTAS and TRIBUTOS_ICM_UF. regraTributoIcms and regraTributoPc
 * touch no database: they adjust a copy of their input and return it with the refusals. The
 * functions taking a TdtmAplicativo run the SQL. TRIBUTOS_ICM_UF holds two kinds of rows: rates by
 * origin and destination state, and links, marked 'LK' in uf_orig, whose icms_v is the code of
 * another tax instead of a rate.
 */
#include "TributosRegras.h"

#include <base/frmfuncvkq.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>

using vk::Decimal;
using vk::dados::executaSql;
using vk::dados::inteiroSql;

namespace vk::tributos {

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// Drops the leading origin digit after padding to the full width: "160" at width 3 gives 60 and
// "1500" at width 4 gives 500. Padding comes first so that a short "20" becomes "020" and keeps
// both its digits.
int situacaoDe(const QString& cst, int largura)
{
    const QString d = SoNumeros(cst).rightJustified(largura, QLatin1Char('0'));
    return d.mid(1, largura - 1).toInt();
}

} // namespace

int situacaoRegimeNormal(const QString& cst)
{
    return situacaoDe(cst, 3);
}

int situacaoSimples(const QString& cst)
{
    return situacaoDe(cst, 4);
}

QString textoNumero(const Decimal& v)
{
    return v.toShortString();
}

DecisaoIcms regraTributoIcms(const TributoIcms& t, bool regimeNormal)
{
    DecisaoIcms d;
    d.gravado = t;
    TributoIcms& g = d.gravado;
    // A refusal does not stop the function; the later checks still run, so one call can return
    // several messages.
    auto recusa = [&d](const char* m) { d.rejeitados << u8(m); };
    const Decimal zero;
    const bool nfce = t.tipo.trimmed().toUpper() == QLatin1String("NFCE");
    // This copy precedes the checks, so for NFCE the icmsVFe test below cannot fail unless icmsV
    // fails too.
    if (nfce)
        g.icmsVFe = g.icmsV;
    QString descricao;
    if (t.issqn) {
        g.baseIcms = Decimal(100);
        // Clearing icmsVFe here also undoes the NFCE copy above; icmsV stays, as the ISSQN rate.
        g.mva = g.icmsSt = g.ipi = g.icmsVFe = zero;
        if (!(g.icmsV > zero))
            recusa(kMsgAliqIssqn);
        descricao = QStringLiteral("CST= ISSQN / ") + textoNumero(g.icmsV) + QStringLiteral(" %");
    } else {
        if (t.cst.trimmed().isEmpty())
            recusa(kMsgCstIcms);
        const QString cstTexto = t.cst.trimmed();
        if (regimeNormal) {
            const int s = situacaoRegimeNormal(t.cst);
            if (g.ipi < zero || g.ipi > Decimal(100))
                recusa(kMsgAliqIpi);
            // Only a reduced base keeps the percentage entered, which must lie strictly between 0
            // and 100; the other situations are set to 100 whatever was given.
            if (s == 20) {
                if (!(g.baseIcms > zero && g.baseIcms < Decimal(100)))
                    recusa(kMsgBaseIcms);
            } else {
                g.baseIcms = Decimal(100);
            }
            // Situation 10 falls in this group and the next, so it needs icmsV, icmsVFe, mva and
            // icmsSt all above zero; 30 needs just the last two, and 60 only icmsSt.
            if (s == 0 || s == 10 || s == 20) {
                if (!(g.icmsV > zero))
                    recusa(kMsgIcms);
                if (!(g.icmsVFe > zero))
                    recusa(kMsgIcmsFe);
            }
            if (s == 10 || s == 30) {
                if (!(g.mva > zero))
                    recusa(kMsgMva);
                if (!(g.icmsSt > zero))
                    recusa(kMsgIcmsSt);
            }
            if (s == 60 && !(g.icmsSt > zero))
                recusa(kMsgIcmsSt);
            // Clearing follows the checks and refuses nothing: a leftover value in a field the
            // situation does not use is simply dropped. Situation 51 loses mva and icmsSt here but
            // keeps its icmsV.
            if (s == 0 || s == 20 || s == 40 || s == 41 || s == 50 || s == 51)
                g.mva = g.icmsSt = zero;
            if (s == 30 || s == 40 || s == 41 || s == 50 || s == 60)
                g.icmsV = g.icmsVFe = zero;
            if (nfce && (s == 10 || s == 30 || s == 50 || s == 51 || s == 70))
                d.rejeitados << QStringLiteral("CST ") + cstTexto + QStringLiteral(" invalido para NFCE.");
        } else {
            g.icmsVFe = zero;
            const int c = situacaoSimples(t.cst);
            // The origin digit is already gone, so "0201", "1201" and "2201" all arrive as 201.
            if (c == 201 || c == 202 || c == 203) {
                if (!(g.mva > zero))
                    recusa(kMsgMva);
                if (!(g.icmsSt > zero))
                    recusa(kMsgIcmsSt);
            } else if (c == 500) {
                if (!(g.icmsSt > zero))
                    recusa(kMsgIcmsSt);
            } else {
                g.mva = g.icmsSt = zero;
            }
            if (nfce && (c == 101 || c == 201 || c == 202 || c == 203 || c == 300))
                d.rejeitados << QStringLiteral("CST ") + cstTexto + QStringLiteral(" invalido para NFCE.");
        }
        const QString inicio = QStringLiteral("CST= ") + cstTexto + QStringLiteral(" /Icms= ");
        // One rate is shown, icmsV before icmsSt; situation 60, whose icmsV was cleared above,
        // therefore shows its icmsSt.
        if (g.icmsV > zero)
            descricao = inicio + textoNumero(g.icmsV);
        else if (g.icmsSt > zero)
            descricao = inicio + textoNumero(g.icmsSt);
        else
            descricao = inicio + QStringLiteral("0");
        if (g.ipi > zero)
            descricao += QStringLiteral(" /IPI= ") + textoNumero(g.ipi);
        if (g.mva > zero)
            descricao += QStringLiteral(" /MVA= ") + textoNumero(g.mva) + QStringLiteral(" /ST= ") + textoNumero(g.icmsSt);
    }
    // A description already given is kept; the generated one only fills a blank.
    if (g.descricao.trimmed().isEmpty())
        g.descricao = descricao.left(60);
    return d;
}

QString cfopDoItem(const QString& item)
{
    // Five characters are enough for the code with or without its dot: "5.102 - x" and "5102 - x"
    // both give "5.102".
    const QString d = SoNumeros(item.left(5));
    if (d.isEmpty())
        return QString();
    return d.left(1) + QLatin1Char('.') + d.mid(1, 3);
}

DecisaoPc regraTributoPc(const TributoPc& t, int tamanhoDescricao)
{
    DecisaoPc d;
    d.gravado = t;
    TributoPc& g = d.gravado;
    if (t.pcEcf.trimmed().isEmpty())
        d.rejeitados << u8(kMsgPcEcf);
    if (t.cfopEcf.trimmed().isEmpty())
        d.rejeitados << u8(kMsgCfopEcf);
    // Single-phase, zero rate, exempt, without incidence, suspended: no rate.
    const int s = SoNumeros(t.pcEcf.left(2)).toInt();
    // Situation 5 is outside the test and keeps its rates.
    if (s == 4 || (s >= 6 && s <= 9))
        g.aliqPis = g.aliqCofins = Decimal();
    // Built from the untouched input, before pcEcf is cut and cfopEcf is reduced to its code
    // below. Unlike the ICMS description, it replaces the one given, and a tamanhoDescricao of
    // zero or less sets no limit.
    const QString descricao = QStringLiteral(" ECF= ") + t.pcEcf.left(3) + QStringLiteral(" /CFOP= ") + t.cfopEcf;
    g.descricao = tamanhoDescricao > 0 ? descricao.left(tamanhoDescricao) : descricao;
    g.pcEcf = t.pcEcf.left(25);
    g.cfopEcf = cfopDoItem(t.cfopEcf);
    return d;
}

QString nomePosicaoEspecial(int posicao)
{
    switch (posicao) {
    case 16: return u8("SUBSTITUIÇÃO TRIBUTÁRIA");
    case 17: return u8("ISENÇÃO");
    case 18: return u8("NÃO TRIBUTADAS");
    case 19: return u8("ISS - SERVIÇOS");
    default: return QString();
    }
}

QString nomePosicaoPorAliquota(const Decimal& aliquota)
{
    return aliquota > Decimal() ? QStringLiteral("ICMS ") + textoNumero(aliquota) + QStringLiteral(" %") : QString();
}

int criaPosicoesAliquotas(TdtmAplicativo& api)
{
    int criadas = 0;
    for (int i = 1; i <= 19; ++i) {
        const QString codigo = PreencheZeros(i, 2);
        // Positions already stored are skipped with their names and rates intact, so a repeated
        // call adds just the missing ones and returns how many those were.
        if (inteiroSql(api, QStringLiteral("select count(*) from ALIQUOTAS where cod_prog = :c"), {{QStringLiteral("c"), codigo}}) > 0)
            continue;
        const QString nome = nomePosicaoEspecial(i);
        // Positions 1 to 15 have no special name and are bound a null instead of an empty text.
        executaSql(api, QStringLiteral("insert into ALIQUOTAS (cod_prog, nom_ali, aliquota_fe) values (:c, :n, 0)"),
                   {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome.isEmpty() ? QVariant() : QVariant(nome)}});
        ++criadas;
    }
    return criadas;
}

void gravaTabelaIcmsUf(TdtmAplicativo& api, int codigo, const QString& origem, const QList<LinhaUf>& linhas)
{
    // The origin's rows are deleted and rewritten, so linhas must hold its whole table: a state
    // left out loses its rate, and an empty list clears the origin. Both steps trim and uppercase
    // origem so that they address the same rows.
    eliminaTabelaIcmsUf(api, codigo, origem);
    for (const LinhaUf& l : linhas) {
        if (l.uf.trimmed().isEmpty())
            continue;
        executaSql(api, QStringLiteral("insert into TRIBUTOS_ICM_UF (cod_trib, uf_orig, uf_dest, icms_v) values (:c, :o, :d, :v)"),
                   {{QStringLiteral("c"), codigo}, {QStringLiteral("o"), origem.trimmed().toUpper()},
                    {QStringLiteral("d"), l.uf.trimmed().toUpper()}, {QStringLiteral("v"), l.icms}});
    }
}

void eliminaTabelaIcmsUf(TdtmAplicativo& api, int codigo, const QString& origem)
{
    api.DeleteRegistro(QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("cod_trib = :c and uf_orig = :o"),
                       {{QStringLiteral("c"), codigo}, {QStringLiteral("o"), origem.trimmed().toUpper()}});
}

void gravaLinksIcmsUf(TdtmAplicativo& api, int codigo, const QList<LinhaUf>& linhas)
{
    api.DeleteRegistro(QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("cod_trib = :c and uf_orig = 'LK'"), {{QStringLiteral("c"), codigo}});
    for (const LinhaUf& l : linhas) {
        // For a link, icms is the linked tax's code, so a line without a positive one links
        // nothing and is left out after the old links are gone.
        if (l.uf.trimmed().isEmpty() || !(l.icms > Decimal()))
            continue;
        executaSql(api, QStringLiteral("insert into TRIBUTOS_ICM_UF (cod_trib, uf_orig, uf_dest, icms_v) values (:c, 'LK', :d, :v)"),
                   {{QStringLiteral("c"), codigo}, {QStringLiteral("d"), l.uf.trimmed().toUpper()}, {QStringLiteral("v"), l.icms}});
    }
}

void eliminaLinkIcmsUf(TdtmAplicativo& api, int codigo, const QString& uf, int linkado)
{
    // The linked code is part of the condition, so a state now linked to another tax keeps its
    // row.
    api.DeleteRegistro(QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("cod_trib = :c and uf_orig = 'LK' and uf_dest = :u and icms_v = :l"),
                       {{QStringLiteral("c"), codigo}, {QStringLiteral("u"), uf.trimmed().toUpper()}, {QStringLiteral("l"), linkado}});
}

bool icmsTemVinculos(TdtmAplicativo& api, int codigo)
{
    const QVariantMap c{{QStringLiteral("c"), codigo}};
    // A tax is tied when a product uses it in either column, when another tax links to it, or when
    // it holds links itself. Its rates by state do not count; eliminaTabelasDoTributo removes
    // those.
    return api.SelectFile(QStringLiteral("1"), QStringLiteral("MERCADORIAS"), QStringLiteral("cod_tri_icm = :c"), c) ||
           api.SelectFile(QStringLiteral("1"), QStringLiteral("MERCADORIAS"), QStringLiteral("cod_tri_nfce = :c"), c) ||
           api.SelectFile(QStringLiteral("1"), QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("icms_v = :c and uf_orig = 'LK'"), c) ||
           api.SelectFile(QStringLiteral("1"), QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("cod_trib = :c and uf_orig = 'LK'"), c);
}

void eliminaTabelasDoTributo(TdtmAplicativo& api, int codigo)
{
    // Link rows stay, since icmsTemVinculos counts them as ties.
    api.DeleteRegistro(QStringLiteral("TRIBUTOS_ICM_UF"), QStringLiteral("cod_trib = :c and uf_orig <> 'LK'"), {{QStringLiteral("c"), codigo}});
}

} // namespace vk::tributos
