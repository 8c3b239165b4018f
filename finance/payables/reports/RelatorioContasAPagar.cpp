/*
 * Prints the open payables up to a limit date, grouped either by payee or by chart account, and
 * fills the matching spreadsheet rows along the way. The entry point at the end builds one
 * ContasAPagar for the call and sends it to run() or runPC(). Both read their parcels into memory
 * first, then work out days late, index value and corrected value for a parcel, apply the value
 * filters and add it to the running totals. The page template m carries the output state, so text
 * placed on a line appears with the next imprime(), and cells go out with gravaLinha().
 */
#include "RelatorioContasAPagar.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <finance/cashbook/rules/LivroCaixaRegras.h>
#include <QMap>
#include <platform/db/Query.h>

#include <QHash>

#include <algorithm>
#include <QVariantMap>

namespace vk::pagar::relatorio {

namespace {

using Linha = QVariantMap;

// Copies the whole result into memory and closes the query, so callers can loop over the rows
// while running other queries.
QList<Linha> le(vk::db::Database& db, vk::db::Transaction& tx, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(db, &tx);
    q.setSql(sql);
    q.setParams(params);
    q.Open();
    QList<Linha> linhas;
    while (!q.Eof()) {
        Linha l;
        // Column names become upper case keys, and the lookups in this file rely on that, whatever
        // case the driver reports. Two columns of the same name would leave only the last one in
        // the map, so joined queries need distinct names.
        for (int i = 0; i < q.FieldCount(); ++i)
            l.insert(q.fieldDef(i).name.toUpper(), q.value(i));
        linhas << l;
        q.Next();
    }
    q.Close();
    return linhas;
}

// A missing column and a database null both give an empty text. Trimming also removes the padding
// of fixed-width columns.
QString texto(const Linha& l, const char* campo)
{
    return l.value(QLatin1String(campo)).toString().trimmed();
}

// Whatever cannot be read as a decimal, null included, becomes a default Decimal and counts as
// zero in the sums.
vk::Decimal dinheiro(const Linha& l, const char* campo)
{
    return vk::decimalOf(l.value(QLatin1String(campo))).value_or(vk::Decimal());
}

const vk::Decimal zero;

// Used twice in a run: one for the current payee or account, cleared after its total, and one for
// the whole report. vencer and vencido add up index values without interest, while corrigido
// includes it. creditos is filled by run() only.
struct Totais {
    vk::Decimal vencer, vencido, corrigido, creditos;
    void zera() { *this = Totais(); }
};

// Lives for one report. It holds references to the caller's objects and options, so it must not be
// kept beyond the call that built it. The order of the first five members matters, because the
// object is created from a brace list.
struct ContasAPagar {
    TfrmRdp& r;
    TdtmAplicativo& a;
    TfrmFuncoesAplicativo& f;
    const OpcoesContasAPagar& o;
    Molde m;
    // True for both chart-account models as well, the totalizer among them, since only the plain
    // Totalizador is excluded. Code that needs the payee report alone must also test porPlano().
    bool relatorio() const { return o.modelo != OpcoesContasAPagar::Modelo::Totalizador; }
    bool porPlano() const
    {
        return o.modelo == OpcoesContasAPagar::Modelo::RelatorioPC || o.modelo == OpcoesContasAPagar::Modelo::TotalizadorPC;
    }

