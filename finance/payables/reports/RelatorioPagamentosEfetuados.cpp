/*
 * Lists the payments made in a date range, grouped by payment date, payee or cash-book account,
 * one by one or as group totals. The rows are all read first, the layout is settled, and one of
 * three loops prints them. The loops add to totals held in one struct, from which the line and
 * total methods print, so adding has to come before printing. em and ate place text for the report
 * line that imprime sends; texto, numero and celula fill the sheet row that gravaLinha sends. The
 * narrow line methods build both outputs side by side.
 */
#include "RelatorioPagamentosEfetuados.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <finance/cashbook/rules/LivroCaixaRegras.h>
#include <platform/db/Query.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QHash>
#include <QMap>

#include <algorithm>

namespace vk::pagar::relatorio {

namespace {

// One row of CONTASPAGAS. The texts are trimmed on reading, except plano, which goes to
// niveisPlano as stored.
struct Pagamento {
    int codFor = 0;
    QString nome, titulo, obsTit, obsPag, bol, tipo, plano;
    int parcela = 0;
    QDate pagamento;
    vk::Decimal valor, pago, juros, desconto, saldo; // valor: VLR_PAR by index
};

// Builds one query from the options that are set, each adding its condition and its bound value,
// and returns the rows in the order the printing loops rely on.
QList<Pagamento> lePagamentos(TdtmAplicativo& a, TfrmFuncoesAplicativo& f, const OpcoesPagamentos& o)
{
    QString sql = QStringLiteral("SELECT C.COD_FOR, C.NOM_FOR, C.NRO_TIT, C.NRO_PAR, C.DATA_PAG, C.VLR_PAR, C.VLR_PAG, C.VLR_SALDO, "
                                 "C.VLR_JUROS, C.VLR_DESC, C.OBS_TIT, C.OBS_PAG, C.BOL_REC, C.TIP_TIT, C.PLANO_CONTA, C.COD_IND "
                                 "FROM CONTASPAGAS C WHERE (C.COD_FOR > 0) AND (C.DATA_PAG >= :pag1) AND (C.DATA_PAG <= :pag2)");
    QVariantMap p{{QStringLiteral("pag1"), o.pagamento1}, {QStringLiteral("pag2"), o.pagamento2}};
    if (o.nome) {
        sql += QStringLiteral(" AND (C.NOM_FOR LIKE :nome)");
        // The typed name is put in upper case and matched as a prefix: "silva" becomes "SILVA%".
        p[QStringLiteral("nome")] = o.nome->toUpper() + QLatin1Char('%');
    }
    if (o.numeroTitulo) {
        sql += QStringLiteral(" AND (C.NRO_TIT = :tit)");
        p[QStringLiteral("tit")] = *o.numeroTitulo;
    }
    if (o.cadastro)
        sql += condicaoTipoTitulo(*o.cadastro);
    if (o.boletoRecebido)
        sql += *o.boletoRecebido ? QStringLiteral(" and C.BOL_REC='T'") : QStringLiteral(" and C.BOL_REC='F'");
    // Compares with the amount paid, not with the value of the parcel.
    if (o.valorIgual) {
        sql += QStringLiteral(" AND (C.VLR_PAG = :igual)");
        p[QStringLiteral("igual")] = QVariant::fromValue(*o.valorIgual);
    }
    if (o.empresa) {
        sql += QStringLiteral(" AND C.COD_EMP = :emp");
        p[QStringLiteral("emp")] = *o.empresa;
    }
    if (o.emissao) {
        sql += QStringLiteral(" AND (C.DATA_EMI >= :emi1) AND (C.DATA_EMI <= :emi2)");
        p[QStringLiteral("emi1")] = o.emissao->first;
        p[QStringLiteral("emi2")] = o.emissao->second;
    }
    if (o.competencia) {
        sql += QStringLiteral(" and (C.Comp_mes = :mes and C.Comp_ano = :ano)");
        p[QStringLiteral("mes")] = o.competencia->mes;
        p[QStringLiteral("ano")] = o.competencia->ano;
    }
    // ModeloRDPrint1 and ModeloRDPrint2 find their groups by comparing neighbouring rows, so the
    // first sort column must be the one they group by; otherwise a date or payee would be split
    // into several groups. The chart grouping takes the date order and keeps it inside each
    // account.
    sql += o.agrupamento == OpcoesPagamentos::Agrupamento::Contas ? QStringLiteral(" ORDER BY C.COD_FOR, C.DATA_PAG, C.NRO_TIT, C.NRO_PAR")
                                                                  : QStringLiteral(" ORDER BY C.DATA_PAG, C.COD_FOR, C.NRO_TIT, C.NRO_PAR");
    vk::db::Query q(a.dtbAplicativoMrg, sql, p, &a.ibtAplicativoMrg);
    QList<Pagamento> r;
    const auto dec = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsDecimal(); };
    const auto txt = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsString().trimmed(); };
    for (q.Open(); !q.Eof(); q.Next()) {
        Pagamento x;
        x.codFor = q.FieldByName(QStringLiteral("COD_FOR")).AsInteger();
        x.nome = txt("NOM_FOR");
        x.titulo = txt("NRO_TIT");
        x.parcela = q.FieldByName(QStringLiteral("NRO_PAR")).AsInteger();
        x.pagamento = q.FieldByName(QStringLiteral("DATA_PAG")).AsDate();
        x.valor = f.Pagar_ValorPorInd(q.FieldByName(QStringLiteral("COD_IND")).AsInteger(), dec("VLR_PAR"));
        x.pago = dec("VLR_PAG");
        x.saldo = dec("VLR_SALDO");
        x.juros = dec("VLR_JUROS");
        x.desconto = dec("VLR_DESC");
        x.obsTit = txt("OBS_TIT");
        x.obsPag = txt("OBS_PAG");
        x.bol = txt("BOL_REC");
        x.tipo = txt("TIP_TIT");
        x.plano = q.FieldByName(QStringLiteral("PLANO_CONTA")).AsString();
        r << x;
    }
    return r;
}

