/*
 * Reads the payable parcels due in a period and prints them as a forecast, grouped by due date or
 * by account of the chart, with text lines and spreadsheet rows produced side by side.
 * imprimePrevisao loads the rows with leParcelas, then takes one Previsao through ImprimeTitulo,
 * porData or porPlano, and ImprimeTotalFinal before closing its Molde. The groupings share two
 * sums: grupo, restarted for each group, and saldo, which runs through the whole report. Both must
 * be raised before a line is printed, because the print methods only read them.
 */
#include "RelatorioPrevisaoPagamentos.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <finance/cashbook/rules/LivroCaixaRegras.h>
#include <platform/db/Query.h>

#include <QVariantMap>

#include <algorithm>

namespace vk::pagar::relatorio {

namespace {

// One row of the query, detached from it so that the groupings can look at neighbouring rows. bol
// and plano keep the raw column text; marcaBoleto and niveisPlano interpret them later.
struct Parcela {
    int codFor = 0;
    QString nome, titulo, bol, plano;
    int parcela = 0;
    QDate emissao, vencimento;
    vk::Decimal valor; // balance by index
};

// Builds the SELECT by adding one condition per option that is set, so the filters combine with
// AND. The SQL text and the map p must stay in step: each placeholder added needs its entry in p.
QList<Parcela> leParcelas(TdtmAplicativo& a, TfrmFuncoesAplicativo& f, const OpcoesPrevisao& o)
{
    QString sql = QStringLiteral("SELECT C.COD_FOR, C.NOM_FOR, C.NRO_TIT, C.NRO_PAR, C.DATA_EMI, C.DATA_VEN, C.VLR_SALDO, C.COD_IND, "
                                 "C.BOL_REC, C.PLANO_CONTA FROM CONTASAPAGAR C WHERE (C.COD_FOR > 0)"
                                 " AND (C.DATA_VEN >= :ven1) AND (C.DATA_VEN <= :ven2)");
    QVariantMap p{{QStringLiteral("ven1"), o.vencimento1}, {QStringLiteral("ven2"), o.vencimento2}};
    // A typed "sil" becomes "SIL%". An empty name would become "%", which still leaves out rows
    // whose NOM_FOR is null.
    if (o.nome) {
        sql += QStringLiteral(" AND (C.NOM_FOR LIKE :nome)");
        p[QStringLiteral("nome")] = o.nome->toUpper() + QLatin1Char('%');
    }
    if (o.numeroTitulo) {
        sql += QStringLiteral(" AND (C.NRO_TIT = :tit)");
        p[QStringLiteral("tit")] = *o.numeroTitulo;
    }
    // Both ends are included, and a parcel without an issue date fails the comparison, so it
    // disappears once this filter is set.
    if (o.emissao) {
        sql += QStringLiteral(" AND (C.DATA_EMI >= :emi1) AND (C.DATA_EMI <= :emi2)");
        p[QStringLiteral("emi1")] = o.emissao->first;
        p[QStringLiteral("emi2")] = o.emissao->second;
    }
    // Compared with VLR_SALDO as stored, before Pagar_ValorPorInd is applied; for an indexed
    // parcel the printed amount can therefore differ from the one tested here.
    if (o.valorAcima) {
        sql += QStringLiteral(" AND (C.VLR_SALDO >= :acima)");
        p[QStringLiteral("acima")] = QVariant::fromValue(*o.valorAcima);
    }
    if (o.valorIgual) {
        sql += QStringLiteral(" AND (C.VLR_SALDO = :igual)");
        p[QStringLiteral("igual")] = QVariant::fromValue(*o.valorIgual);
    }
    if (o.cadastro)
        sql += condicaoTipoTitulo(*o.cadastro);
    // The test asks whether the option is set, not whether it is true: unset takes both kinds,
    // false takes only 'F'. A null bol_rec matches neither.
    if (o.boletoRecebido)
        sql += *o.boletoRecebido ? QStringLiteral(" and C.bol_rec='T'") : QStringLiteral(" and C.bol_rec='F'");
    if (o.empresa) {
        sql += QStringLiteral(" and C.cod_emp = :emp");
        p[QStringLiteral("emp")] = *o.empresa;
    }
    if (o.competencia) {
        sql += QStringLiteral(" and (C.Comp_mes = :mes and C.Comp_ano = :ano)");
        p[QStringLiteral("mes")] = o.competencia->mes;
        p[QStringLiteral("ano")] = o.competencia->ano;
    }
    // Whatever order is chosen, DATA_VEN comes first. porData finds its groups by comparing
    // neighbours, so without this a due date would be split into several groups with partial
    // totals.
    switch (o.ordem) {
    case OpcoesPrevisao::Ordem::Emissao: sql += QStringLiteral(" ORDER BY C.DATA_VEN, C.DATA_EMI, C.NRO_TIT, C.NRO_PAR"); break;
    case OpcoesPrevisao::Ordem::Titulo: sql += QStringLiteral(" ORDER BY C.DATA_VEN, C.NRO_TIT, C.NRO_PAR"); break;
    case OpcoesPrevisao::Ordem::Nome: sql += QStringLiteral(" ORDER BY C.DATA_VEN, C.NOM_FOR, C.NRO_TIT, C.NRO_PAR"); break;
    }
    vk::db::Query q(a.dtbAplicativoMrg, &a.ibtAplicativoMrg);
    q.setSql(sql);
    q.setParams(p);
    q.Open();
    QList<Parcela> r;
    while (!q.Eof()) {
        Parcela x;
        x.codFor = q.FieldByName(QStringLiteral("COD_FOR")).value().toInt();
        x.nome = q.FieldByName(QStringLiteral("NOM_FOR")).value().toString().trimmed();
        x.titulo = q.FieldByName(QStringLiteral("NRO_TIT")).value().toString().trimmed();
        x.parcela = q.FieldByName(QStringLiteral("NRO_PAR")).value().toInt();
        x.emissao = q.FieldByName(QStringLiteral("DATA_EMI")).value().toDate();
        x.vencimento = q.FieldByName(QStringLiteral("DATA_VEN")).value().toDate();
        x.bol = q.FieldByName(QStringLiteral("BOL_REC")).value().toString();
        x.plano = q.FieldByName(QStringLiteral("PLANO_CONTA")).value().toString();
        // A balance that is null or cannot be read as a decimal counts as zero, so the parcel is
        // still listed without changing the sums.
        x.valor = f.Pagar_ValorPorInd(q.FieldByName(QStringLiteral("COD_IND")).value().toInt(),
                                      vk::decimalOf(q.FieldByName(QStringLiteral("VLR_SALDO")).value()).value_or(vk::Decimal()));
        r << x;
        q.Next();
    }
    q.Close();
    return r;
}

// State of one run. It keeps a reference to the options, which must outlive it, and sends its
// output through m. saldo is never reset, so at the end it is the sum of the parcels that were
// grouped.
struct Previsao {
    const OpcoesPrevisao& o;
    Molde m;
    vk::Decimal grupo, saldo;
    bool comLinhas() const { return o.modelo == OpcoesPrevisao::Modelo::Relatorio || o.modelo == OpcoesPrevisao::Modelo::RelatorioPC; }
    QString periodo() const { return data(o.vencimento1) + QStringLiteral(" a ") + data(o.vencimento2); }