    void ImprimeTitulo(const QDate& hoje)
    {
        // Only the payee report without history fits in 135 columns. The history text starts at
        // column 130 and may take 30 characters, which calls for 160.
        const int largura = (o.historico || !relatorio() || porPlano()) ? 160 : 135;
        m.largura = largura;
        const QString E = QStringLiteral("E"), D = QStringLiteral("D");
        QList<std::tuple<int, QString, QString>> l2{{15, QString::fromUtf8("Título"), E},   {40, QStringLiteral("NP"), E},
                                                     {45, QString::fromUtf8("Emissão"), E},   {60, QStringLiteral("Vencimento"), E},
                                                     {73, QStringLiteral("Atrasos"), E},      {87, QStringLiteral("Vencer"), D}};
        if (!relatorio()) {
            l2 << std::tuple{120, QStringLiteral("Vencido"), D} << std::tuple{140, QStringLiteral("Corrigido"), D}
               << std::tuple{160, QStringLiteral("Saldo conta"), D};
        } else {
            // These columns must agree with the positions used in run(): for example "Vencido"
            // ends at 101, where m.ate(101, ...) puts the overdue amount. Changing one side alone
            // moves the amounts away from their titles.
            l2 << std::tuple{101, QStringLiteral("Vencido"), D} << std::tuple{115, QStringLiteral("Corrigido"), D}
               << std::tuple{125, QStringLiteral("Saldo conta"), D} << std::tuple{128, QStringLiteral("Bol"), E};
            if (o.historico)
                l2 << std::tuple{130, QStringLiteral("Historico"), E};
        }
        const QStringList titulos{
            m.linhaTitulo({{1, QStringLiteral("Codigo / nome da conta"), E},
                           {135, QStringLiteral(" Data Limite: ") + data(o.dataLimite), D}}),
            m.linhaTitulo(l2), QString(largura, QLatin1Char('-'))};
        m.abre(largura, QStringLiteral("Contas a pagar"), titulos, hoje);
        // The chart-account models get no heading row in the spreadsheet, because runPC() writes
        // rows of two kinds, account rows and parcel rows.
        if (porPlano())
            return;
        if (relatorio()) {
            // Ten headings for the ten cells that linhaPlanilha() writes, in the same order. The
            // totalizer below has four, to match linhaTotalizador().
            for (const char* t : {"Nome da conta", "Título", "NP", "Emissão", "Vencimento", "Atrasos", "Vencer", "Vencido", "Corrigido",
                                  "Saldo conta"})
                m.texto(QString::fromUtf8(t));
        } else {
            for (const char* t : {"Nome da conta", "Vencer", "Vencido", "Corrigido"})
                m.texto(QString::fromUtf8(t));
        }
        m.gravaLinha();
    }

    QList<Linha> contas()
    {
        QVariantMap p;
        // selecaoContas() returns the statement and fills p with its parameters, so the two must
        // be passed on together.
        const QString sql = selecaoContas(o.codigo, o.nome, o.cidade, o.cadastro, o.ordemCodigo, p);
        return le(a.dtbAplicativoMrg, a.ibtAplicativoMrg, sql, p);
    }

    // The open parcels of every payee in one read, in emission order per payee.
    QHash<int, QList<Linha>> parcelas()
    {
        // The condition on COD_FOR also gives the optional filters something to follow with "and".
        // The payee filters are not applied here: run() looks up just the codes that contas()
        // returned, and the other groups stay unused.
        QString sql = QStringLiteral("SELECT C.COD_FOR, C.NRO_TIT, C.NRO_PAR, C.DATA_EMI, C.DATA_VEN, C.VLR_SALDO, C.OBS_TIT, C.BOL_REC, "
                                     "C.TAX_JDIA, C.COD_IND FROM CONTASAPAGAR C WHERE (C.COD_FOR > 0)");
        QVariantMap p;
        // With a tolerance set, parcels not yet due at the limit date can never be listed, so the
        // database drops them. The exact number of days is tested in run().
        if (o.toleranciaAtraso) {
            sql += QStringLiteral(" and (C.Data_ven < :limite)");
            p[QStringLiteral("limite")] = o.dataLimite;
        }
        if (o.boletoRecebido)
            sql += *o.boletoRecebido ? QStringLiteral(" and C.bol_rec='T'") : QStringLiteral(" and C.bol_rec='F'");
        if (o.empresa) {
            sql += QStringLiteral(" and C.cod_emp = :emp");
            p[QStringLiteral("emp")] = *o.empresa;
        }
        if (o.emissao) {
            sql += QStringLiteral(" and (C.Data_emi >= :emi1) and (C.Data_emi <= :emi2)");
            p[QStringLiteral("emi1")] = o.emissao->first;
            p[QStringLiteral("emi2")] = o.emissao->second;
        }
        if (o.competencia) {
            sql += QStringLiteral(" and (C.Comp_mes = :mes and C.Comp_ano = :ano)");
            p[QStringLiteral("mes")] = o.competencia->mes;
            p[QStringLiteral("ano")] = o.competencia->ano;
        }
        // Rows are appended to the list of their payee as they come, so this order is also the
        // print order within a payee.
        sql += QStringLiteral(" ORDER BY C.COD_FOR, C.DATA_EMI, C.NRO_TIT, C.NRO_PAR");
        QHash<int, QList<Linha>> h;
        for (const Linha& l : le(a.dtbAplicativoMrg, a.ibtAplicativoMrg, sql, p))
            h[l.value(QStringLiteral("COD_FOR")).toInt()] << l;
        return h;
    }