// "#0.00": no thousands separator.
QString simples(const vk::Decimal& v)
{
    const vk::ui::NumberFormat f = TfrmCadastroPadrao::formatoNumeros();
    // Rounds to cents and formats first, then takes the grouping mark out, so 1234.5 keeps its
    // four whole digits together.
    return vk::ui::formatNumber(v.round(2), 2, f).remove(f.thousands);
}

QString ajusta(const QString& s, int n) { return AjustaLargura(s, n, true); }

// State and layout of one run. The first four members are filled by position in imprimePagamentos,
// so a new member belongs after m. Three of them are references: the data module, the functions
// form and the options must outlive this object.
struct Pagamentos {
    TdtmAplicativo& a;
    TfrmFuncoesAplicativo& f;
    const OpcoesPagamentos& o;
    Molde m;
    // Chooses the wide text lines. These fill no sheet cells, so it must stay false whenever a
    // sheet is written; imprimePagamentos sees to that.
    bool largo = false;
    // Filled by soma and set back to zero by fechaGrupo; the chart grouping does not use them.
    vk::Decimal gValor, gPago, gJuros, gDesc; // the group's
    // acumulado grows by the amount paid in soma, but by VLR_SALDO in Modelo_por_PC. The line
    // methods print it as a running total under "Saldo pagamento".
    vk::Decimal acumulado, juros, desconto;   // the run's
    // Filled by divida and documento on first use, so a payee with many payments costs one query
    // of each kind per run.
    QHash<int, vk::Decimal> dividas;
    QHash<int, QString> documentos;

    bool relatorio() const { return o.modelo == OpcoesPagamentos::Modelo::Relatorio; }
    bool porData() const { return o.agrupamento == OpcoesPagamentos::Agrupamento::Datas; }
    QString periodo() const { return data(o.pagamento1) + QStringLiteral(" a ") + data(o.pagamento2); }