    // Opens the report, so it must run before any other print method. The sheet gets the period as
    // a row of its own, then the eight headings in the order in which ImprimeLinha writes its
    // cells.
    void ImprimeTitulo(const QDate& hoje)
    {
        m.largura = 135;
        const QString E = QStringLiteral("E"), D = QStringLiteral("D");
        const QStringList titulos{
            (QStringLiteral("  Periodo de: ") + periodo() + QStringLiteral("  ")).rightJustified(135),
            m.linhaTitulo({{1, QStringLiteral("Nome da conta"), E},
                           {50, QStringLiteral("Titulo"), E},
                           {65, QStringLiteral("Parcela"), E},
                           {75, QString::fromUtf8("Emissão"), E},
                           {90, QStringLiteral("Vencimento"), E},
                           {115, QStringLiteral("Valor parcela"), D},
                           {130, QStringLiteral("Saldo acumulado"), D},
                           {133, QStringLiteral("Bol"), E}}),
            QString(135, QLatin1Char('-'))};
        m.abre(135, QStringLiteral("Previsao de pagamentos"), titulos, hoje);
        m.texto(QStringLiteral("Periodo de: ") + periodo());
        m.gravaLinha();
        for (const char* t : {"Nome da conta", "Título", "Parcela", "Emissão", "Vencimento", "Valor Parcela", "Saldo Acumulado", "Boleto"})
            m.texto(QString::fromUtf8(t));
        m.gravaLinha();
    }