    // The credits of every payee, summed in one read on the main connection.
    QHash<int, vk::Decimal> somaCreditos()
    {
        QHash<int, vk::Decimal> h;
        // Payees without credits get no entry, and the lookup in run() then yields a default
        // Decimal, which is zero.
        for (const Linha& l : le(a.dtbAplicativo, a.ibtAplicativo,
                                 QStringLiteral("SELECT COD_FOR, SUM(VLR_CRE) AS SOMA FROM CREDITO_FORNECEDOR GROUP BY COD_FOR"), {}))
            h[l.value(QStringLiteral("COD_FOR")).toInt()] = dinheiro(l, "SOMA");
        return h;
    }

    // Gives the amount owed on the limit date. An indexed parcel, or a report without interest,
    // keeps its index value; otherwise interest is worked out on the balance. taxaDaTela is true
    // from run() and lets the rate typed on the form replace that of the parcel; runPC() passes
    // false and uses the parcel's own rate.
    vk::Decimal corrigidoDe(const Linha& par, const vk::Decimal& porIndice, int dias, bool taxaDaTela) const
    {
        const int codInd = par.value(QStringLiteral("COD_IND")).toInt();
        if ((taxaDaTela ? codInd != 0 : codInd >= 1) || o.juros == OpcoesContasAPagar::Juros::NaoCalcular)
            return porIndice;
        // The form's rate counts only above zero. With 0 on the form and 0.2 in TAX_JDIA, 0.2 is
        // used.
        const vk::Decimal taxa = taxaDaTela && o.taxaDia > zero ? o.taxaDia : dinheiro(par, "TAX_JDIA");
        // Days are held at zero or above, so a parcel due after the limit date gets no negative
        // interest.
        return CalculaJuros(o.juros == OpcoesContasAPagar::Juros::Capitalizado, dinheiro(par, "VLR_SALDO"), dias > 0 ? dias : 0, taxa);
    }
    // Both filters look at the corrected value, not at the stored balance. With a minimum of 100,
    // a parcel of exactly 100 stays in.
    bool passaValores(const vk::Decimal& corrigido) const
    {
        if (o.valorAcima && *o.valorAcima > corrigido)
            return false;
        // Rounds both sides to cents before comparing, so a corrected value of 99.996 matches a
        // typed 100.00. Without rounding, the digits that interest leaves behind would hardly ever
        // allow a match.
        return !(o.valorIgual && o.valorIgual->round(2) != corrigido.round(2));
    }

    // Lists the positive credits of one payee, oldest first. It runs its own query, so the cost is
    // one more read for a payee with credits.
    void ImprimeCreditos(int codCad)
    {
        // Asks for room for five lines, so the small heading does not stand alone at the foot of a
        // page.
        m.TestaEnd(5);
        m.em(45, QStringLiteral("Data"));
        m.em(60, QString::fromUtf8("Histórico"));
        m.ate(127, QString::fromUtf8("Valor crédito"));
        m.imprime();
        m.branco();
        for (const Linha& c : le(a.dtbAplicativo, a.ibtAplicativo,
                                 QStringLiteral("SELECT DATA_EMI, OBS_CRE, VLR_CRE FROM CREDITO_FORNECEDOR CRE WHERE CRE.VLR_CRE > 0 "
                                                "AND CRE.COD_FOR = :f ORDER BY CRE.DATA_EMI, CRE.COD_CRE"),
                                 {{QStringLiteral("f"), codCad}})) {
            m.TestaEnd(1);
            m.em(45, data(c.value(QStringLiteral("DATA_EMI")).toDate()));
            m.em(60, texto(c, "OBS_CRE"));
            m.ate(127, valor(dinheiro(c, "VLR_CRE")));
            m.imprime();
        }
        m.branco();
    }