    // The payee's open balance today, whatever the filters: plain balances and those by index.
    vk::Decimal divida(int codFor)
    {
        const auto it = dividas.constFind(codFor);
        if (it != dividas.cend())
            return *it;
        vk::db::Query q(a.dtbAplicativoMrg, QStringLiteral("SELECT VLR_SALDO, COD_IND FROM CONTASAPAGAR WHERE COD_FOR = :f"),
                        {{QStringLiteral("f"), codFor}}, &a.ibtAplicativoMrg);
        // Plain balances are added as they are, while the indexed sum is rounded to cents after
        // each step. Two converted values of 10.004 give 10.00 and then 20.00, where a single
        // rounding at the end would give 20.01.
        vk::Decimal semIndice, comIndice;
        for (q.Open(); !q.Eof(); q.Next()) {
            const int ind = q.FieldByName(QStringLiteral("COD_IND")).AsInteger();
            const vk::Decimal s = q.FieldByName(QStringLiteral("VLR_SALDO")).AsDecimal();
            if (ind <= 0)
                semIndice += s;
            else
                comIndice = (comIndice + f.Pagar_ValorPorInd(ind, s)).round(2);
        }
        return dividas[codFor] = semIndice + comIndice;
    }
    QString documento(int codFor)
    {
        const auto it = documentos.constFind(codFor);
        if (it != documentos.cend())
            return *it;
        vk::db::Query q(a.dtbAplicativoMrg, QStringLiteral("SELECT CNPJ_CPF FROM CAD_CONTAS_PAGAR WHERE COD_CAD = :c ORDER BY COD_CAD"),
                        {{QStringLiteral("c"), codFor}}, &a.ibtAplicativoMrg);
        q.Open();
        // An empty text is stored as well when the payee has no register row, so the query is not
        // repeated for it.
        return documentos[codFor] = q.Eof() ? QString() : q.FieldByName(QStringLiteral("CNPJ_CPF")).AsString().trimmed();
    }

    // Sets the width, opens the report with its captions and writes the heading row of the sheet.
    // It has to run before the printing loops.
    void ImprimeTitulo(int largura, const QDate& hoje)
    {
        m.largura = largura;
        const QString E = QStringLiteral("E"), D = QStringLiteral("D");
        QString captions;
        // Caption columns have to follow the em and ate positions of the line methods: linhaLarga
        // for the wide layout by date, ImprimeLinha for the narrow one, and the two halves of
        // ImprimeLinha2 by payee.
        if (porData() && largo)
            captions = m.linhaTitulo({{1, QStringLiteral("Conta"), E}, {40, QString::fromUtf8("Título/parc"), E}, {65, QStringLiteral("Valor parcela"), D},
                                      {78, QStringLiteral("Valor pago"), D}, {95, QStringLiteral("Saldo pagamento"), D},
                                      {98, QString::fromUtf8("Observação do titulo"), E}, {130, QString::fromUtf8("Observação do pagamento"), E},
                                      {133, QStringLiteral("Bol"), E}});
        else if (porData())
            captions = m.linhaTitulo({{1, QStringLiteral("Conta"), E}, {70, QString::fromUtf8("Título"), E}, {91, QStringLiteral("Parcela"), D},
                                      {103, QStringLiteral("Vlr parcela"), D}, {115, QStringLiteral("Valor pago"), D},
                                      {130, QStringLiteral("Sld pagamento"), D}, {133, QStringLiteral("Bol"), E}});
        else if (largo)
            captions = m.linhaTitulo({{1, QStringLiteral("Data"), E}, {15, QString::fromUtf8("Título/parccela"), E}, {45, QStringLiteral("Valor parcela"), D},
                                      {57, QStringLiteral("Valor pago"), D}, {75, QStringLiteral("Saldo pagamento"), D},
                                      {78, QString::fromUtf8("Observação do titulo"), E}, {120, QString::fromUtf8("Observação do pagamento"), E},
                                      {133, QStringLiteral("Bol"), E}});
        else
            captions = m.linhaTitulo({{30, QStringLiteral("Data"), E}, {50, QString::fromUtf8("Título"), E}, {70, QStringLiteral("Parcela"), E},
                                      {95, QStringLiteral("Valor parcela"), D}, {110, QStringLiteral("Valor pago"), D},
                                      {130, QStringLiteral("Saldo pagamento"), D}, {133, QStringLiteral("Bol"), E}});
        const QStringList titulos{(QStringLiteral("     Periodo de: ") + periodo()).leftJustified(largura), captions,
                                  QString(largura, QLatin1Char('-'))};
        m.abre(largura, QStringLiteral("Pagamento efetuados"), titulos, hoje);
        // The cells must come in the order in which the rows are filled later: by ImprimeTotal for
        // the totals model, by ImprimeLinha or ImprimeLinha2 for single payments. By date the date
        // cell comes first, by payee the account cell.
        if (!relatorio()) {
            m.texto(porData() ? QStringLiteral("Data") : QStringLiteral("Conta"));
            for (const char* t : {"Jr", "Dc", "Valor parcela", "Valor pago", "Saldo pagamento"})
                m.texto(QString::fromUtf8(t));
        } else {
            if (porData()) {
                m.texto(QStringLiteral("Data"));
                m.texto(QStringLiteral("Conta"));
            } else {
                m.texto(QStringLiteral("Conta"));
                m.texto(QStringLiteral("Data"));
            }
            for (const char* t : {"Título", "Parcela", "Valor parcela", "Valor pago", "Saldo pagamento"})
                m.texto(QString::fromUtf8(t));
            if (o.historico) {
                m.texto(QString::fromUtf8("Observação do titulo"));
                m.texto(QString::fromUtf8("Observação do pagamento"));
            }
        }
        m.gravaLinha();
    }