    // The caller adds the parcel to saldo first, so the accumulated column already includes this
    // line. Parcels of 100.00, 50.00 and 30.00 show 100.00, 150.00 and 180.00.
    void ImprimeLinha(const Parcela& p)
    {
        m.TestaEnd(1);
        m.ate(1, QString::number(p.codFor) + QLatin1Char(' '));
        // Only the text report cuts the name, to keep it clear of the title at column 50; the
        // sheet receives it whole.
        m.em(7, p.nome.left(32));
        m.em(50, p.titulo);
        m.em(70, PreencheZeros(p.parcela, 2));
        m.em(75, data(p.emissao));
        m.em(90, data(p.vencimento));
        m.ate(115, valor(p.valor));
        m.ate(130, valor(saldo));
        m.em(133, marcaBoleto(p.bol));
        m.imprime();
        m.texto(QString::number(p.codFor) + QStringLiteral(" - ") + p.nome);
        m.texto(p.titulo);
        m.celula(QString::number(p.parcela), QStringLiteral("N"));
        m.texto(data(p.emissao));
        m.texto(data(p.vencimento));
        m.numero(p.valor);
        m.numero(saldo);
        m.texto(marcaBoleto(p.bol));
        m.gravaLinha();
    }

    // Fills the first three sheet columns (name, title, parcel number) of a total row, so that its
    // label starts in the fourth.
    void vazias()
    {
        m.texto(QString());
        m.texto(QString());
        m.celula(QString(), QStringLiteral("N"));
    }

    // Closes one due date from grupo; the caller clears grupo afterwards.
    void ImprimeTotal(const QDate& vencimento)
    {
        m.TestaEnd(1);
        m.ate(95, QStringLiteral("Total na data: ") + data(vencimento));
        m.ate(115, valor(grupo));
        // Without parcel lines the accumulated balance appears nowhere else in the text, so the
        // Totalizador shows it here. The sheet gets it in both models.
        if (o.modelo == OpcoesPrevisao::Modelo::Totalizador)
            m.ate(130, valor(saldo));
        m.imprime();
        vazias();
        m.texto(QStringLiteral("Total na data: ") + data(vencimento));
        m.numero(grupo);
        m.numero(saldo);
        m.texto(QString());
        m.gravaLinha();
        if (o.modelo != OpcoesPrevisao::Modelo::Totalizador) {
            m.regua();
            m.texto(QString());
            m.gravaLinha();
        }
    }

    // Prints saldo as the period's total. It also runs when no parcel was found, and then shows
    // zero.
    void ImprimeTotalFinal()
    {
        m.TestaEnd(2);
        m.branco();
        m.ate(95, QStringLiteral("Total entre as datas: ") + periodo());
        m.ate(130, valor(saldo));
        m.imprime();
        m.texto(QString());
        m.gravaLinha();
        vazias();
        m.texto(QStringLiteral("Total entre as datas: "));
        m.texto(periodo());
        m.texto(QString());
        m.numero(saldo);
        m.texto(QString());
        m.gravaLinha();
    }

    // Walks the rows once, opening a group when the due date differs from the previous row and
    // closing it when it differs from the next. With 100.00 and 50.00 on one date and 30.00 on the
    // next, grupo gives 150.00 and 30.00 while saldo ends at 180.00.
    void porData(const QList<Parcela>& ps)
    {
        for (qsizetype i = 0; i < ps.size(); ++i) {
            const Parcela& p = ps[i];
            // The index test comes first so that ps[i - 1] is not read for the first row; the
            // closing test below guards ps[i + 1] in the same way.
            if (i == 0 || ps[i - 1].vencimento != p.vencimento) {
                m.passo();
                m.TestaEnd(2);
                m.em(5, QStringLiteral("Data: ") + data(p.vencimento));
                // In the Totalizador the date caption stays in the buffer, and ImprimeTotal
                // completes and prints that same line.
                if (comLinhas())
                    m.imprime();
            }
            grupo += p.valor;
            saldo += p.valor;
            if (comLinhas())
                ImprimeLinha(p);
            if (i + 1 == ps.size() || ps[i + 1].vencimento != p.vencimento) {
                ImprimeTotal(p.vencimento);
                grupo = vk::Decimal();
            }
        }
    }