    // Writes one parcel as ten cells, matching the headings from ImprimeTitulo(). Both reports use
    // it, so a change in the cells affects the payee and the chart-account models alike.
    void linhaPlanilha(const QString& nome, const Linha& par, int dias, const vk::Decimal& porIndice, const vk::Decimal& corrigido,
                       const vk::Decimal& acumulado)
    {
        m.texto(nome);
        m.texto(texto(par, "NRO_TIT"));
        m.texto(texto(par, "NRO_PAR"));
        m.celula(data(par.value(QStringLiteral("DATA_EMI")).toDate()), QStringLiteral("D"));
        m.celula(data(par.value(QStringLiteral("DATA_VEN")).toDate()), QStringLiteral("D"));
        // The amount goes into one of two cells and the other is left blank, which keeps the later
        // cells in place. Five days late gives 5, blank, amount; a parcel not overdue gives blank,
        // amount, blank.
        if (dias > 0) {
            m.celula(QString::number(dias), QStringLiteral("N"));
            m.celula(QString(), QStringLiteral("N"));
            m.numero(porIndice);
        } else {
            m.texto(QString());
            m.numero(porIndice);
            m.celula(QString(), QStringLiteral("N"));
        }
        m.numero(corrigido);
        m.numero(acumulado);
        m.gravaLinha();
    }

    // The open parcels with their payee's name, all at once, in the payee's and due order.
    QList<Linha> parcelasPC()
    {
        // The left join keeps parcels whose payee has no record, with an empty name. A filter by
        // code, name or city drops them, since a comparison with null is not true.
        QString sql = QStringLiteral("SELECT C.COD_FOR, C.NRO_TIT, C.NRO_PAR, C.DATA_EMI, C.DATA_VEN, C.VLR_SALDO, C.OBS_TIT, C.BOL_REC, "
                                     "C.TAX_JDIA, C.COD_IND, C.PLANO_CONTA, CD.NOME_CAD FROM CONTASAPAGAR C "
                                     "LEFT JOIN CAD_CONTAS_PAGAR CD ON CD.COD_CAD = C.COD_FOR WHERE C.COD_FOR > 0");
        QVariantMap p;
        if (o.codigo) {
            sql += QStringLiteral(" and CD.Cod_cad = :cod");
            p[QStringLiteral("cod")] = *o.codigo;
        }
        if (o.nome) {
            sql += QStringLiteral(" and CD.Nome_Cad like :nome");
            // Matches the start of the name: "ana" becomes "ANA%". Since the pattern is upper
            // case, it relies on names stored in upper case where the database compares case.
            p[QStringLiteral("nome")] = o.nome->toUpper() + QLatin1Char('%');
        }
        if (o.cidade) {
            sql += QStringLiteral(" and CD.Cid_Cad like :cidade");
            p[QStringLiteral("cidade")] = o.cidade->toUpper() + QLatin1Char('%');
        }
        // The prefix ties the condition to the joined payee table, because the statement has two
        // tables.
        if (o.cadastro)
            sql += condicaoCadastro(*o.cadastro, QStringLiteral("CD."));
        if (o.toleranciaAtraso) {
            sql += QStringLiteral(" and C.Data_ven < :limite");
            p[QStringLiteral("limite")] = o.dataLimite;
        }
        if (o.boletoRecebido)
            sql += *o.boletoRecebido ? QStringLiteral(" and C.bol_rec='T'") : QStringLiteral(" and C.bol_rec='F'");
        if (o.empresa) {
            sql += QStringLiteral(" and C.cod_emp = :emp");
            p[QStringLiteral("emp")] = *o.empresa;
        }
        if (o.emissao) {
            sql += QStringLiteral(" and C.Data_emi >= :emi1 and C.Data_emi <= :emi2");
            p[QStringLiteral("emi1")] = o.emissao->first;
            p[QStringLiteral("emi2")] = o.emissao->second;
        }
        if (o.competencia) {
            sql += QStringLiteral(" and C.Comp_mes = :mes and C.Comp_ano = :ano");
            p[QStringLiteral("mes")] = o.competencia->mes;
            p[QStringLiteral("ano")] = o.competencia->ano;
        }
        // runPC() keeps this order within an account, so the choice on the form sorts the parcels
        // there, while the accounts themselves go by name.
        sql += o.ordemCodigo ? QStringLiteral(" ORDER BY CD.COD_CAD, C.DATA_VEN, C.NRO_TIT, C.NRO_PAR")
                             : QStringLiteral(" ORDER BY CD.NOME_CAD, C.DATA_VEN, C.NRO_TIT, C.NRO_PAR");
        return le(a.dtbAplicativoMrg, a.ibtAplicativoMrg, sql, p);
    }