    // Prints both notes on a second text line, in the narrow layout only. The wide lines carry
    // shortened notes in their own columns whether or not this option is set.
    void historico(const Pagamento& p)
    {
        if (!o.historico)
            return;
        m.em(1, p.obsTit);
        m.em(60, p.obsPag);
        m.imprime();
    }
    // Adds the last two cells of the row, matching the two headings that ImprimeTitulo writes
    // under the same option.
    void historicoPlanilha(const Pagamento& p)
    {
        if (!o.historico)
            return;
        m.texto(p.obsTit);
        m.texto(p.obsPag);
    }
    QString parcela(const Pagamento& p) const { return PreencheZeros(p.parcela, 2); }

    // A payment's line by date (`marca`: the short mark and the document).
    void ImprimeLinha(const Pagamento& p, const QString& marca)
    {
        if (largo) {
            linhaLarga(p, p.nome + marca);
            return;
        }
        m.TestaEnd(2);
        m.em(1, QString::number(p.codFor));
        // The text line cuts the name with its mark to 35 characters, so a long name loses the
        // document at the end first; the sheet cell below gets it whole.
        m.em(7, (p.nome + marca).left(35));
        m.em(70, p.titulo);
        m.ate(90, parcela(p));
        m.ate(103, valor(p.valor));
        m.ate(115, valor(p.pago));
        // The running total of the run, this payment included, because soma is called before the
        // line is printed.
        m.ate(130, valor(acumulado));
        m.em(133, marcaBoleto(p.bol));
        // Ends at column 160, which fits because imprimePagamentos gives the date grouping that
        // width in the narrow layout too.
        m.ate(160, QStringLiteral("Sld Dev.: ") + simples(divida(p.codFor)));
        m.imprime();
        historico(p);
        m.texto(data(p.pagamento));
        m.texto(p.nome + marca);
        m.texto(p.titulo);
        m.texto(QString::number(p.parcela));
        m.numero(p.valor);
        m.numero(p.pago);
        m.numero(acumulado);
        historicoPlanilha(p);
        m.gravaLinha();
    }
    // The wide line by date and by chart account.
    void linhaLarga(const Pagamento& p, const QString& conta)
    {
        m.TestaEnd(1);
        m.em(1, ajusta(conta, 38));
        m.em(40, p.titulo + QLatin1Char('/') + parcela(p));
        m.ate(65, valor(p.valor));
        m.ate(78, valor(p.pago));
        m.ate(95, valor(acumulado));
        m.em(98, ajusta(p.obsTit, 30));
        m.em(130, ajusta(p.obsPag, 30));
        m.em(133, marcaBoleto(p.bol));
        m.imprime();
    }
    // By payee (`rotulo`: the payee's label of this row).
    void ImprimeLinha2(const Pagamento& p, const QString& rotulo)
    {
        if (largo) {
            m.TestaEnd(1);
            m.em(1, data(p.pagamento));
            m.em(15, p.titulo + QLatin1Char('/') + parcela(p));
            m.ate(45, valor(p.valor));
            m.ate(57, valor(p.pago));
            m.ate(75, valor(acumulado));
            m.em(78, ajusta(p.obsTit, 40));
            m.em(120, ajusta(p.obsPag, 40));
            m.em(133, marcaBoleto(p.bol));
            m.imprime();
            return;
        }
        m.TestaEnd(2);
        m.em(30, data(p.pagamento));
        m.em(50, p.titulo);
        m.em(70, parcela(p));
        m.ate(95, valor(p.valor));
        m.ate(110, valor(p.pago));
        m.ate(130, valor(acumulado));
        m.em(133, marcaBoleto(p.bol));
        m.imprime();
        historico(p);
        m.texto(rotulo);
        m.texto(data(p.pagamento));
        m.texto(p.titulo);
        m.texto(QString::number(p.parcela));
        m.numero(p.valor);
        m.numero(p.pago);
        m.numero(acumulado);
        historicoPlanilha(p);
        m.gravaLinha();
    }
    // By chart account.
    void ImprimeLinha3(const Pagamento& p)
    {
        const QString conta = p.nome + marcaTipoCurta(p.tipo);
        if (largo) {
            linhaLarga(p, conta);
            return;
        }
        m.TestaEnd(2);
        m.em(1, ajusta(conta, 48));
        m.em(50, p.titulo + QLatin1Char('/') + parcela(p));
        m.em(70, data(p.pagamento));
        m.ate(95, valor(p.valor));
        m.ate(110, valor(p.pago));
        m.ate(130, valor(acumulado));
        m.em(133, marcaBoleto(p.bol));
        m.imprime();
        historico(p);
        m.texto(conta);
        m.texto(data(p.pagamento));
        m.texto(p.titulo);
        m.texto(QString::number(p.parcela));
        m.numero(p.valor);
        m.numero(p.pago);
        m.numero(acumulado);
        historicoPlanilha(p);
        m.gravaLinha();
    }

