/*
 * Turns cheque filters into SQL text with bound values, reads the matching cheques and prints them
 * as a paged text report. Both entry points, the filtered report and the single lot, end in the
 * same printing routine and differ in the connection they read through and in how they find
 * customer names. The printing routine does not sort: it starts a group whenever the key changes
 * from one row to the next, so the order clause has to suit the model. A line counter shared by
 * its local helpers decides where pages break.
 */
#include "RelatorioCheques.h"

#include <core/frmRdp.h>
#include <data/RecordApi.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QHash>

namespace vk::receber {

namespace {

const QString E = QStringLiteral("E"), D = QStringLiteral("D");

// A NULL date, or a column absent from the row, leaves the cell blank.
QString data(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }
QString texto(const QVariantMap& c, const char* campo) { return c.value(QLatin1String(campo)).toString(); }
// A cheque without a usable amount counts as zero, both in its printed cell and in the totals, so
// the two agree.
vk::Decimal valor(const QVariantMap& c) { return vk::decimalOf(c.value(QStringLiteral("VLR_CHQ"))).value_or(vk::Decimal()); }

} // namespace

// The grouped models put their group column first, since the printing breaks groups by comparing
// neighbouring rows; the chosen order then applies inside each group. PorBanco with Emitente gives
// " order by cod_ban,Nom_chq".
QString ordemCheques(ModeloCheques modelo, OrdemCheques ordem)
{
    const QString campo = ordem == OrdemCheques::Emissao      ? QStringLiteral("Data_emi")
                        : ordem == OrdemCheques::Vencimento ? QStringLiteral("Data_Ven")
                                                            : QStringLiteral("Nom_chq");
    switch (modelo) {
    case ModeloCheques::Conferencia: return QStringLiteral(" order by ") + campo;
    case ModeloCheques::PorBanco: return QStringLiteral(" order by cod_ban,") + campo;
    case ModeloCheques::PorVencimento: return QStringLiteral(" order by Data_Ven,") + campo;
    }
    return {};
}

// Each condition starts with " and ", so the caller's text must already hold one before it. The
// map filled here must go to the same query, because the text holds only parameter names.
QString condicoesCheques(const FiltroCheques& f, QVariantMap& p)
{
    QString w;
    // Adds the condition and its bound value in one step, so a parameter in the text cannot be
    // left without its value.
    const auto e = [&](const QString& cond, const QString& nome, const QVariant& v) {
        w += QStringLiteral(" and ") + cond;
        p.insert(nome, v);
    };
    if (f.cliente) e(QStringLiteral("Cod_Cli = :fcli"), QStringLiteral("fcli"), *f.cliente);
    // A period applies only when both ends are given, and both days are included; with a single
    // end set there is no date condition.
    if (f.emissaoDe && f.emissaoAte) {
        e(QStringLiteral("Data_Emi >= :femi1"), QStringLiteral("femi1"), *f.emissaoDe);
        e(QStringLiteral("Data_Emi <= :femi2"), QStringLiteral("femi2"), *f.emissaoAte);
    }
    if (f.vencimentoDe && f.vencimentoAte) {
        e(QStringLiteral("Data_Ven >= :fven1"), QStringLiteral("fven1"), *f.vencimentoDe);
        e(QStringLiteral("Data_Ven <= :fven2"), QStringLiteral("fven2"), *f.vencimentoAte);
    }
    if (f.agencia) e(QStringLiteral("nro_age = :fage"), QStringLiteral("fage"), *f.agencia);
    if (f.conta) e(QStringLiteral("nro_cta = :fcta"), QStringLiteral("fcta"), *f.conta);
    // With baixados and ativos both set, chq_comp would have to be 'T' and 'F' at once, which no
    // row meets, so the result is empty.
    if (f.baixados) w += QStringLiteral(" and chq_comp = 'T'");
    if (f.ativos) w += QStringLiteral(" and chq_comp = 'F'");
    if (f.retornados) w += QStringLiteral(" and chq_retornado = 'T'");
    if (f.lote) e(QStringLiteral("nro_lote = :flote"), QStringLiteral("flote"), *f.lote);
    // The typed start of a name: STARTING WITH, so "%" and "_" are letters as well.
    if (f.emitente) e(QStringLiteral("nom_chq STARTING WITH :femit"), QStringLiteral("femit"), f.emitente->toUpper());
    // Upper-cased before binding, as for the emitente: typing "abc" looks for texts that begin
    // with "ABC".
    if (f.entregueA) e(QStringLiteral("repassado_a STARTING WITH :frep"), QStringLiteral("frep"), f.entregueA->toUpper());
    if (f.banco) e(QStringLiteral("cod_ban = :fban"), QStringLiteral("fban"), *f.banco);
    return w;
}

// The rows of one group must be adjacent, or that group is printed in pieces, each with its own
// heading and total. An empty list still prints the page header and a final total of zero.
void imprimeListaCheques(TfrmRdp& r, const QList<QVariantMap>& cheques, ModeloCheques modelo,
                         const std::function<QString(int)>& clienteAtivo)
{
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    const auto dinheiro = [&](const vk::Decimal& v) { return vk::ui::formatNumber(v, 2, formato); };
    const QString regua(135, QLatin1Char('-'));
    const bool conferencia = modelo == ModeloCheques::Conferencia;
    r.RDPAbrir(true, 6, 135, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    int linha = 6;
    const auto ImprimeTitulo = [&] {
        linha = 6;
        if (conferencia) {
            r.RDPCabecalho(QStringLiteral("Relatório de conferência de cheques"));
            r.RDPAjustaLinha(1, QStringLiteral("Cliente"), E);
            r.RDPAjustaLinha(51, QStringLiteral("Emissão"), E);
            r.RDPAjustaLinha(65, QStringLiteral("Banco"), E);
            r.RDPAjustaLinha(79, QStringLiteral("Agencia"), D);
            r.RDPAjustaLinha(82, QStringLiteral("Conta"), E);
            r.RDPAjustaLinha(105, QStringLiteral("N. Cheque"), D);
            r.RDPAjustaLinha(108, QStringLiteral("Vencimento"), E);
            r.RDPAjustaLinha(133, QStringLiteral("Valor cheque"), D);
            r.RDPPrintAjuste(linha++);
            r.RDPAjustaLinha(5, QStringLiteral("Emitente"), E);
            r.RDPAjustaLinha(35, QStringLiteral("Entregue a..."), E);
            r.RDPAjustaLinha(65, QStringLiteral("Observação"), E);
            r.RDPAjustaLinha(105, QStringLiteral("Atv/bxd/ret"), E);
            r.RDPAjustaLinha(130, QStringLiteral("Lote"), D);
            r.RDPPrintAjuste(linha++);
        } else {
            r.RDPCabecalho(modelo == ModeloCheques::PorBanco ? QStringLiteral("Relatório de conferencia de cheques / bancos")
                                                             : QStringLiteral("Relatório de conferencia de cheques / vencimentos"));
            r.RDPAjustaLinha(1, QStringLiteral("Cliente"), E);
            r.RDPAjustaLinha(31, QStringLiteral("Emitente"), E);
            r.RDPAjustaLinha(61, QStringLiteral("Emissão"), E);
            r.RDPAjustaLinha(75, QStringLiteral("Banco"), E);
            r.RDPAjustaLinha(88, QStringLiteral("Agencia"), D);
            r.RDPAjustaLinha(90, QStringLiteral("Conta"), E);
            r.RDPAjustaLinha(110, QStringLiteral("N. cheque"), D);
            r.RDPAjustaLinha(113, QStringLiteral("Vencimento"), E);
            r.RDPAjustaLinha(135, QStringLiteral("Valor cheque"), D);
            r.RDPPrintAjuste(linha++);
        }
        r.RDPLinha(linha++, 1, false, E, regua);
    };
    const auto TestaEnd = [&](int n) {
        if (r.UltimaLinha - n < linha) {
            r.RDPRodape();
            ImprimeTitulo();
        }
    };
    // The customer's code and name when the customer is active, cut to the model's width.
    const auto cliente = [&](const QVariantMap& c) {
        // A NULL code reads as 0 and leaves the customer blank without a lookup.
        const int codigo = c.value(QStringLiteral("COD_CLI")).toInt();
        if (codigo <= 0) return QString();
        const QString nome = clienteAtivo(codigo);
        if (nome.isEmpty()) return QString();
        // Code 12 prints as "12-" and the name. The cut keeps the text clear of the next column,
        // which starts at 51 in the conference model and at 31 in the grouped ones.
        return (QString::number(codigo) + QLatin1Char('-') + nome).left(conferencia ? 40 : 30);
    };

    ImprimeTitulo();
    vk::Decimal total, totalGrupo;
    if (conferencia) {
        for (const QVariantMap& c : cheques) {
            // Two lines of cells and the rule, kept together on one page.
            TestaEnd(3);
            r.RDPAjustaLinha(1, cliente(c), E);
            r.RDPAjustaLinha(51, data(c.value(QStringLiteral("DATA_EMI"))), E);
            r.RDPAjustaLinha(65, texto(c, "COD_BAN"), E);
            r.RDPAjustaLinha(77, texto(c, "NRO_AGE"), D);
            r.RDPAjustaLinha(82, texto(c, "NRO_CTA"), E);
            r.RDPAjustaLinha(105, texto(c, "NRO_CHQ"), D);
            r.RDPAjustaLinha(108, data(c.value(QStringLiteral("DATA_VEN"))), E);
            r.RDPAjustaLinha(133, dinheiro(valor(c)), D);
            r.RDPPrintAjuste(linha++);
            r.RDPAjustaLinha(5, texto(c, "NOM_CHQ"), E);
            r.RDPAjustaLinha(35, texto(c, "REPASSADO_A"), E);
            r.RDPAjustaLinha(65, texto(c, "OBSERV1"), E);
            // The bars fall on columns 104, 108, 112 and 116, so an X at 106, 110 or 114 lands in
            // the middle of a box. A CHQ_COMP other than "F", even an empty one, marks the second
            // box.
            r.RDPAjustaLinha(104, QStringLiteral("|   |   |   |"), E);
            // The box of the state: active, compensated; and returned beside it.
            r.RDPAjustaLinha(texto(c, "CHQ_COMP") != QLatin1String("F") ? 110 : 106, QStringLiteral("X"), D);
            // Independent of the mark before it, so a cheque can carry two.
            if (texto(c, "CHQ_RETORNADO") == QLatin1String("T")) r.RDPAjustaLinha(114, QStringLiteral("X"), D);
            r.RDPAjustaLinha(130, texto(c, "NRO_LOTE"), D);
            r.RDPPrintAjuste(linha++);
            r.RDPLinha(linha++, 1, false, E, regua);
            total += valor(c);
        }
    } else {
        // Grouped by bank or by due date: the heading when the group changes, the group's
        // total after its last cheque.
        const bool porBanco = modelo == ModeloCheques::PorBanco;
        // The key is the printed text itself, used both to compare rows and in the heading and
        // total. A NULL bank gives "0" and a NULL due date gives empty text.
        const auto grupo = [&](const QVariantMap& c) {
            return porBanco ? QString::number(c.value(QStringLiteral("COD_BAN")).toInt()) : data(c.value(QStringLiteral("DATA_VEN")));
        };
        // This is the key of cheques without a bank or due date. When such cheques come first they
        // get no heading, but their group total is still printed, from a totalGrupo that starts at
        // zero.
        QString anterior = porBanco ? QStringLiteral("0") : QString();
        for (qsizetype i = 0; i < cheques.size(); ++i) {
            const QVariantMap& c = cheques[i];
            const QString g = grupo(c);
            if (g != anterior) {
                totalGrupo = vk::Decimal();
                // Two heading lines plus the first cheque, so a heading is not left alone at the
                // foot of a page.
                TestaEnd(3);
                r.RDPLinha(linha++, 10, false, E, (porBanco ? QStringLiteral("Banco: ") : QStringLiteral("Vencimento: ")) + g);
                r.RDPLinha(linha++, 10, false, E, QString(30, QLatin1Char('-')));
                anterior = g;
            }
            TestaEnd(1);
            r.RDPAjustaLinha(1, cliente(c), E);
            // Thirty characters from column 31 end just before the date at 61.
            r.RDPAjustaLinha(31, texto(c, "NOM_CHQ").left(30), E);
            r.RDPAjustaLinha(61, data(c.value(QStringLiteral("DATA_EMI"))), E);
            r.RDPAjustaLinha(75, texto(c, "COD_BAN"), E);
            r.RDPAjustaLinha(86, texto(c, "NRO_AGE"), D);
            r.RDPAjustaLinha(90, texto(c, "NRO_CTA"), E);
            r.RDPAjustaLinha(110, texto(c, "NRO_CHQ"), D);
            r.RDPAjustaLinha(113, data(c.value(QStringLiteral("DATA_VEN"))), E);
            r.RDPAjustaLinha(135, dinheiro(valor(c)), D);
            r.RDPPrintAjuste(linha++);
            total += valor(c);
            totalGrupo += valor(c);
            // The size test comes first, so the row after the last one is never read; the last
            // cheque closes its group.
            if (i + 1 == cheques.size() || grupo(cheques[i + 1]) != g) {
                TestaEnd(2);
                r.RDPLinha(linha++, 133, false, D, QString(porBanco ? 30 : 40, QLatin1Char('-')));
                r.RDPLinha(linha++, 133, false, D,
                           (porBanco ? QStringLiteral("Total banco: ") : QStringLiteral("Total vencimento: ")) + g + QStringLiteral(" = ")
                               + dinheiro(totalGrupo));
            }
        }
    }
    // One blank line and the line of the final total.
    TestaEnd(2);
    ++linha;
    r.RDPLinha(linha, 110, true, D, QStringLiteral("Total final"));
    r.RDPLinha(linha, 133, true, D, dinheiro(total));
    // Closes the last page; the footers of earlier pages were printed by TestaEnd.
    r.RDPRodape();
    r.RDPFechar();
}

void imprimeCheques(TfrmRdp& r, TdtmReceber& receber, const FiltroCheques& f, ModeloCheques modelo, OrdemCheques ordem)
{
    // A fresh snapshot for the report.
    receber.dtmConectBancoMrg(false);
    receber.dtmConectBancoMrg(true);
    QVariantMap p;
    const QString sql = QStringLiteral("SELECT * FROM CHEQUES WHERE (cod_cheque > 0)") + condicoesCheques(f, p) + ordemCheques(modelo, ordem);
    // All rows are read into memory, and the query's scope ends before printing starts its own
    // customer lookups. The keys are the field names as the query gives them, and the map tells
    // upper from lower case, so they must match names such as "VLR_CHQ" used in the printing.
    QList<QVariantMap> cheques;
    {
        vk::db::Query q(receber.dtbReceberMrg, sql, p, &receber.ibtReceberMrg);
        for (q.Open(); !q.Eof(); q.Next()) {
            QVariantMap linha;
            for (int i = 0; i < q.FieldCount(); ++i) {
                vk::db::Field campo = q.Fields(i);
                linha.insert(campo.name(), campo.value());
            }
            cheques.append(linha);
        }
    }
    // Names already looked up in this run. An empty answer is kept too, so an inactive customer
    // with many cheques is also queried only once.
    QHash<int, QString> nomes;
    const auto clienteAtivo = [&](int codigo) {
        const auto it = nomes.constFind(codigo);
        if (it != nomes.constEnd()) return *it;
        vk::db::Query q(receber.dtbReceberMrg, QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :c AND ATIVO = 'A'"),
                        {{QStringLiteral("c"), codigo}}, &receber.ibtReceberMrg);
        q.Open();
        const QString nome = q.Eof() ? QString() : q.FieldByName(QStringLiteral("NOME")).AsString();
        nomes.insert(codigo, nome);
        return nome;
    };
    imprimeListaCheques(r, cheques, modelo, clienteAtivo);
}

// Only the lot is set, so the condition becomes "cod_cheque > 0 and nro_lote = :flote". The rows
// come through the given RecordApi, without the reconnection imprimeCheques does, and the customer
// is looked up again for each cheque that has a code.
void imprimeLoteCheques(TfrmRdp& r, RecordApi& receber, int lote)
{
    FiltroCheques f;
    f.lote = lote;
    QVariantMap p;
    const QString where = QStringLiteral("cod_cheque > 0") + condicoesCheques(f, p);
    const QList<QVariantMap> cheques =
        receber.linhas(QStringLiteral("CHEQUES"), where, p, QStringLiteral("Data_Ven"));
    imprimeListaCheques(r, cheques, ModeloCheques::Conferencia, [&](int codigo) {
        const QVariantMap cl = receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c and ATIVO = 'A'"),
                                                     {{QStringLiteral("c"), codigo}}, QStringLiteral("NOME"));
        return cl.value(QStringLiteral("NOME")).toString();
    });
}

} // namespace vk::receber