    // The models by chart of accounts: the parcels grouped by their six levels in one pass, the
    // accounts walked by name.
    void runPC(const QDate& hoje, TdtmCaixaVKQ& caixa)
    {
        const QList<Linha> todas = parcelasPC();
        // The lists hold pointers to rows inside todas, which saves copying them. todas must
        // therefore stay alive and unchanged until the loops end, which its const helps to ensure.
        QMap<std::array<int, 6>, QList<const Linha*>> porNiveis;
        for (const Linha& l : todas)
            porNiveis[niveisPlano(texto(l, "PLANO_CONTA"))] << &l;
        std::vector<vk::livrocaixa::Conta> plano = vk::livrocaixa::planoDeContas(caixa);
        // A stable sort keeps accounts of the same name in the order in which they were read.
        std::stable_sort(plano.begin(), plano.end(), [](const auto& x, const auto& y) { return x.nome < y.nome; });
        const bool comLinhas = o.modelo == OpcoesContasAPagar::Modelo::RelatorioPC;
        ImprimeTitulo(hoje);
        Totais geral, conta;
        for (const auto& c : plano) {
            m.passo();
            // The key is all six levels, so an account gets just the parcels booked on exactly
            // that account; amounts of a lower account do not roll up into its parent.
            const auto it = porNiveis.constFind(c.n);
            if (it == porNiveis.cend() || it->isEmpty())
                continue;
            const QString nomeConta = QString::number(c.codigo) + QStringLiteral(" - ") + c.nome;
            m.TestaEnd(2);
            m.em(5, QStringLiteral("Conta: ") + nomeConta);
            m.em(70, c.ctb);
            // In the totalizer the name is not printed yet: it waits on the current line, and the
            // totals further down complete the same line.
            if (comLinhas)
                m.imprime();
            m.texto(QStringLiteral("Conta: ") + nomeConta);
            m.texto(c.ctb);
            m.gravaLinha();
            vk::Decimal acumulado;
            for (const Linha* par : *it) {
                const QDate venc = par->value(QStringLiteral("DATA_VEN")).toDate();
                // Positive means overdue at the limit date: due on 1 March with a limit of 11
                // March gives 10. Without a valid due date it is 0, and the parcel counts as not
                // yet due.
                const int dias = venc.isValid() ? int(venc.daysTo(o.dataLimite)) : 0;
                if (o.toleranciaAtraso && dias <= 0)
                    continue;
                const vk::Decimal porIndice = f.Pagar_ValorPorInd(par->value(QStringLiteral("COD_IND")).toInt(), dinheiro(*par, "VLR_SALDO"));
                const vk::Decimal corrigido = corrigidoDe(*par, porIndice, dias, false);
                // Comes before any sum, so a rejected parcel leaves no trace in the balance or in
                // the totals.
                if (!passaValores(corrigido))
                    continue;
                acumulado += corrigido;
                if (comLinhas) {
                    const QString obs = texto(*par, "OBS_TIT").left(30);
                    const bool comHistorico = o.historico && !obs.isEmpty();
                    // Reserves both lines at once, so a page break cannot part the history from
                    // its parcel.
                    m.TestaEnd(comHistorico ? 2 : 1);
                    m.em(1, texto(*par, "NOME_CAD"));
                    m.em(40, texto(*par, "NRO_TIT"));
                    m.em(62, texto(*par, "NRO_PAR"));
                    m.em(67, data(par->value(QStringLiteral("DATA_EMI")).toDate()));
                    m.em(80, data(venc));
                    // The days are padded to six places, and a parcel that is not late gets six
                    // blanks, so the column keeps its width.
                    m.em(92, dias > 0 ? QString::number(dias).rightJustified(6) : QString(6, QLatin1Char(' ')));
                    // The same amount lands in one of two columns: ending at 124 when overdue, at
                    // 108 when still to fall due. The totals below follow the same split.
                    m.ate(dias > 0 ? 124 : 108, valor(porIndice));
                    m.ate(140, valor(corrigido));
                    m.ate(156, valor(acumulado));
                    m.em(158, marcaBoleto(texto(*par, "BOL_REC")));
                    m.imprime();
                    // The history on a line of its own, under the amounts.
                    if (comHistorico) {
                        m.em(130, obs);
                        m.imprime();
                    }
                    linhaPlanilha(texto(*par, "NOME_CAD"), *par, dias, porIndice, corrigido, acumulado);
                }
                (dias > 0 ? conta.vencido : conta.vencer) += porIndice;
                (dias > 0 ? geral.vencido : geral.vencer) += porIndice;
                conta.corrigido += corrigido;
                geral.corrigido += corrigido;
            }
            if (comLinhas) {
                m.TestaEnd(3);
                m.branco();
                m.ate(72, QStringLiteral("Total: ") + nomeConta);
            } else {
                // One line is enough here, since the totalizer finishes the line begun with the
                // account name.
                m.TestaEnd(1);
            }
            m.ate(124, valor(conta.vencer));
            m.ate(140, valor(conta.vencido));
            m.ate(156, valor(conta.corrigido));
            m.imprime();
            m.texto(nomeConta);
            m.numero(conta.vencer);
            m.numero(conta.vencido);
            m.numero(conta.corrigido);
            m.gravaLinha();
            if (comLinhas)
                m.regua();
            // The next account must start from zero. Accounts skipped at the top of the loop add
            // nothing, so they need no reset.
            conta.zera();
        }
        m.TestaEnd(3);
        m.branco();
        m.ate(72, QStringLiteral("T O T A L    F I N A L: "));
        m.ate(124, valor(geral.vencer));
        m.ate(140, valor(geral.vencido));
        m.ate(156, valor(geral.corrigido));
        m.imprime();
        m.ate(85, QStringLiteral("TOTAL SEM JUROS: "));
        // The sum of index values, without interest; the corrected total above it includes
        // interest.
        m.ate(156, valor(geral.vencer + geral.vencido));
        m.imprime();
        // Comes last, once all lines are out.
        m.fecha();
    }