    // The group's total (`grupo`: the date, or the payee's label for the sheet).
    void ImprimeTotal(const QString& grupo)
    {
        m.TestaEnd(1);
        if (largo) {
            if (porData()) {
                m.em(1, QStringLiteral("Total na data: ") + grupo);
                m.ate(35, QStringLiteral(" Jr. ") + valor(gJuros));
                m.ate(50, QStringLiteral("Dc. ") + valor(gDesc));
                m.ate(65, valor(gValor));
                m.ate(78, valor(gPago));
            } else {
                m.ate(15, QStringLiteral(" Jr. ") + valor(gJuros));
                m.ate(30, QStringLiteral("Dc. ") + valor(gDesc));
                m.ate(45, valor(gValor));
                m.ate(57, valor(gPago));
            }
        } else {
            if (porData())
                m.ate(50, QStringLiteral("Total na data: ") + grupo);
            m.ate(67, QStringLiteral(" Jr. ") + valor(gJuros));
            m.ate(80, QStringLiteral("Dc. ") + valor(gDesc));
            m.ate(95, valor(gValor));
            m.ate(110, valor(gPago));
            // Single payment lines already show the running total, so only the totals model prints
            // it here.
            if (!relatorio())
                m.ate(130, valor(acumulado));
        }
        m.imprime();
        m.branco();
        // Only the totals model writes a sheet row for the group; with single payments the sheet
        // holds the payments alone and the text gets a ruler.
        if (relatorio()) {
            m.regua();
        } else {
            m.texto(grupo);
            m.numero(gJuros);
            m.numero(gDesc);
            m.numero(gValor);
            m.numero(gPago);
            m.numero(acumulado);
            m.gravaLinha();
        }
    }