    // Goes through the chart rather than the parcels, so accounts come out by name and a parcel is
    // printed and added to saldo only if its six levels match an account. Within an account the
    // parcels keep the order of the query.
    void porPlano(const QList<Parcela>& ps, TdtmCaixaVKQ& caixa)
    {
        std::vector<vk::livrocaixa::Conta> plano = vk::livrocaixa::planoDeContas(caixa);
        // Being stable, the sort leaves accounts of equal name in the order the chart gave them.
        std::stable_sort(plano.begin(), plano.end(), [](const auto& a, const auto& b) { return a.nome < b.nome; });
        // The parcels grouped by their six levels once, in their order.
        QMap<std::array<int, 6>, QList<const Parcela*>> porNiveis;
        // The map stores pointers into ps, so the list must not change or be copied away while
        // they are in use.
        for (const Parcela& p : ps)
            porNiveis[niveisPlano(p.plano)] << &p;
        const bool relatorio = o.modelo == OpcoesPrevisao::Modelo::RelatorioPC;
        for (const auto& c : plano) {
            // Counted before the check for parcels, so progress also advances on accounts that
            // print nothing.
            m.passo();
            grupo = vk::Decimal();
            const auto it = porNiveis.constFind(c.n);
            if (it == porNiveis.cend() || it->isEmpty())
                continue;
            const QString conta = QString::number(c.codigo) + QStringLiteral(" - ") + c.nome;
            m.TestaEnd(2);
            m.em(5, QStringLiteral("Conta: ") + conta);
            m.em(50, c.ctb);
            // In the TotalizadorPC the caption waits in the buffer and shares its line with the
            // total printed below.
            if (relatorio)
                m.imprime();
            m.texto(QStringLiteral("Conta: ") + conta);
            m.texto(c.ctb);
            m.gravaLinha();
            for (const Parcela* p : *it) {
                grupo += p->valor;
                saldo += p->valor;
                if (relatorio)
                    ImprimeLinha(*p);
            }
            // An account whose parcels sum to zero or less gets no total line, though its amounts
            // have already entered saldo.
            if (grupo > vk::Decimal()) {
                m.TestaEnd(1);
                if (relatorio)
                    m.ate(95, QStringLiteral("Total Conta: ") + conta);
                m.ate(115, valor(grupo));
                if (!relatorio)
                    m.ate(130, valor(saldo));
                m.imprime();
                vazias();
                m.texto(QStringLiteral("Total Conta: "));
                m.texto(conta);
                m.numero(grupo);
                m.numero(saldo);
                m.texto(QString());
                m.gravaLinha();
                if (relatorio)
                    m.regua();
            } else if (!relatorio) {
                // No total line: the account's caption waiting in the buffer goes with nothing.
                m.linhaTitulo({});
            }
        }
    }
};

} // namespace

// Does everything that can stop the run, such as reading the rows and checking the chart codes,
// before ImprimeTitulo opens the report.
void imprimePrevisao(TfrmRdp& r, TdtmAplicativo& aplicativo, TdtmCaixaVKQ* caixa, TfrmFuncoesAplicativo& funcoes,
                     const OpcoesPrevisao& o, FileExcel* excel, QProgressBar* progresso, const QDate& hoje)
{
    novoRetrato(aplicativo);
    const QList<Parcela> ps = leParcelas(aplicativo, funcoes, o);
    const bool plano = o.modelo == OpcoesPrevisao::Modelo::RelatorioPC || o.modelo == OpcoesPrevisao::Modelo::TotalizadorPC;
    if (plano) {
        // Without the cash book there is no chart to group by, so the run ends here with nothing
        // printed.
        if (!caixa)
            return;
        // The result is dropped on purpose: the call is made for its exception. porPlano converts
        // the same texts again, by then known to be well formed.
        for (const Parcela& p : ps)
            niveisPlano(p.plano); // a bad PLANO_CONTA stops the run before the report opens
    }
    Previsao v{o, Molde(r, excel, progresso), {}, {}};
    v.ImprimeTitulo(hoje);
    if (plano)
        v.porPlano(ps, *caixa);
    else
        v.porData(ps);
    v.ImprimeTotalFinal();
    v.m.fecha();
}

} // namespace vk::pagar::relatorio