    // Prints the payee models. The parcels and credit sums of all payees are read once and then
    // looked up by code, so the loop needs no parcel query per payee.
    void run(const QDate& hoje, FileExcel* excel)
    {
        // The spreadsheet already reached the template when this object was built, so the
        // parameter has no work left to do.
        Q_UNUSED(excel);
        const QList<Linha> cadastros = contas();
        const QHash<int, QList<Linha>> todas = parcelas();
        const QHash<int, vk::Decimal> creditosDe = somaCreditos();
        ImprimeTitulo(hoje);
        m.passo();
        Totais geral, conta;
        for (const Linha& cad : cadastros) {
            m.passo();
            const int codCad = cad.value(QStringLiteral("COD_CAD")).toInt();
            const QString nome = texto(cad, "NOME_CAD");
            bool considerada = false;
            vk::Decimal acumulado;
            // A payee without parcels yields an empty list and passes through without a heading or
            // a total.
            for (const Linha& par : todas.value(codCad)) {
                const QDate venc = par.value(QStringLiteral("DATA_VEN")).toDate();
                const int dias = venc.isValid() ? int(venc.daysTo(o.dataLimite)) : 0;
                const bool vencida = dias > 0;
                // The tolerance itself is still forgiven: with 5, a parcel 5 days late is skipped
                // and one 6 days late is listed. Without a tolerance nothing is skipped, not even
                // parcels still to fall due.
                if (o.toleranciaAtraso && dias <= *o.toleranciaAtraso)
                    continue;
                // The heading waits for the first parcel past the tolerance, so payees with none
                // do not appear. The flag keeps it to once per payee and later decides whether a
                // total is printed.
                if (!considerada) {
                    considerada = true;
                    if (relatorio()) {
                        m.TestaEnd(2);
                        m.em(1, QString::number(codCad));
                        m.em(7, nome);
                        m.em(48, QStringLiteral("Telefone: ") + texto(cad, "FONE1_CAD") + QStringLiteral(" / ") + texto(cad, "FONE2_CAD"));
                        m.em(90, texto(cad, "ORIG_CAD"));
                        m.imprime();
                    }
                    // Taken once per payee, next to the heading. Inside the per-parcel sums the
                    // same credit would be counted again for each parcel.
                    conta.creditos = creditosDe.value(codCad);
                }
                const vk::Decimal porIndice = f.Pagar_ValorPorInd(par.value(QStringLiteral("COD_IND")).toInt(), dinheiro(par, "VLR_SALDO"));
                const vk::Decimal corrigido = corrigidoDe(par, porIndice, dias, true);
                if (!passaValores(corrigido))
                    continue;
                // Running balance of the payee over the listed parcels: corrected values of 100
                // and 50 show 100, then 150.
                acumulado += corrigido;
                if (relatorio()) {
                    linhaPlanilha(nome, par, dias, porIndice, corrigido, acumulado);
                    m.TestaEnd(1);
                    m.em(15, texto(par, "NRO_TIT"));
                    m.em(40, texto(par, "NRO_PAR"));
                    m.em(45, data(par.value(QStringLiteral("DATA_EMI")).toDate()));
                    m.em(60, data(venc));
                    // Blanks in place of a zero or negative count, at the same width of six.
                    m.em(73, vencida ? QString::number(dias).rightJustified(6) : QString(6, QLatin1Char(' ')));
                    if (vencida)
                        m.ate(101, valor(porIndice));
                    else
                        m.ate(87, valor(porIndice));
                    m.ate(115, valor(corrigido));
                    m.ate(125, valor(acumulado));
                    m.em(128, marcaBoleto(texto(par, "BOL_REC")));
                    // Limited to 30 characters, so the text starting at 130 stays within the page
                    // width of 160.
                    if (o.historico)
                        m.em(130, texto(par, "OBS_TIT").left(30));
                    m.imprime();
                }
                // The parcel goes to one side only, so vencer plus vencido is the total without
                // interest that finais() prints.
                if (vencida) {
                    conta.vencido += porIndice;
                    geral.vencido += porIndice;
                } else {
                    conta.vencer += porIndice;
                    geral.vencer += porIndice;
                }
                conta.corrigido += corrigido;
                geral.corrigido += corrigido;
            }
            if (considerada) {
                if (relatorio())
                    fechaContaRelatorio(codCad, nome, conta);
                else
                    linhaTotalizador(cad, nome, conta);
            }
            // Must come before the reset below, or the credits would be lost to the final total. A
            // payee with nothing listed adds zero here.
            geral.creditos += conta.creditos;
            conta.zera();
        }
        finais(geral);
        m.fecha();
    }