    // Prints the run's interest, discount and accumulated amount in the text report; the sheet
    // gets no final row. By date in the wide layout the period takes a line of its own and the
    // amounts follow on the next.
    void ImprimeTotalFinal()
    {
        m.TestaEnd(2);
        if (largo) {
            if (porData()) {
                m.em(1, QStringLiteral("Total das datas: ") + periodo());
                m.imprime();
                m.ate(35, QStringLiteral("Juros. ") + valor(juros));
                m.ate(50, QStringLiteral("Desc. ") + valor(desconto));
                m.ate(78, valor(acumulado));
            } else {
                m.em(1, QStringLiteral("Total das contas: "));
                m.ate(30, QStringLiteral("Juros. ") + valor(juros));
                m.ate(42, QStringLiteral("Desc. ") + valor(desconto));
                m.ate(57, valor(acumulado));
            }
            m.imprime();
            m.branco();
            return;
        }
        m.branco();
        m.TestaEnd(1);
        m.ate(50, porData() ? QStringLiteral("Total entre as datas: ") + periodo() : QStringLiteral("Total das contas: "));
        m.ate(70, QStringLiteral("Juros. ") + valor(juros));
        m.ate(90, QStringLiteral("Desc. ") + valor(desconto));
        m.ate(130, valor(acumulado));
        m.imprime();
    }

    // acumulado moves with each payment so that the lines can show it, while the run's interest
    // and discount wait for fechaGrupo.
    void soma(const Pagamento& p)
    {
        gValor += p.valor;
        gPago += p.pago;
        gJuros += p.juros;
        gDesc += p.desconto;
        acumulado += p.pago;
    }
    // Carries the group into the run, prints it, then clears it. After payments of 100.00 and
    // 50.00 the group shows 150.00; a next group of 30.00 shows 30.00, with 180.00 accumulated.
    void fechaGrupo(const QString& grupo)
    {
        juros += gJuros;
        desconto += gDesc;
        ImprimeTotal(grupo);
        gValor = gPago = gJuros = gDesc = vk::Decimal();
    }

    // Expects the rows sorted by payment date. A group opens when the previous row has another
    // date and closes when the next one does, or at either end of the list, so an empty list
    // prints no group.
    void ModeloRDPrint1(const QList<Pagamento>& ps)
    {
        for (qsizetype i = 0; i < ps.size(); ++i) {
            const Pagamento& p = ps[i];
            if (i == 0 || ps[i - 1].pagamento != p.pagamento) {
                m.passo();
                m.TestaEnd(2);
                m.em(5, QStringLiteral("Data: ") + data(p.pagamento));
                // In the totals model the date stays in the line buffer and comes out together
                // with the amounts printed by ImprimeTotal.
                if (relatorio())
                    m.imprime();
            }
            soma(p);
            if (relatorio())
                ImprimeLinha(p, marcaTipoCurta(p.tipo) + QStringLiteral(": ") + documento(p.codFor));
            if (i + 1 == ps.size() || ps[i + 1].pagamento != p.pagamento)
                fechaGrupo(data(p.pagamento));
        }
    }