    // Closes the block of a payee in the report. The credits come off the corrected total and
    // leave the to-fall-due and overdue amounts as they are.
    void fechaContaRelatorio(int codCad, const QString& nome, const Totais& t)
    {
        // The block's two lines stay on one page.
        m.TestaEnd(2);
        m.ate(10, QStringLiteral("Total da conta: ") + nome);
        if (t.creditos > zero)
            ImprimeCreditos(codCad);
        // Works on a copy, as the totals are passed as const. With 500 corrected and 80 in
        // credits, the line shows 420.
        vk::Decimal corrigido = t.corrigido;
        if (t.creditos != zero) {
            m.ate(67, QStringLiteral("Creditos: ") + valor(t.creditos));
            corrigido -= t.creditos;
        }
        m.ate(87, valor(t.vencer));
        m.ate(101, valor(t.vencido));
        m.ate(127, valor(corrigido));
        m.imprime();
        m.regua();
    }

    // The totalizer's counterpart of fechaContaRelatorio(): the payee becomes one printed line and
    // one spreadsheet row, with no list of credits.
    void linhaTotalizador(const Linha& cad, const QString& nome, const Totais& t)
    {
        m.TestaEnd(1);
        m.ate(1, cad.value(QStringLiteral("COD_CAD")).toString() + QLatin1Char(' '));
        m.em(7, nome + QLatin1Char(' '));
        // Three letters of the origin are kept to leave room for both telephone numbers on the
        // line.
        m.em(43, QLatin1Char(' ') + texto(cad, "ORIG_CAD").left(3) + QStringLiteral(" Fone: ") + texto(cad, "FONE1_CAD") +
                     QStringLiteral(" / ") + texto(cad, "FONE2_CAD"));
        vk::Decimal corrigido = t.corrigido;
        if (t.creditos != zero) {
            m.ate(100, QStringLiteral("Creditos: ") + valor(t.creditos));
            corrigido -= t.creditos;
        }
        m.ate(120, valor(t.vencer));
        m.ate(140, valor(t.vencido));
        m.ate(160, valor(corrigido));
        m.imprime();
        m.texto(nome);
        m.numero(t.vencer);
        m.numero(t.vencido);
        m.numero(t.corrigido);
        m.gravaLinha();
    }