    // Same scheme as ModeloRDPrint1, but the groups change with the supplier code, so two payees
    // of the same name stay apart. The rows must come sorted by that code.
    void ModeloRDPrint2(const QList<Pagamento>& ps)
    {
        QString rotulo;
        for (qsizetype i = 0; i < ps.size(); ++i) {
            const Pagamento& p = ps[i];
            rotulo = p.nome + marcaTipoLonga(p.tipo) + QStringLiteral(": ") + documento(p.codFor);
            if (i == 0 || ps[i - 1].codFor != p.codFor) {
                m.passo();
                m.TestaEnd(2);
                // The label is built anew for each row, so the open balance is added only on the
                // first row of a payee.
                rotulo += QStringLiteral("    Saldo devedor: ") + simples(divida(p.codFor));
                m.em(5, QStringLiteral("Conta: ") + rotulo);
                m.imprime();
            }
            soma(p);
            if (relatorio())
                ImprimeLinha2(p, rotulo);
            if (i + 1 == ps.size() || ps[i + 1].codFor != p.codFor)
                fechaGrupo(rotulo);
        }
    }

    // Walks the chart of accounts instead of the payments and prints the accounts that have
    // payments on exactly their six levels; nothing is summed up into parent accounts. It keeps
    // its own totals and does not go through soma or fechaGrupo.
    void Modelo_por_PC(const QList<Pagamento>& ps, TdtmCaixaVKQ& caixa)
    {
        std::vector<vk::livrocaixa::Conta> plano = vk::livrocaixa::planoDeContas(caixa);
        // Accounts are printed by name; those with equal names keep the order in which
        // planoDeContas returned them.
        std::stable_sort(plano.begin(), plano.end(), [](const auto& x, const auto& y) { return x.nome < y.nome; });
        // The payments grouped by their six levels once, in their order.
        QMap<std::array<int, 6>, QList<const Pagamento*>> porNiveis;
        // The map holds pointers into ps, so the list must not change while the map is in use.
        for (const Pagamento& p : ps)
            porNiveis[niveisPlano(p.plano)] << &p;
        vk::Decimal totalConta, acumuladoContas;
        for (const auto& c : plano) {
            m.passo();
            totalConta = vk::Decimal();
            const auto it = porNiveis.constFind(c.n);
            if (it == porNiveis.cend() || it->isEmpty())
                continue;
            const QString conta = QString::number(c.codigo) + QStringLiteral(" - ") + c.nome;
            m.TestaEnd(2);
            m.em(5, QStringLiteral("Conta: ") + conta);
            m.em(60, c.ctb);
            // In the totals model the caption waits in the buffer and shares its line with the
            // account's total.
            if (relatorio())
                m.imprime();
            m.texto(QStringLiteral("Conta: ") + conta);
            m.texto(c.ctb);
            m.gravaLinha();
            for (const Pagamento* p : *it) {
                // All three sums take VLR_SALDO. Balances of 40.00 and 25.00 give an account total
                // of 65.00, and the next account starts again from zero while the accumulated sums
                // go on.
                totalConta += p->saldo;
                acumuladoContas += p->saldo;
                acumulado += p->saldo;
                juros += p->juros;
                desconto += p->desconto;
                if (relatorio())
                    ImprimeLinha3(*p);
            }
            // An account whose balances add up to zero or less gets no total, neither in the text
            // nor in the sheet, though its caption row is already in the sheet.
            if (totalConta > vk::Decimal()) {
                m.TestaEnd(1);
                if (relatorio())
                    m.ate(95, QStringLiteral("Total Conta: ") + conta);
                m.ate(115, valor(totalConta));
                if (!relatorio())
                    m.ate(130, valor(acumuladoContas));
                m.imprime();
                // The empty cells push the amounts to the right: with single payments, the total
                // and the accumulated sum land in the sixth and seventh cells, under "Valor pago"
                // and "Saldo pagamento".
                m.texto(QString());
                m.texto(QString());
                m.celula(QString(), QStringLiteral("N"));
                m.texto(QStringLiteral("Total Conta: "));
                m.texto(conta);
                m.celula(simplesPlanilha(totalConta), QStringLiteral("N"));
                m.celula(simplesPlanilha(acumuladoContas), QStringLiteral("N"));
                m.texto(QString());
                m.gravaLinha();
                if (relatorio())
                    m.regua();
            } else if (!relatorio()) {
                // No total line: the account's caption waiting in the buffer goes with nothing.
                m.linhaTitulo({});
            }
        }
    }
    // "#0.00" in the sheet.
    static QString simplesPlanilha(const vk::Decimal& v) { return v.round(2).toString(); }
};

} // namespace