    // Prints the closing lines from the report-wide totals, which run() has added up by then.
    void finais(const Totais& g)
    {
        // Room for the blank line and the two total lines, so they stay on one page.
        m.TestaEnd(3);
        m.branco();
        const bool deduz = g.creditos > zero;
        m.ate(72, QStringLiteral("T O T A L    F I N A L: "));
        m.ate(87, valor(g.vencer + g.vencido - (deduz ? g.creditos : zero)));
        m.ate(101, valor(g.vencido));
        m.ate(127, valor(g.corrigido - (deduz ? g.creditos : zero)));
        m.imprime();
        m.ate(85, QStringLiteral("TOTAL SEM JUROS: "));
        // Index values of all listed parcels, with neither interest nor credits taken into
        // account.
        m.ate(127, valor(g.vencer + g.vencido));
        m.imprime();
    }
};

} // namespace

// Entry point of the report. progresso and excel go straight into the page template; hoje is the
// date handed to the page heading, while days late are counted from the limit date in the options.
void imprimeContasAPagar(TfrmRdp& r, TdtmAplicativo& aplicativo, TfrmFuncoesAplicativo& funcoes, const OpcoesContasAPagar& o,
                         FileExcel* excel, QProgressBar* progresso, const QDate& hoje, TdtmCaixaVKQ* caixa)
{
    // Called before any query of the report, since the reads in run() and runPC() follow it.
    novoRetrato(aplicativo);
    // The values fill the members in the order of their declaration, so moving a member of
    // ContasAPagar means changing this list as well.
    ContasAPagar c{r, aplicativo, funcoes, o, Molde(r, excel, progresso)};
    if (c.porPlano()) {
        // The chart of accounts is read through caixa, so without it the chart-account models
        // print nothing. The payee models do not need it.
        if (caixa)
            c.runPC(hoje, *caixa);
    } else {
        c.run(hoje, excel);
    }
}

} // namespace vk::pagar::relatorio