// The mark carries its own separator, so "FO" after a name reads "name / FOR". An unknown or blank
// type gives an empty text, and the name then stands without a mark.
QString marcaTipoCurta(const QString& t)
{
    static const QHash<QString, QString> m{{QStringLiteral("DI"), QStringLiteral(" / DIV")}, {QStringLiteral("FO"), QStringLiteral(" / FOR")},
                                           {QStringLiteral("FU"), QStringLiteral(" / FUN")}, {QStringLiteral("VE"), QStringLiteral(" / VEN")},
                                           {QStringLiteral("TR"), QStringLiteral(" / TRA")}};
    return m.value(t.trimmed());
}

// Long form for the payee headings, with the same keys as marcaTipoCurta; a new type has to be
// added to both tables.
QString marcaTipoLonga(const QString& t)
{
    static const QHash<QString, QString> m{{QStringLiteral("DI"), QStringLiteral(" / DIVERSAS")},
                                           {QStringLiteral("FO"), QStringLiteral(" / FORNECEDOR")},
                                           {QStringLiteral("FU"), QStringLiteral(" / FUNCIONARIO")},
                                           {QStringLiteral("VE"), QStringLiteral(" / VENDEDOR")},
                                           {QStringLiteral("TR"), QStringLiteral(" / TRANSPORTADOR")}};
    return m.value(t.trimmed());
}

// Reads the payments, checks what the chart grouping needs, fixes the layout and then runs title,
// groups, final total and closing in that order. With no payments the title and a final total of
// zero are still printed.
void imprimePagamentos(TfrmRdp& r, TdtmAplicativo& aplicativo, TdtmCaixaVKQ* caixa, TfrmFuncoesAplicativo& funcoes,
                       const OpcoesPagamentos& o, FileExcel* excel, QProgressBar* progresso, const QDate& hoje)
{
    novoRetrato(aplicativo);
    const QList<Pagamento> ps = lePagamentos(aplicativo, funcoes, o);
    const bool plano = o.agrupamento == OpcoesPagamentos::Agrupamento::PlanoConta;
    if (plano) {
        // The chart can only be read through caixa, so without it the call ends here and no report
        // is opened.
        if (!caixa)
            return;
        for (const Pagamento& p : ps)
            niveisPlano(p.plano); // a bad PLANO_CONTA stops the run before the report opens
    }
    // The sheet is always the narrow layout.
    const bool pedido160 = o.largo160 && !excel;
    Pagamentos v{aplicativo, funcoes, o, Molde(r, excel, progresso)};
    // The wide lines exist only for single payments. A totals run by account that asks for 160
    // columns gets the wider page but keeps the narrow columns.
    v.largo = pedido160 && o.modelo == OpcoesPagamentos::Modelo::Relatorio;
    int largura = 135;
    // By date the page is 160 columns in either layout, because the narrow line ends with the
    // payee's open balance at that column. By payee, only the wide lines need the extra width.
    switch (o.agrupamento) {
    case OpcoesPagamentos::Agrupamento::Datas: largura = 160; break;
    case OpcoesPagamentos::Agrupamento::Contas: largura = v.largo ? 160 : 135; break;
    case OpcoesPagamentos::Agrupamento::PlanoConta: largura = pedido160 ? 160 : 135; break;
    }
    v.ImprimeTitulo(largura, hoje);
    if (plano)
        v.Modelo_por_PC(ps, *caixa);
    else if (v.porData())
        v.ModeloRDPrint1(ps);
    else
        v.ModeloRDPrint2(ps);
    v.ImprimeTotalFinal();
    v.m.fecha();
}

} // namespace vk::pagar::relatorio
